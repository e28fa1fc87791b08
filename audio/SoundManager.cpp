// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/SoundManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "state/Settings.h"

#include <algorithm>
#include <cmath>

// Plays one-shot sounds and the reverse beep, and writes the stored volume settings to the mixer.
// One-shots go through a single helper that uses the audio source on the manager's own object; the
// end jingles prefer a source of their own and fall back to that helper. Missing clips, sources
// and volume groups are skipped quietly, so callers need not check for them.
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
    // Both the source and the clip must be set; otherwise the helper takes over, and with a null
    // clip it plays nothing.
    if (JingleSource && success)
        JingleSource->PlayOneShot(success);
    else
        PlayOnOwnSource(success);
}

void SoundManager::PlayFailure() {
    if (JingleSource && failure)
        JingleSource->PlayOneShot(failure);
    else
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
    ApplyVolumes();
}

float SoundManager::PercentToDecibels(int percent) {
    // Zero and below return early because log10(0) is minus infinity. Above 100 the value is
    // capped, so 150 gives 0 dB and never a boost, while 10 gives -20 dB.
    if (percent <= 0)
        return hh::kSilentDecibels;
    return std::max(hh::kSilentDecibels,
                    20.0f * std::log10(static_cast<float>(std::min(percent, 100)) / 100.0f));
}

void SoundManager::ApplyVolumes() {
    const std::shared_ptr<hh::Mixer> mixer = gameSound.GetMixer().Get();
    if (!mixer)
        return;
    const struct {
        const char* Group;
        const IntSetting& Setting;
    } volumes[] = {{"Master", Settings::MasterVolume},
                   {"Music", Settings::MusicVolume},
                   {"Effects", Settings::EffectsVolume},
                   {"Engine", Settings::EngineVolume}};
    for (const auto& v : volumes) {
        const hh::GroupId id = mixer->FindGroup(v.Group);
        // A mixer that lacks one of these groups still gets the volumes of the others.
        if (id != hh::kNoGroup)
            mixer->SetGroupVolume(id, PercentToDecibels(v.Setting.GetInRange()));
    }
}

void SoundManager::Describe(hh::StateList& out) const {
    float sfx = 0.0f;
    // The entry is left out when the parameter cannot be read, so readers must not count on its
    // position.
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
