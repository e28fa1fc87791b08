// SPDX-License-Identifier: GPL-3.0-or-later
// The whole flow through the real scenes: first launch, the menus into a level, home through the
// loading scene (with its advert), and next level back to the tractor page.
#include "ads/AdsManager.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "tests/scenes/frontend/MenuFixture.h"
#include "tools/autopilot/Autopilot.h"

using namespace hh;
using hh::test::MenuTest;

namespace {

class GameFlow : public MenuTest {
protected:
    // From the main panel through the showroom and the mode page into Hill level `level`.
    void PlayHillLevel(int level) {
        for (const char* button : {"PlayButton", "PlayButtonOnTractorSelectionKVZ",
                                   "PlayButtonOnTrailerSelectionKVZ", "HillModeButton"}) {
            Click(button);
            game.Advance(1.1);
        }
        Click("HillLevel" + std::to_string(level));
        Click("HillPlayButton");
        ASSERT_TRUE(ReachScene("GamePlayKVZ", 10.0));
        game.Advance(0.5);
        ASSERT_TRUE(PlayUIKVZ::Instance);
    }
};

TEST_F(GameFlow, FirstLaunchIntoALevelThenHomeThenNextLevel) {
    OpenMenu();
    EXPECT_EQ(XOf("MainMenuPanelKVZ"), 0.0f);
    // The view distance set in the menu's settings is the driving cameras' far clip.
    Click("SettingsButton");
    Object("CameraFarSliderKVZ").GetComponent<Slider>()->SetValue(420.6f);
    Click("SettingsCloseButton");
    PlayHillLevel(1);
    auto* handler = game.FindComponent<LevelHandlerKVZ>();
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(handler->ChaseCamera && handler->FPCamera);
    EXPECT_EQ(handler->ChaseCamera->FarClip, 420.0f);
    EXPECT_EQ(handler->FPCamera->FarClip, 420.0f);
    EXPECT_TRUE(Manager().IsHillMode());
    EXPECT_EQ(Manager().Progress(LevelMode::Hill).SelectedLevel->Id, 1);
    EXPECT_EQ(Manager().SelectedTractor->Name, "Tractor1");
    EXPECT_FALSE(MainMenuKVZ::Instance);

    // In the tractor (the autopilot walks the driver there and gets in), pause, then home:
    // through the loading scene, this time with the interstitial flow (three checks).
    game.GetEngine().AddSystem<Autopilot>();
    const std::string pause = "TractorCanvas/PlayPanel/PauseButton";
    ASSERT_TRUE(
        game.AdvanceUntil([&] { return ClickElement(Object(pause)).empty(); }, 120.0, 0.02));
    // The pause's own advert flow ends first.
    ASSERT_TRUE(game.AdvanceUntil([] { return AdsManager::Instance()->MoveOnAfterAd(); }, 5.0));
    const size_t interstitials = game.Ads->Interstitials.size();
    ASSERT_TRUE(game.AdvanceUntil(
        [&] { return ClickElement(Object("TractorCanvas/PausePanel/HomeButton")).empty(); }, 5.0));
    ASSERT_TRUE(ReachScene("LoadingKVZ", 1.0));
    ASSERT_TRUE(ReachScene("MainMenuKVZ", 20.0));
    EXPECT_EQ(game.Ads->Interstitials.size(), interstitials + 3);
    game.Advance(0.2);
    EXPECT_EQ(XOf("MainMenuPanelKVZ"), 0.0f);
    EXPECT_FALSE(GameManager::Instance()->IsNextLevelButtonClick);

    // Next level: the menu shows its loading panel during the interstitial, then the tractor page.
    PlayHillLevel(1);
    PlayUIKVZ::Instance->OnNextLevel();
    ASSERT_TRUE(ReachScene("MainMenuKVZ", 1.0));
    game.Advance(1.1);
    EXPECT_EQ(XOf("LoadingPanelKVZ"), 0.0f);
    ASSERT_TRUE(
        game.AdvanceUntil([] { return !GameManager::Instance()->IsNextLevelButtonClick; }, 6.0));
    game.Advance(1.1);
    EXPECT_EQ(XOf("TractorSelectionPanelKVZ"), 0.0f);
    EXPECT_TRUE(Active("RotatingCameraKVZ"));
    EXPECT_TRUE(Active("Tractor1"));
}

// A level played to its end the way a player would (the autopilot's keys and clicks), then the
// level-complete panel's own Next button back into the menu, which has the next level ready.
TEST_F(GameFlow, ACompletedLevelLeadsThroughNextLevelToTheUnlockedLevel) {
    OpenMenu();
    PlayHillLevel(1);
    Autopilot& pilot = game.GetEngine().AddSystem<Autopilot>();
    ASSERT_TRUE(game.AdvanceUntil([&] { return pilot.Done(); }, 900.0, 0.02)) << pilot.Summary();
    ASSERT_EQ(pilot.Report().Outcome, AutopilotOutcome::Completed) << pilot.Summary();
    const int coins = Manager().Currency;
    EXPECT_GT(coins, 100); // the level's reward

    const std::string next = "TractorCanvas/LevelCompletePanel/NextLevelButton";
    ASSERT_TRUE(game.AdvanceUntil([&] { return ClickElement(Object(next)).empty(); }, 10.0));
    ASSERT_TRUE(ReachScene("MainMenuKVZ", 1.0));
    ASSERT_TRUE(
        game.AdvanceUntil([] { return !GameManager::Instance()->IsNextLevelButtonClick; }, 8.0));
    game.Advance(1.1);
    EXPECT_EQ(XOf("TractorSelectionPanelKVZ"), 0.0f);
    EXPECT_EQ(TextOf("TotalCashKVZ"), std::to_string(coins));

    for (const char* button :
         {"PlayButtonOnTractorSelectionKVZ", "PlayButtonOnTrailerSelectionKVZ", "HillModeButton"}) {
        Click(button);
        game.Advance(1.1);
    }
    EXPECT_EQ(Manager().Progress(LevelMode::Hill).SelectedLevel->Id, 2);
    EXPECT_TRUE(Active("Canvas/HillLevelsPanelKVZ/HillLevel2/Glow"));
    EXPECT_TRUE(Object("HillLevel2").GetComponent<Button>()->Interactable);
}

} // namespace
