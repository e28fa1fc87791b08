// SPDX-License-Identifier: GPL-3.0-or-later
// The output of headless runs and tests: mixes on the caller's clock instead of a device's, so a
// test that advances one virtual second has rendered exactly one second of audio. It can keep
// what it mixed for tests that listen to the result.
#pragma once

#include "engine/sound/Mixer.h"

#include <cstdint>
#include <vector>

namespace hh {

class NullAudioOutput {
public:
    static constexpr int kBlockFrames = 512;

    explicit NullAudioOutput(Mixer& mixer);

    // Mixes `seconds` of audio (whole frames; the remainder carries over to the next call).
    void Advance(double seconds);
    void RenderFrames(int64_t frames);

    // Keeps every mixed frame (interleaved stereo) until cleared.
    void SetCapture(bool capture) { capture_ = capture; }
    const std::vector<float>& Captured() const { return captured_; }
    void ClearCapture() { captured_.clear(); }
    // Largest absolute sample of the last block mixed.
    float LastPeak() const { return lastPeak_; }
    // Off: only the play heads move (sounds still end on time), no samples are made, none are
    // captured and the peak stays 0. For a run nobody listens to.
    void SetMakeSamples(bool make) { makeSamples_ = make; }

private:
    Mixer& mixer_;
    std::vector<float> block_;
    std::vector<float> captured_;
    double carry_ = 0.0;
    float lastPeak_ = 0.0f;
    bool capture_ = false;
    bool makeSamples_ = true;
};

} // namespace hh
