// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/SoundManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "state/Settings.h"

SoundManager* SoundManager::instance() {
    return RegisteredOrFound(true);
}

void SoundManager::PlayOnOwnSource(const hh::ClipPtr& clip) {
    if (!clip)
        return;
    if (auto* source = Owner().GetComponent<hh::AudioSource>())
        source->PlayOneShot(clip);
}

void SoundManager::PlayButtonClickSound() {
    PlayOnOwnSource(buttonClick);
}

void SoundManager::PlayTrailerAttachedSound() {
    PlayOnOwnSource(TrailerAttach);
}

void SoundManager::PlaySuccess() {
    PlayOnOwnSource(success);
}

void SoundManager::PlayFailure() {
    PlayOnOwnSource(failure);
}

void SoundManager::PlayReverseBeep() {
    if (BeepSound)
        BeepSound->Play();
}

void SoundManager::StopReverseBeep() {
    if (BeepSound)
        BeepSound->Stop();
}

void SoundManager::StopSound() {
    gameSound.GetMixer().SetFloat(SfxParameter, MutedDecibels);
}

void SoundManager::ResumeSound() {
    gameSound.GetMixer().SetFloat(SfxParameter, float(Settings::Sfx.Get()));
}

void SoundManager::Describe(hh::StateList& out) const {
    float sfx = 0.0f;
    if (gameSound.GetMixer().GetFloat(SfxParameter, sfx))
        out.push_back({"Sfx", double(sfx)});
    out.push_back({"BeepPlaying", BeepSound && BeepSound->IsPlaying()});
    if (backgroundLoop)
        out.push_back({"MusicVolume", double(backgroundLoop->Volume)});
}

void OnGearSelectorChanged(SelectorGear gear) {
    SoundManager* manager = SoundManager::instance();
    if (!manager)
        return;
    if (gear == SelectorGear::Reverse)
        manager->PlayReverseBeep();
    else
        manager->StopReverseBeep();
}
