// The whole flow through the real scenes: first launch, the menus into a level, home through the
// loading scene (with its advert), and next level back to the tractor page.
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "tests/scenes/frontend/MenuFixture.h"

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
    EXPECT_TRUE(Manager().IsHillMode);
    EXPECT_EQ(Manager().SelectedHillLevel->Id, 1);
    EXPECT_EQ(Manager().SelectedTractor->Name, "Tractor1");
    EXPECT_FALSE(MainMenuKVZ::Instance);

    // Home: through the loading scene, this time with the interstitial flow (three checks).
    const size_t interstitials = game.Ads->Interstitials.size();
    PlayUIKVZ::Instance->OnHomeClick();
    ASSERT_TRUE(ReachScene("LoadingKVZ", 1.0));
    ASSERT_TRUE(ReachScene("MainMenuKVZ", 20.0));
    EXPECT_EQ(game.Ads->Interstitials.size(), interstitials + 3);
    game.Advance(0.2);
    EXPECT_EQ(XOf("MainMenuPanelKVZ"), 0.0f);
    EXPECT_FALSE(PlayUIKVZ::IsNextLevelButtonClick);

    // Next level: the menu shows its loading panel during the interstitial, then the tractor page.
    PlayHillLevel(1);
    PlayUIKVZ::Instance->OnNextLevel();
    ASSERT_TRUE(ReachScene("MainMenuKVZ", 1.0));
    game.Advance(1.1);
    EXPECT_EQ(XOf("LoadingPanelKVZ"), 0.0f);
    ASSERT_TRUE(game.AdvanceUntil([] { return !PlayUIKVZ::IsNextLevelButtonClick; }, 6.0));
    game.Advance(1.1);
    EXPECT_EQ(XOf("TractorSelectionPanelKVZ"), 0.0f);
    EXPECT_TRUE(Active("RotatingCameraKVZ"));
    EXPECT_TRUE(Active("Tractor1"));
}

} // namespace
