// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sound/NullAudioOutput.h"

#include <algorithm>
#include <cmath>

namespace hh {

NullAudioOutput::NullAudioOutput(Mixer& mixer)
    : mixer_(mixer), block_(size_t(kBlockFrames) * Mixer::kChannels) {}

void NullAudioOutput::Advance(double seconds) {
    if (!(seconds > 0.0))
        return;
    const double exact = seconds * mixer_.SampleRate() + carry_;
    // A hair of tolerance so that 1/60 s frames add up to whole seconds without drifting.
    const int64_t frames = int64_t(std::floor(exact + 1e-6));
    carry_ = exact - double(frames);
    RenderFrames(frames);
}

void NullAudioOutput::RenderFrames(int64_t frames) {
    while (frames > 0) {
        const int n = int(std::min<int64_t>(frames, kBlockFrames));
        if (!makeSamples_) {
            // In the same blocks as a mix, so every voice's gain ramps and ends alike.
            mixer_.Advance(n);
            frames -= n;
            continue;
        }
        mixer_.Render(block_.data(), n);
        const auto end = block_.begin() + ptrdiff_t(n) * Mixer::kChannels;
        float peak = 0.0f;
        for (auto it = block_.begin(); it != end; ++it)
            peak = std::max(peak, std::fabs(*it));
        lastPeak_ = peak;
        if (capture_)
            captured_.insert(captured_.end(), block_.begin(), end);
        frames -= n;
    }
}

} // namespace hh
