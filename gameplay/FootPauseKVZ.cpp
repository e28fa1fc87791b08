// SPDX-License-Identifier: GPL-3.0-or-later
#include "gameplay/FootPauseKVZ.h"

#include "audio/SoundManager.h"
#include "engine/core/Engine.h"
#include "gameplay/FootWalker.h"

namespace {

void Click() {
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonClickSound();
}

} // namespace

void FootPauseKVZ::OnPauseClick() {
    if (paused_)
        return;
    SetPaused(true);
    Click();
    // As the tractor's pause: the effects (rain, engine, steps) fall silent while it stands.
    if (SoundManager* sound = SoundManager::instance())
        sound->StopSound();
}

void FootPauseKVZ::OnResumeClick() {
    if (!paused_)
        return;
    SetPaused(false);
    if (SoundManager* sound = SoundManager::instance())
        sound->ResumeSound();
    Click();
}

void FootPauseKVZ::OnHomeClick() {
    Click();
    // The loading scene sets the clock going again; the pause page stays up until it loads.
    hh::SceneManager::LoadScene("LoadingKVZ");
}

void FootPauseKVZ::SetPaused(bool paused) {
    paused_ = paused;
    hh::Time::SetTimeScale(paused ? 0.0 : 1.0);
    SetActive(PausePanel, paused);
    SetActive(PauseButton, !paused);
    SetActive(Controls, !paused);
    if (FootWalker* walker = Walker.Get())
        walker->SetEnabled(!paused);
}

// Getting in or leaving (which hide this canvas) never leaves the clock stopped; its own page
// goes with the canvas.
void FootPauseKVZ::OnDisable() {
    if (!paused_)
        return;
    paused_ = false;
    hh::Time::SetTimeScale(1.0);
    if (SoundManager* sound = SoundManager::instance())
        sound->ResumeSound();
    if (FootWalker* walker = Walker.Get())
        walker->SetEnabled(true);
}

void FootPauseKVZ::Describe(hh::StateList& out) const {
    out.push_back({"IsPaused", paused_});
}
