// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/GameManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

using hh::test::GameHarness;

// The same pointer and a count of one together show that the second load neither replaced the
// manager nor left another beside it. The 350 is the 250 added here on top of a starting 100.
TEST(LoadingScene, ReloadingTheFirstSceneKeepsTheManagersState) {
    GameHarness game;
    game.Load("LoadingKVZ");
    game.Step();
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    manager->UpdateCurrencyStatus(250);
    manager->SetMode(LevelMode::City);
    game.GetEngine().LoadScene("LoadingKVZ");
    game.Advance(0.5);
    EXPECT_EQ(GameManager::Instance(), manager);
    EXPECT_EQ(manager->Currency, 350);
    EXPECT_TRUE(manager->IsCityMode());
    EXPECT_EQ(game.GetEngine().FindAll("GameManager").size(), 1u);
}
