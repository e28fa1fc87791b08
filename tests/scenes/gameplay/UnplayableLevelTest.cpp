// SPDX-License-Identifier: GPL-3.0-or-later
// A level whose file is missing or broken: the menu does not offer it, and choosing it anyway
// (a stored selection, --level) sends the player back to the menu instead of an empty level.
#include "scenes/GamePlayScene.h"

#include "engine/core/Log.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "scenes/levels/LevelData.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using hh::test::GameHarness;

// A levels folder holding the shipped Hill 1 and 2, a broken Hill 3 and nothing else.
class UnplayableLevel : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        std::filesystem::create_directories(root / "hill");
        for (int n : {1, 2})
            std::filesystem::copy_file(LevelFilePath(DefaultLevelsDir(), LevelMode::Hill, n),
                                       LevelFilePath(root, LevelMode::Hill, n));
        std::ofstream(LevelFilePath(root, LevelMode::Hill, 3)) << R"({"mode": "hill", "level": 3})";
        UseLevelsFolder(root);
        hh::Log::Clear();
    }
    void TearDown() override { UseLevelsFolder(DefaultLevelsDir()); }
    hh::test::TempFolder folder{"hh-unplayable"};
    const std::filesystem::path root = folder.Path();
    GameHarness game;
};

TEST_F(UnplayableLevel, ChosenAnywayLeadsBackToTheMenu) {
    for (int n : {3, 4}) {
        game.Load("LoadingKVZ");
        game.Step();
        ASSERT_TRUE(SelectLevelForPlay({LevelMode::Hill, n}));
        game.GetEngine().LoadScene("GamePlayKVZ");
        for (int i = 0; i < 4; ++i)
            game.Step();
        EXPECT_EQ(game.GetEngine().ActiveSceneName(), "MainMenuKVZ") << n;
        EXPECT_EQ(LevelHandlerKVZ::Instance.Get(), nullptr) << "no level was set up";
        EXPECT_EQ(hh::Log::Count("Error: Level hill " + std::to_string(n) +
                                 " cannot be played: its file is missing or broken"),
                  1);
    }
    EXPECT_NE(hh::Log::Count("Error: Level file " +
                             LevelFilePath(root, LevelMode::Hill, 3).string() +
                             ": level: missing field \"tractor\""),
              0);
}

TEST_F(UnplayableLevel, TheLevelPageOffersOnlyLevelsThatLoad) {
    game.Load("MainMenuKVZ");
    game.Step();
    for (int n = 1; n <= kLevelsPerMode; ++n) {
        hh::GameObject* button = game.Find("HillLevel" + std::to_string(n));
        ASSERT_NE(button, nullptr) << n;
        EXPECT_EQ(button->ActiveSelf(), n <= 2) << "hill level " << n;
    }
    // Other modes have no files in this folder at all.
    ASSERT_NE(game.Find("CityLevel1"), nullptr);
    EXPECT_FALSE(game.Find("CityLevel1")->ActiveSelf());
}

} // namespace
