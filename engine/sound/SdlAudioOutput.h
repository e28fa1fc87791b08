// SPDX-License-Identifier: GPL-3.0-or-later
// The audio device output: SDL pulls mixed frames from the mixer on its own thread. The only file
// of the sound module that sees SDL.
#pragma once

#include "engine/sound/Mixer.h"

#include <cstdint>
#include <string>

namespace hh {

class SdlAudioOutput {
public:
    SdlAudioOutput() = default;
    ~SdlAudioOutput() { Close(); }
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // Opens the default device for 48 kHz float stereo (SDL converts if the device differs) and
    // starts it. False with `error` set when there is no usable device.
    bool Open(Mixer& mixer, std::string& error);
    void Close();
    bool IsOpen() const { return device_ != 0; }

private:
    uint32_t device_ = 0;
    bool ownsSubsystem_ = false;
};

} // namespace hh
