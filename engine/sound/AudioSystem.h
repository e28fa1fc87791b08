// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's audio system: owns the mixer and its output, advances the null output by each
// frame's real (unscaled) time, so a paused game's music and countdown beeps keep running, and
// hands the sources' fields to their voices after every frame's updates.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/sound/AudioMixer.h"
#include "engine/sound/Mixer.h"
#include "engine/sound/NullAudioOutput.h"

#include <memory>
#include <vector>

namespace hh {

class AudioSource;
class SdlAudioOutput;

struct AudioSystemOptions {
    // The audio device; without one (headless runs, tests, no device) the null output mixes on
    // the engine's clock and records what played.
    bool UseDevice = false;
    // Without a device: whether the null output makes the samples (tests read them) or only
    // moves the play heads on (a headless run, which nobody hears).
    bool MakeSamples = true;
    int SampleRate = 48000;
    int MaxVoices = 64;
};

class AudioSystem : public System {
public:
    SystemStage Stage() const override { return SystemStage::Audio; }
    explicit AudioSystem(const AudioSystemOptions& options = {});
    ~AudioSystem() override;

    // The audio system of the current engine, or nullptr if it has none.
    static AudioSystem* Current();

    Mixer& GetMixer() { return *mixer_; }
    AudioMixer MixerHandle() const { return AudioMixer(mixer_); }
    // A group by name, made under the master group if it does not exist yet.
    MixerGroup Group(std::string_view name);
    // The null output (headless), or nullptr while a device plays.
    NullAudioOutput* Null() { return null_.get(); }
    bool UsingDevice() const { return device_ != nullptr; }

    void FrameStart(double unscaledDt) override;
    void AfterLateUpdate() override;

    // Sources that hold voices, so their fields reach the mixer each frame.
    void Track(AudioSource* source);

private:
    std::shared_ptr<Mixer> mixer_;
    std::unique_ptr<NullAudioOutput> null_;
    std::unique_ptr<SdlAudioOutput> device_;
    std::vector<Ref<AudioSource>> sources_;
};

} // namespace hh
