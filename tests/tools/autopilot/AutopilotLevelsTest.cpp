// Every built level played by the autopilot through the real driving scene, headless on the
// virtual clock: each must be completed within its countdown.
#include "scenes/GamePlayScene.h"
#include "tests/support/LevelLauncher.h"
#include "tools/autopilot/Autopilot.h"

#include "engine/core/Log.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using hh::test::GameHarness;

struct LevelCase {
    LevelMode Mode;
    int Number;
};

std::vector<LevelCase> BuiltLevels() {
    std::vector<LevelCase> cases;
    for (LevelMode mode : kAllLevelModes) {
        for (int n : AvailableLevels(mode))
            cases.push_back({mode, n});
    }
    return cases;
}

class AutopilotPlays : public testing::TestWithParam<LevelCase> {};

TEST_P(AutopilotPlays, CompletesTheLevelWithinItsCountdown) {
    GameHarness game;
    Autopilot& pilot = game.GetEngine().AddSystem<Autopilot>();
    game.GetEngine().AddSystem<hh::test::LevelLauncher>(
        PlayChoice{GetParam().Mode, GetParam().Number});
    game.Load("LoadingKVZ");
    // One physics step per frame; generous room past the countdown to see how it ends.
    const bool ended = game.AdvanceUntil([&] { return pilot.Done(); }, 900.0, 0.02);
    std::printf("%s\n", pilot.Summary().c_str());
    ASSERT_TRUE(ended) << pilot.Summary();
    EXPECT_EQ(pilot.Report().Outcome, AutopilotOutcome::Completed) << pilot.Summary();
    EXPECT_GT(pilot.Report().CountdownSeconds, 0);
    EXPECT_LE(pilot.Report().Seconds, pilot.Report().CountdownSeconds) << pilot.Summary();
}

INSTANTIATE_TEST_SUITE_P(BuiltLevels, AutopilotPlays, testing::ValuesIn(BuiltLevels()),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             return std::string(LevelModeName(info.param.Mode)) +
                                    std::to_string(info.param.Number);
                         });

} // namespace
