// Getting the on-foot driver into the tractor.
#include "gameplay/FirstPersonKVZ.h"

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

void FirstPersonKVZ::OnTriggerEnter(hh::Collider& other) {
    if (other.Tag() != "Player")
        return;
    SetActive(EnterText, true);
    SetActive(EnterButton, true);
}

void FirstPersonKVZ::OnTriggerExit(hh::Collider& other) {
    if (other.Tag() != "Player")
        return;
    SetActive(EnterText, false);
    SetActive(EnterButton, false);
}

void FirstPersonKVZ::OnEnterButtonClick() {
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
