// SPDX-License-Identifier: GPL-3.0-or-later
// Quick fingers on the menu: a button that slides the pages, then any button of the pages on
// screen at every frame of that slide. Whatever the order and timing, one page moves in and one
// out at most, no page is left resting beside another, and only owned machines leave the
// showroom.
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "tests/scenes/frontend/Invariants.h"
#include "tests/scenes/frontend/MenuFixture.h"

#include <string>
#include <vector>

using namespace hh;
using hh::test::MenuTest;

namespace {

// The slide at 15 frames a second: every frame offset of it is raced.
constexpr double kFrame = 1.0 / 15.0;

// The buttons a tap can press: a locked level's or a hidden one refuses every tap anyway.
void CollectButtons(Transform& t, std::vector<std::string>& names) {
    if (const Button* b = t.Owner().GetComponent<Button>(); b && b->AcceptsPointer())
        names.push_back(t.Path());
    for (Transform* child : t.Children())
        CollectButtons(*child, names);
}

struct RaceCase {
    const char* Name;
    std::vector<const char*> Path; // buttons (each followed by a full slide) to the start page
    const char* First;             // the button that starts the slide raced against
};

class MenuRace : public MenuTest, public ::testing::WithParamInterface<RaceCase> {
protected:
    // Every live button on the pages that are on screen (or about to be) while the first slide
    // runs.
    std::vector<std::string> Candidates() {
        std::vector<std::string> names;
        for (GameObject* page : Menu().SlidingPages()) {
            if (!Menu().IsSliding(page) &&
                page->GetTransform().LocalPosition().x != MainMenuKVZ::kOnScreenX)
                continue;
            CollectButtons(page->GetTransform(), names);
        }
        return names;
    }
    void ToStart() {
        game.GetEngine().LoadScene("MainMenuKVZ");
        game.Step(kFrame);
        game.Advance(0.2, kFrame);
        for (const char* button : GetParam().Path) {
            Click(button);
            game.Advance(Menu().InTime + 0.1, kFrame);
        }
    }
    // Frames until the menu rests (or it left for the driving scene), checking every frame.
    void RunOut(const std::string& what) {
        for (int frame = 0; frame < 200; ++frame) {
            MainMenuKVZ* menu = MainMenuKVZ::Instance.Get();
            if (!menu)
                return;
            const std::string v = test::MenuViolation(*menu, Manager());
            ASSERT_EQ(v, "") << what << ", frame " << frame;
            if (!menu->AnySliding() && frame > 2)
                return;
            game.Step(kFrame);
        }
    }
};

TEST_P(MenuRace, SecondTapAtEveryFrameOfTheSlide) {
    OpenMenu();
    ToStart();
    Click(GetParam().First);
    game.Step(kFrame);
    const std::vector<std::string> second = Candidates();
    ASSERT_FALSE(second.empty());
    const int slideFrames = static_cast<int>(Menu().InTime / kFrame) + 2;
    int taken = 0;
    for (const std::string& b : second) {
        for (int offset = 0; offset <= slideFrames; ++offset) {
            ToStart();
            const std::string what = std::string(GetParam().First) + " then " + b + " after " +
                                     std::to_string(offset) + " frames";
            Click(GetParam().First);
            for (int f = 0; f < offset; ++f) {
                game.Step(kFrame);
                ASSERT_EQ(test::MenuViolation(Menu(), Manager()), "") << what;
            }
            if (MainMenuKVZ::Instance) {
                GameObject* o = game.Find(b);
                ASSERT_NE(o, nullptr) << b;
                taken += ClickElement(*o).empty() ? 1 : 0; // a locked or hidden one refuses
            }
            RunOut(what);
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_GT(taken, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, MenuRace,
    ::testing::Values(RaceCase{"MainPlay", {}, "PlayButton"},
                      RaceCase{"TractorNext", {"PlayButton"}, "PlayButtonOnTractorSelectionKVZ"},
                      RaceCase{"TractorBack", {"PlayButton"}, "TractorBackButton"},
                      RaceCase{"TrailerNext",
                               {"PlayButton", "PlayButtonOnTractorSelectionKVZ"},
                               "PlayButtonOnTrailerSelectionKVZ"},
                      RaceCase{"TrailerBack",
                               {"PlayButton", "PlayButtonOnTractorSelectionKVZ"},
                               "TrailerBackButton"},
                      RaceCase{"ModeChoice",
                               {"PlayButton", "PlayButtonOnTractorSelectionKVZ",
                                "PlayButtonOnTrailerSelectionKVZ"},
                               "HillModeButton"},
                      RaceCase{"ModeBack",
                               {"PlayButton", "PlayButtonOnTractorSelectionKVZ",
                                "PlayButtonOnTrailerSelectionKVZ"},
                               "ModeBackButton"},
                      RaceCase{"LevelBack",
                               {"PlayButton", "PlayButtonOnTractorSelectionKVZ",
                                "PlayButtonOnTrailerSelectionKVZ", "CityModeButton"},
                               "CityLevelsBackButton"},
                      RaceCase{"LevelPlay",
                               {"PlayButton", "PlayButtonOnTractorSelectionKVZ",
                                "PlayButtonOnTrailerSelectionKVZ", "CityModeButton"},
                               "CityPlayButton"}),
    [](const auto& info) { return std::string(info.param.Name); });

class QuickTaps : public MenuTest {};

// The two races players hit: NEXT then ">" at once drove a locked tractor, and NEXT then Back
// on the page still sliding out left two pages on screen for good.
TEST_F(QuickTaps, NextThenArrowWithinATenthKeepsTheOwnedTractor) {
    OpenMenu();
    Click("PlayButton");
    Settle();
    Click("PlayButtonOnTractorSelectionKVZ");
    game.Advance(0.1, kFrame);
    Click("TractorRightArrow");
    Settle();
    EXPECT_EQ(Manager().SelectedTractor->Name, "Tractor1");
    EXPECT_EQ(XOf("TrailerSelectionPanelKVZ"), MainMenuKVZ::kOnScreenX);
    EXPECT_EQ(XOf("TractorSelectionPanelKVZ"), MainMenuKVZ::kOffScreenX);
}

TEST_F(QuickTaps, NextThenBackWithinATenthLeavesOnePageOnScreen) {
    OpenMenu();
    Click("PlayButton");
    Settle();
    Click("PlayButtonOnTractorSelectionKVZ");
    game.Advance(0.1, kFrame);
    Click("TractorBackButton");
    Settle();
    EXPECT_EQ(test::PagesViolation(Menu()), "");
    EXPECT_EQ(XOf("MainMenuPanelKVZ"), MainMenuKVZ::kOffScreenX);
}

// The main page's small buttons go with it: Exit, the links and the privacy pop-up do nothing
// while it slides away.
TEST_F(QuickTaps, ThePagesSmallButtonsDoNothingWhileItSlidesAway) {
    OpenMenu();
    Click("PlayButton");
    game.Advance(0.1, kFrame);
    for (const char* b : {"ExitButton", "MoreGamesButton", "RateUsButton", "PrivacyButton"})
        Click(b);
    Settle();
    EXPECT_FALSE(Platform::QuitRequested());
    EXPECT_TRUE(Platform::OpenedURLs().empty());
    EXPECT_EQ(ScaleOf("GdprPanelKVZ"), 0.0f);
}

TEST_F(QuickTaps, BackFromALockedTractorPutsTheOwnedOneBack) {
    OpenMenu();
    Click("PlayButton");
    Settle();
    Click("TractorRightArrow");
    ASSERT_EQ(Manager().SelectedTractor->Name, "Tractor2");
    ASSERT_TRUE(Manager().SelectedTractor->IsLocked);
    Click("TractorBackButton");
    Settle();
    EXPECT_EQ(Manager().SelectedTractor->Name, "Tractor1");
    EXPECT_EQ(Menu().SelectedTractorIndex, 0);
    EXPECT_TRUE(Active("Tractor1"));
    EXPECT_FALSE(Active("Tractor2"));
    // And the trailer page's Back does the same for a locked trailer.
    Click("PlayButton");
    Settle();
    Click("PlayButtonOnTractorSelectionKVZ");
    Settle();
    Click("TrailerRightArrow");
    ASSERT_TRUE(Manager().SelectedTrailer->IsLocked);
    Click("TrailerBackButton");
    Settle();
    EXPECT_EQ(Manager().SelectedTrailer->Name, "Trailer1");
    EXPECT_EQ(Menu().SelectedTrailerIndex, 0);
    EXPECT_FALSE(Active("Trailer2"));
}

} // namespace
