// SPDX-License-Identifier: GPL-3.0-or-later
// A sound source on a scene object: a clip with volume, pitch and loop, routed to one mixer group,
// plus overlapping one-shots of other clips. A disabled source, or one on an inactive object, is
// silent: disabling stops everything it plays, and enabling it again with PlayOnAwake starts its
// clip from the beginning.
#pragma once

#include "engine/core/Component.h"
#include "engine/sound/AudioClip.h"
#include "engine/sound/AudioMixer.h"
#include "engine/sound/Mixer.h"

#include <memory>
#include <vector>

namespace hh {

class AudioSource : public Component {
public:
    ClipPtr Clip;
    float Volume = 1.0f; // linear 0..1; also scales this source's one-shots
    float Pitch = 1.0f;  // playback rate; follows engine speed for an engine loop
    bool Loop = false;
    bool PlayOnAwake = true; // play Clip whenever the source comes on
    MixerGroup OutputGroup;  // empty: the master group

    // Starts Clip from its beginning (restarting it if it plays).
    void Play();
    // Stops Clip and every one-shot of this source, at once.
    void Stop();
    // Plays `clip` once on its own voice; one-shots overlap each other and Clip.
    void PlayOneShot(const ClipPtr& clip, float volumeScale = 1.0f);
    // Clip or any one-shot is sounding.
    bool IsPlaying() const;
    // Seconds into Clip, 0 when it is not playing.
    double Time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Describe(StateList& out) const override;

    // The audio system, after each frame's updates: fields changed this frame reach the voices.
    void SyncVoices();

private:
    struct OneShot {
        VoiceId Voice;
        float Scale = 1.0f;
    };
    bool CanPlay(const char* what) const;
    std::shared_ptr<Mixer> LiveMixer() const { return mixer_.lock(); }
    VoiceParams Params(const Mixer& mixer, float volumeScale, bool loop) const;

    std::weak_ptr<Mixer> mixer_; // the mixer holding this source's voices
    VoiceId voice_;
    std::vector<OneShot> oneShots_;
};

} // namespace hh
