// SPDX-License-Identifier: GPL-3.0-or-later
// Getting the on-foot driver into the tractor.
#include "gameplay/FirstPersonKVZ.h"
#include "gameplay/RunInput.h"

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"

void FirstPersonKVZ::OnTriggerEnter(hh::Collider& other) {
    if (other.Tag() != "Player")
        return;
    SetActive(EnterText, true);
    SetActive(EnterButton, true);
    SetActive(WalkHint, false);
}

void FirstPersonKVZ::OnTriggerExit(hh::Collider& other) {
    if (other.Tag() != "Player")
        return;
    SetActive(EnterText, false);
    SetActive(EnterButton, false);
    SetActive(WalkHint, true);
}

void FirstPersonKVZ::Update() {
    // The Enter key does what the on-screen button does, while the button is offered and the game
    // is not standing still (paused, an advert).
    hh::GameObject* button = EnterButton.Get();
    if (!button || !button->ActiveInHierarchy() || hh::Time::TimeScale() == 0.0 ||
        !hh::Input::GetKeyDown(hh::Key::Return))
        return;
    if (auto* b = button->GetComponent<hh::Button>())
        b->Press();
    else
        OnEnterButtonClick();
}

void FirstPersonKVZ::OnEnterButtonClick() {
    if (RunInput* run = RunInput::Current(); run && !run->Pass(RunAction::GetIn))
        return;
    SetActive(TractorCanvas, true);
    SetActive(FPControlsPanel, false);
    SetActive(TractorCamera, true);
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowBanner(0);
    Owner().SetActive(false);
    hh::Log::Write("Enter");
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonClickSound();
}
