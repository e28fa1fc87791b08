// SPDX-License-Identifier: GPL-3.0-or-later
// The six tractors drive as their showroom figures say: each dearer one is quicker away, faster
// on the flat, stronger up a loaded grade, quicker up the levels' steepest grade loaded, and
// stops shorter than the one before it.
#include "TractorTrials.h"

#include <gtest/gtest.h>

using tractor_trials::Trial;

namespace {

struct Figures {
    float ZeroTo25 = 0, TopSpeed = 0, LoadedGrade15 = 0, Climb20 = 0, Stopping = 0;
};

constexpr float kClimbMetres = 50.0f;

Figures Measure(int index) {
    Figures f;
    f.ZeroTo25 = Trial(index).SecondsTo(25.0f);
    f.TopSpeed = Trial(index).SpeedAfter(40.0f);
    f.LoadedGrade15 = Trial(index, 0.15f, true).SpeedAfter(30.0f);
    // The levels' steepest grade, loaded, from a standstill on it.
    f.Climb20 = Trial(index, 0.20f, true).SecondsToGo(kClimbMetres);
    f.Stopping = Trial(index).StoppingDistance(25.0f);
    return f;
}

class TractorPairTest : public ::testing::TestWithParam<int> {};

TEST_P(TractorPairTest, TheDearerTractorIsClearlyBetterInEveryFigure) {
    const int cheaper = GetParam(), dearer = GetParam() + 1;
    const Figures a = Measure(cheaper), b = Measure(dearer);
    ASSERT_GT(a.ZeroTo25, 0.0f) << "tractor " << cheaper + 1 << " reaches 25 km/h";
    ASSERT_GT(b.ZeroTo25, 0.0f);
    EXPECT_LT(b.ZeroTo25, a.ZeroTo25 * 0.97f) << "pace";
    EXPECT_GT(b.TopSpeed, a.TopSpeed + 0.8f) << "top speed";
    EXPECT_GT(b.LoadedGrade15, a.LoadedGrade15 + 0.5f) << "pull on a loaded grade";
    ASSERT_GT(a.Climb20, 0.0f) << "tractor " << cheaper + 1 << " climbs the loaded 20 % grade";
    EXPECT_LT(b.Climb20, a.Climb20 * 0.98f) << "climb up the steepest grade, loaded";
    EXPECT_GT(a.Stopping, 0.0f);
    EXPECT_LT(b.Stopping, a.Stopping * 0.98f) << "brakes";
    // Every tractor is still a tractor, and every one pulls the heaviest load up the grade.
    EXPECT_LT(b.TopSpeed, 50.0f);
    EXPECT_GT(a.LoadedGrade15, 8.0f);
}

INSTANTIATE_TEST_SUITE_P(Neighbours, TractorPairTest, ::testing::Range(0, 5), [](const auto& info) {
    return "Tractor" + std::to_string(info.param + 1) + "AndTractor" +
           std::to_string(info.param + 2);
});

} // namespace
