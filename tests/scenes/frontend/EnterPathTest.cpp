// SPDX-License-Identifier: GPL-3.0-or-later
// Enter alone through the menus: every page opens with the focus on its main action, so from the
// main menu at rest six presses start the highest unlocked level of the mode last played, and
// after a level's Next five presses start the next one. The first launch asks for the consent
// with the focus on its first choice; later launches do not.
#include "engine/core/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/FocusNavigator.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "tests/scenes/frontend/MenuFixture.h"

using namespace hh;
using hh::test::MenuTest;

namespace {

class EnterPath : public MenuTest {
protected:
    void Enter() {
        Input::SetKey(Key::Return, true);
        game.Step(0.02);
        Input::SetKey(Key::Return, false);
        game.Step(0.02);
    }
    std::string Focus() {
        const FocusNavigator* nav = FocusNavigator::TryCurrent();
        return nav && nav->Focused() ? nav->Focused()->Name : "-";
    }
    // Enter once the pages stand still (and the focus has found its place), noting the focus.
    void EnterAtRest(std::vector<std::string>& seen) {
        if (MainMenuKVZ::Instance) {
            ASSERT_TRUE(game.AdvanceUntil([&] { return !Menu().AnySliding(); }, 10.0));
            game.Advance(0.2);
        }
        seen.push_back(Focus());
        Enter();
    }
    // Bumpy played last, with its levels 1 to 3 open.
    void Progress() {
        Settings::LastMode.Set(ModeIndex(LevelMode::Bumpy));
        for (int i = 0; i < 3; ++i)
            Manager().Progress(LevelMode::Bumpy).Levels.At(i)->IsLocked = false;
    }
    int LevelPlayed() {
        const auto* handler = game.FindComponent<LevelHandlerKVZ>();
        const auto& selected = Manager().Progress(LevelMode::Bumpy).SelectedLevel;
        return handler && Manager().IsBumpyMode() && selected ? selected->Id : 0;
    }
};

TEST_F(EnterPath, SixFromTheMainMenuStartTheHighestLevelOfTheLastMode) {
    OpenMenu();
    Progress();
    std::vector<std::string> seen;
    for (int i = 0; i < 6; ++i)
        EnterAtRest(seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"PlayButton", "PlayButtonOnTractorSelectionKVZ",
                                              "PlayButtonOnTrailerSelectionKVZ", "BumpyModeButton",
                                              "BumpyLevel3", "BumpyPlayButton"}));
    ASSERT_TRUE(ReachScene("GamePlayKVZ", 12.0));
    game.Advance(0.2);
    EXPECT_EQ(LevelPlayed(), 3);
}

TEST_F(EnterPath, FiveAfterNextStartTheNextLevel) {
    OpenMenu();
    Progress();
    // As the complete panel's Next does: back into the menu, which opens on the tractor page.
    Manager().SetMode(LevelMode::Bumpy);
    Manager().IsNextLevelButtonClick = true;
    game.GetEngine().LoadScene("MainMenuKVZ");
    ASSERT_TRUE(ReachScene("MainMenuKVZ", 1.0));
    ASSERT_TRUE(game.AdvanceUntil([&] { return !Manager().IsNextLevelButtonClick; }, 8.0));
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i)
        EnterAtRest(seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"PlayButtonOnTractorSelectionKVZ",
                                              "PlayButtonOnTrailerSelectionKVZ", "BumpyModeButton",
                                              "BumpyLevel3", "BumpyPlayButton"}));
    ASSERT_TRUE(ReachScene("GamePlayKVZ", 12.0));
    game.Advance(0.2);
    EXPECT_EQ(LevelPlayed(), 3);
}

TEST_F(EnterPath, TheFirstLaunchAsksForConsentOnItsFirstChoiceAndLaterOnesDoNot) {
    OpenMenu(false);
    game.Advance(0.3);
    EXPECT_EQ(ScaleOf("GdprPanelKVZ"), 1.0f);
    EXPECT_EQ(Focus(), "YesButton");
    Enter();
    EXPECT_EQ(Prefs::GetString("Gdpr"), "ShowRelevant");
    EXPECT_EQ(ScaleOf("GdprPanelKVZ"), 0.0f);
    game.Advance(0.2);
    EXPECT_EQ(Focus(), "PlayButton") << "back on the page's main action";
    // The next launch's menu (a fresh menu scene, the store kept) opens on the main page.
    game.GetEngine().LoadScene("MainMenuKVZ");
    ASSERT_TRUE(ReachScene("MainMenuKVZ", 1.0));
    game.Advance(0.3);
    EXPECT_EQ(ScaleOf("GdprPanelKVZ"), 0.0f);
    EXPECT_EQ(Focus(), "PlayButton");
}

// A pop-up closed while it still grows stays closed: its opening tween is stopped.
TEST_F(EnterPath, APopUpClosedWhileItOpensStaysClosed) {
    OpenMenu();
    for (const auto& [open, close, popUp] :
         {std::tuple{"SettingsButton", "SettingsCloseButton", "SettingsPanelKVZ"},
          std::tuple{"PrivacyButton", "GdprCloseButton", "GdprPanelKVZ"}}) {
        Click(open);
        game.Advance(0.1);
        Click(close);
        game.Advance(0.5);
        EXPECT_EQ(ScaleOf(popUp), 0.0f) << popUp;
    }
}

} // namespace
