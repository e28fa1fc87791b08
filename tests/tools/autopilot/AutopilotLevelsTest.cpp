// SPDX-License-Identifier: GPL-3.0-or-later
// Every level played by the autopilot through the real driving scene, headless on the virtual
// clock, with the player's own inputs only: each must be completed with at least a fifth of its
// countdown left, with the first tractor and trailer and again with a sampled pair, so that
// every tractor meets every trailer somewhere across the levels. Each case is its own test
// process, so ctest -j spreads them over the cores.
#include "scenes/GamePlayScene.h"
#include "tools/autopilot/Autopilot.h"

#include "engine/core/Log.h"
#include "gameplay/CargoHoldKVZ.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using hh::test::GameHarness;

constexpr int kTractors = 6;
constexpr int kTrailers = 3;

struct LevelCase {
    LevelMode Mode;
    int Number;
    int Tractor; // list indices
    int Trailer;
};

std::vector<LevelCase> Cases() {
    std::vector<LevelCase> cases;
    int k = 0;
    for (LevelMode mode : kAllLevelModes) {
        for (int n : AvailableLevels(mode)) {
            cases.push_back({mode, n, 0, 0});
            // Pairs in turn, 1..17 (the pair 0 is the first tractor and trailer above).
            const int pair = 1 + k++ % (kTractors * kTrailers - 1);
            cases.push_back({mode, n, pair / kTrailers, pair % kTrailers});
        }
    }
    return cases;
}

class AutopilotPlays : public testing::TestWithParam<LevelCase> {};

TEST_P(AutopilotPlays, CompletesTheLevelKeepingAFifthOfItsCountdown) {
    const LevelCase& c = GetParam();
    // Headless as the level check runs: the sounds' play heads move, no samples are made.
    GameHarness game(SetupOptions{true, false});
    Autopilot& pilot = game.GetEngine().AddSystem<Autopilot>();
    game.GetEngine().AddSystem<LevelLauncher>(PlayChoice{c.Mode, c.Number}, c.Tractor, c.Trailer);
    game.Load("LoadingKVZ");
    // One physics step per frame; generous room past the countdown to see how it ends.
    const bool ended = game.AdvanceUntil([&] { return pilot.Done(); }, 900.0, 0.02);
    std::printf("%s (tractor %d, trailer %d)\n", pilot.Summary().c_str(), c.Tractor + 1,
                c.Trailer + 1);
    ASSERT_TRUE(ended) << pilot.Summary();
    EXPECT_EQ(pilot.Report().Outcome, AutopilotOutcome::Completed) << pilot.Summary();
    ASSERT_GT(pilot.Report().CountdownSeconds, 0);
    EXPECT_LE(pilot.Report().Seconds, 0.8 * pilot.Report().CountdownSeconds) << pilot.Summary();
    // Careful driving never loses the load: its straps held the whole way.
    const CargoHoldKVZ* hold = game.FindComponent<CargoHoldKVZ>(false);
    ASSERT_NE(hold, nullptr) << "a load on the trailer";
    EXPECT_TRUE(hold->IsHeld()) << hold->Owner().Name << " came loose (it held "
                                << hold->PeakAlongBedG() << " g along the bed at most)";
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotPlays, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             const LevelCase& c = info.param;
                             return std::string(LevelModeName(c.Mode)) + std::to_string(c.Number) +
                                    "_tractor" + std::to_string(c.Tractor + 1) + "_trailer" +
                                    std::to_string(c.Trailer + 1);
                         });

TEST(AutopilotCases, EveryTractorMeetsEveryTrailer) {
    std::set<std::pair<int, int>> pairs;
    for (const LevelCase& c : Cases())
        pairs.insert({c.Tractor, c.Trailer});
    EXPECT_EQ(pairs.size(), static_cast<size_t>(kTractors * kTrailers));
}

} // namespace
