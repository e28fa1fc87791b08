// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesised clips: audible, never clipping, deterministic, and the loops without a seam.
#include "engine/sound/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Checks the built-in clips through two parameterised suites that share one table of cases. Each
// row pairs a clip's expected name with a pointer to its member in the clip set and a range for
// its length. One suite runs over the whole table, the other over a few looping rows picked from
// it. Two plain tests at the end cover repeatability and other sample rates.
struct ClipCase {
    const char* Name;
    hh::ClipPtr hh::SynthClips::*Field;
    double MinLength;
    double MaxLength;
};

class SynthClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SynthClipTest, IsAudibleBoundedAndOfItsLength) {
    const auto& c = GetParam();
    const hh::ClipPtr clip = hh::StandardClips().*c.Field;
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name, c.Name);
    EXPECT_EQ(clip->SampleRate, 48000);
    EXPECT_GE(clip->Length(), c.MinLength);
    EXPECT_LE(clip->Length(), c.MaxLength);
    float peak = 0.0f;
    double energy = 0.0;
    for (float s : clip->Samples) {
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::fabs(s));
        // Summed in double, since a clip holds many thousands of samples and a float total would
        // lose the small ones.
        energy += double(s) * s;
    }
    EXPECT_LE(peak, 0.95f) << "leaves headroom for several sounds at once";
    EXPECT_GT(std::sqrt(energy / double(clip->Samples.size())), 0.01) << "not near-silent";
}

// A suite of its own, so it can be instantiated with the shorter list of loops.
class SynthLoopTest : public SynthClipTest {};

TEST_P(SynthLoopTest, RunsOnFromItsEndIntoItsStart) {
    const auto& c = GetParam();
    const hh::ClipPtr clip = hh::StandardClips().*c.Field;
    const int ch = clip->Channels;
    const auto& s = clip->Samples;
    const size_t frames = size_t(clip->Frames());
    for (int side = 0; side < ch; ++side) {
        // The step across the loop point is no bigger than steps inside the clip usually are.
        std::vector<float> steps;
        // Samples are interleaved by channel: with two channels, side 1 compares s[3] with s[1],
        // then s[5] with s[3].
        for (size_t i = 1; i < frames; ++i)
            steps.push_back(std::fabs(s[i * ch + side] - s[(i - 1) * ch + side]));
        std::sort(steps.begin(), steps.end());
        // The 99th percentile rather than the maximum, so one rare jump cannot excuse a bad seam:
        // of 200 steps it takes index 198.
        const float typical = steps[steps.size() * 99 / 100];
        const float seam = std::fabs(s[size_t(side)] - s[(frames - 1) * ch + side]);
        EXPECT_LE(seam, typical) << "channel " << side;
    }
}

// kLoops picks rows by index, so adding or moving a row here means adjusting those numbers.
const ClipCase kClips[] = {
    {"Click", &hh::SynthClips::Click, 0.005, 0.05},
    {"Beep", &hh::SynthClips::Beep, 0.3, 1.0},
    {"CouplingClunk", &hh::SynthClips::CouplingClunk, 0.1, 1.0},
    {"Success", &hh::SynthClips::Success, 0.5, 2.0},
    {"Failure", &hh::SynthClips::Failure, 0.5, 2.0},
    {"EngineLoop", &hh::SynthClips::EngineLoop, 0.5, 2.0},
    {"Horn", &hh::SynthClips::Horn, 0.5, 2.0},
    {"Rain", &hh::SynthClips::Rain, 1.0, 4.0},
    {"Thunder", &hh::SynthClips::Thunder, 2.0, 6.0},
    {"MusicLoop", &hh::SynthClips::MusicLoop, 4.0, 16.0},
};
// The clips that sources loop: the reverse beep, the engine, the horn while held, rain, music.
const ClipCase kLoops[] = {kClips[1], kClips[5], kClips[6], kClips[7], kClips[9]};

std::string CaseName(const ::testing::TestParamInfo<ClipCase>& info) {
    return info.param.Name;
}

INSTANTIATE_TEST_SUITE_P(Clips, SynthClipTest, ::testing::ValuesIn(kClips), CaseName);
INSTANTIATE_TEST_SUITE_P(Loops, SynthLoopTest, ::testing::ValuesIn(kLoops), CaseName);

TEST(SynthClips, SameSoundsEveryRun) {
    const hh::SynthClips a = hh::SynthClips::Make();
    const hh::SynthClips& b = hh::StandardClips();
    EXPECT_EQ(a.Rain->Samples, b.Rain->Samples);
    EXPECT_EQ(a.MusicLoop->Samples, b.MusicLoop->Samples);
    EXPECT_EQ(a.Thunder->Samples, b.Thunder->Samples);
    EXPECT_EQ(&hh::StandardClips(), &b) << "made once per run";
}

TEST(SynthClips, OtherRatesKeepTheirLength) {
    const hh::ClipPtr beep = hh::synth::Beep(22050);
    EXPECT_EQ(beep->SampleRate, 22050);
    // The tolerance is one frame at 22050, because a length can only be a whole number of frames.
    EXPECT_NEAR(beep->Length(), hh::StandardClips().Beep->Length(), 1.0 / 22050);
}

} // namespace
