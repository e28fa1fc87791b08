// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/sound/AudioClip.h"

#include "engine/core/Assert.h"

namespace hh {

// Checks the shape of the samples, then fills a new clip and hands it out as a pointer to const.
// The fields are written while no other thread can see the object, which is what lets readers go
// without a lock.
ClipPtr MakeClip(std::string name, int channels, int sampleRate, std::vector<float> samples) {
    HH_ASSERT(channels == 1 || channels == 2, "an audio clip is mono (1) or stereo (2)");
    HH_ASSERT(sampleRate > 0, "an audio clip needs a positive sample rate");
    HH_ASSERT(samples.size() % size_t(channels) == 0,
              "a stereo clip needs an even number of interleaved samples");
    auto clip = std::make_shared<AudioClip>();
    clip->Name = std::move(name);
    clip->Channels = channels;
    clip->SampleRate = sampleRate;
    clip->Samples = std::move(samples);
    return clip;
}

} // namespace hh
