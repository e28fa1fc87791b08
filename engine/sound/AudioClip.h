// SPDX-License-Identifier: GPL-3.0-or-later
// Audio clips: immutable sample buffers (mono or interleaved stereo) shared between the sources
// that play them and the mixer thread that reads them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hh {

struct AudioClip {
    std::string Name;
    int Channels = 1; // 1 mono, 2 interleaved stereo
    int SampleRate = 48000;
    std::vector<float> Samples;

    int64_t Frames() const { return Channels > 0 ? int64_t(Samples.size()) / Channels : 0; }
    double Length() const { return SampleRate > 0 ? double(Frames()) / SampleRate : 0.0; }
};

// Clips are never changed once made: the audio thread reads them without a lock.
using ClipPtr = std::shared_ptr<const AudioClip>;

// A clip from samples; channels other than 1 or 2, or a sample count that is not a whole number
// of frames, is a programmer mistake.
ClipPtr MakeClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

} // namespace hh
