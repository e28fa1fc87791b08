// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sound/AudioSystem.h"

#include "engine/core/Log.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/SdlAudioOutput.h"

#include <algorithm>

namespace hh {

// Creates the mixer and one output to pull frames from it: the SDL device if it opens, otherwise
// the null output. Each frame, FrameStart moves the null output on and releases ended voices, and
// AfterLateUpdate passes the fields of tracked sources to their voices.
AudioSystem::AudioSystem(const AudioSystemOptions& options)
    : mixer_(std::make_shared<Mixer>(
          MixerOptions{options.SampleRate, options.MaxVoices, !options.UseDevice})) {
    if (options.UseDevice) {
        auto device = std::make_unique<SdlAudioOutput>();
        std::string error;
        // If opening fails, the local pointer destroys the device and device_ stays empty, which
        // selects the null output below.
        if (device->Open(*mixer_, error))
            device_ = std::move(device);
        else
            Log::Warning("Audio: " + error + "; sound is mixed without a device");
    }
    if (!device_) {
        null_ = std::make_unique<NullAudioOutput>(*mixer_);
        null_->SetMakeSamples(options.MakeSamples);
    }
}

AudioSystem::~AudioSystem() {
    // The device's thread must be done with the mixer before the mixer goes.
    device_.reset();
}

AudioSystem* AudioSystem::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetSystem<AudioSystem>() : nullptr;
}

MixerGroup AudioSystem::Group(std::string_view name) {
    GroupId id = mixer_->FindGroup(name);
    if (id == kNoGroup)
        id = mixer_->AddGroup(std::string(name));
    return MixerGroup(mixer_, id);
}

void AudioSystem::FrameStart(double unscaledDt) {
    if (null_)
        null_->Advance(unscaledDt);
    // Runs after the advance, so voices that ended in that step are released in this same frame.
    mixer_->Update();
}

void AudioSystem::AfterLateUpdate() {
    // References to destroyed sources read empty and must go before the loop dereferences them.
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    for (const auto& source : sources_)
        source->SyncVoices();
}

// Sources call this on every play, so the scan keeps each one listed once.
void AudioSystem::Track(AudioSource* source) {
    for (const auto& s : sources_) {
        if (s.Get() == source)
            return;
    }
    sources_.emplace_back(source);
}

} // namespace hh
