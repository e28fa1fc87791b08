// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sound/AudioSource.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/sound/AudioSystem.h"

#include <algorithm>

namespace hh {

// Starts voices on the current audio system's mixer and keeps their ids, one for Clip and a list
// for one-shots, beside a weak pointer to the mixer they are looked up in. Starting a sound also
// registers the source with the system, whose later SyncVoices calls copy the public fields into
// the voices still playing. Stopping, disabling and destroying all go through Stop, which forgets
// the ids.
bool AudioSource::CanPlay(const char* what) const {
    if (!IsActiveAndEnabled()) {
        Log::Warning(std::string("AudioSource on \"") + Owner().Name + "\": " + what +
                     " refused, the source is disabled or its object inactive");
        return false;
    }
    return true;
}

VoiceParams AudioSource::Params(const Mixer& mixer, float volumeScale, bool loop) const {
    return VoiceParams{OutputGroup.IdIn(mixer), Volume * volumeScale, Pitch, loop};
}

void AudioSource::Play() {
    if (!CanPlay("Play"))
        return;
    AudioSystem* system = AudioSystem::Current();
    if (!system)
        return; // no audio in this engine (a test of something else): stay silent
    Mixer& mixer = system->GetMixer();
    // Stopped through the old mixer before mixer_ is replaced, because the id means nothing in
    // another one. Only Clip's voice stops here, not the one-shots.
    if (auto old = LiveMixer())
        old->Stop(voice_);
    voice_ = {};
    mixer_ = system->MixerHandle().Get();
    if (Clip)
        voice_ = mixer.Play(Clip, Params(mixer, 1.0f, Loop));
    system->Track(this);
}

void AudioSource::Stop() {
    if (auto mixer = LiveMixer()) {
        mixer->Stop(voice_);
        for (const auto& shot : oneShots_)
            mixer->Stop(shot.Voice);
    }
    voice_ = {};
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const ClipPtr& clip, float volumeScale) {
    if (!clip || !CanPlay("PlayOneShot"))
        return;
    AudioSystem* system = AudioSystem::Current();
    if (!system)
        return;
    Mixer& mixer = system->GetMixer();
    // All voices share one mixer_, so after a change of mixer everything is stopped before the
    // pointer moves on.
    if (auto old = LiveMixer(); old && old.get() != &mixer)
        Stop();
    mixer_ = system->MixerHandle().Get();
    // Finished shots are dropped here too, so many shots between two syncs do not pile up.
    std::erase_if(oneShots_, [&](const OneShot& s) { return !mixer.IsPlaying(s.Voice); });
    const VoiceId voice = mixer.Play(clip, Params(mixer, volumeScale, false));
    // The scale is kept because the mixer holds only the product: with Volume 0.5 and scale 0.8 it
    // gets 0.4, and a later Volume of 1 must give 0.8.
    if (voice.Valid())
        oneShots_.push_back(OneShot{voice, volumeScale});
    system->Track(this);
}

bool AudioSource::IsPlaying() const {
    const auto mixer = LiveMixer();
    if (!mixer)
        return false;
    if (mixer->IsPlaying(voice_))
        return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [&](const OneShot& s) { return mixer->IsPlaying(s.Voice); });
}

double AudioSource::Time() const {
    // Follows Clip's voice alone, so it reads 0 while only one-shots sound.
    const auto mixer = LiveMixer();
    return mixer ? mixer->Position(voice_) : 0.0;
}

void AudioSource::OnEnable() {
    if (PlayOnAwake && Clip)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::SyncVoices() {
    const auto mixer = LiveMixer();
    if (!mixer)
        return;
    const GroupId group = OutputGroup.IdIn(*mixer);
    if (mixer->IsPlaying(voice_)) {
        mixer->SetVolume(voice_, Volume);
        mixer->SetPitch(voice_, Pitch);
        mixer->SetLoop(voice_, Loop);
        mixer->SetGroup(voice_, group);
    }
    // Dropped before the loop below, so updates go only to shots that were still sounding.
    std::erase_if(oneShots_, [&](const OneShot& s) { return !mixer->IsPlaying(s.Voice); });
    for (const auto& shot : oneShots_) {
        mixer->SetVolume(shot.Voice, Volume * shot.Scale);
        mixer->SetPitch(shot.Voice, Pitch);
        mixer->SetGroup(shot.Voice, group);
    }
}

void AudioSource::Describe(StateList& out) const {
    out.push_back({"Clip", Clip ? Clip->Name : std::string()});
    out.push_back({"IsPlaying", IsPlaying()});
    out.push_back({"Volume", double(Volume)});
    out.push_back({"Pitch", double(Pitch)});
    out.push_back({"Loop", Loop});
    out.push_back({"OutputGroup", OutputGroup.Name()});
}

} // namespace hh
