// SPDX-License-Identifier: GPL-3.0-or-later
// The persistent sound manager: interface and event one-shots, muting and restoring the effects
// volume (the mixer parameter "Sfx"), and the reverse-gear warning beep. Configured in the first
// scene; it survives every scene load and a later copy removes itself at creation.
#pragma once

#include "engine/core/PersistentSingleton.h"
#include "engine/core/Ref.h"
#include "engine/sound/AudioClip.h"
#include "engine/sound/AudioMixer.h"
#include "engine/sound/AudioSource.h"

class SoundManager : public hh::PersistentSingleton<SoundManager> {
public:
    // The effects group; its mixer exposes "Sfx", the effects volume in decibels.
    hh::MixerGroup gameSound;
    // The tractor's engine sounds, inside the effects group (so its mute holds for them too).
    hh::MixerGroup engineSound;
    // The level's end jingles, on a group the end's mute leaves alone.
    hh::Ref<hh::AudioSource> JingleSource;
    // The music; other scenes set its volume, nothing here starts or stops it.
    hh::Ref<hh::AudioSource> backgroundLoop;
    // The reverse-gear warning beep, a source of its own so it can be started and stopped.
    hh::Ref<hh::AudioSource> BeepSound;
    hh::ClipPtr buttonClick;
    hh::ClipPtr TrailerAttach;
    hh::ClipPtr failure;
    hh::ClipPtr success;

    // The mixer parameter; the stored setting of the same name is Settings::Sfx.
    static constexpr const char* SfxParameter = "Sfx";
    static constexpr float MutedDecibels = -80.0f;

    // The live manager; when none has registered (or it was destroyed), the first one found in
    // the loaded scenes, which is then kept alive across loads. Null when there is none at all.
    static SoundManager* instance();

    // One-shots on the manager's own audio source; they overlap.
    void PlayButtonClickSound();
    void PlayTrailerAttachedSound();
    void PlaySuccess();
    void PlayFailure();
    // The beep from its beginning / stopped.
    void PlayReverseBeep();
    void StopReverseBeep();
    // "Sfx" to -80; the stored setting is left alone.
    void StopSound();
    // "Sfx" back to the stored setting (int "Sfx", default 0), and the four volumes with it.
    void ResumeSound();
    // The stored master, music, effects and engine volumes onto their groups.
    void ApplyVolumes();
    // A volume in percent as the mixer's decibels: 100 is 0 dB, 50 about -6 dB, 0 silent.
    static float PercentToDecibels(int percent);

    void Describe(hh::StateList& out) const override;

private:
    void PlayOnOwnSource(const hh::ClipPtr& clip);
};

// The three positions of the vehicle's on-screen gear selector.
enum class SelectorGear { Drive, Neutral, Reverse };

// The gear selector's listener: the driving scene wires it to the selector, which calls it after
// asking the vehicle to shift on every change of position. Reverse starts the beep; drive and
// neutral stop it. Does nothing when there is no sound manager.
void OnGearSelectorChanged(SelectorGear gear);
