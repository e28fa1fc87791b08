// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sound/SdlAudioOutput.h"

#include <SDL.h>

namespace hh {

namespace {

void Callback(void* userdata, Uint8* stream, int bytes) {
    auto* mixer = static_cast<Mixer*>(userdata);
    const int frames = bytes / int(sizeof(float) * Mixer::kChannels);
    mixer->Render(reinterpret_cast<float*>(stream), frames);
}

} // namespace

bool SdlAudioOutput::Open(Mixer& mixer, std::string& error) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("cannot start SDL audio: ") + SDL_GetError();
        return false;
    }
    ownsSubsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer.SampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = Mixer::kChannels;
    want.samples = 1024; // about 21 ms: short enough for clicks, long enough not to starve
    want.callback = Callback;
    want.userdata = &mixer;
    SDL_AudioSpec got{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        error = std::string("cannot open the audio device: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioOutput::Close() {
    if (device_ != 0) {
        // Closing waits for a running callback, so the mixer may be destroyed afterwards.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (ownsSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
    }
}

} // namespace hh
