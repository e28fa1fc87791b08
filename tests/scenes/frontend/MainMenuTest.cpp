// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu on the real builders: its opening, messages, the pop-up rule, the showroom, mode
// and level selection, settings and the reward video.
#include "ads/AdsManager.h"
#include "ads/CrossPromotionManager.h"
#include "audio/SoundManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQuality.h"
#include "engine/sound/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "scenes/VehicleModels.h"
#include "tests/scenes/frontend/MenuFixture.h"

#include <string>
#include <vector>

using namespace hh;
using hh::test::MenuTest;

namespace {

// Adds nothing to the fixture: it only gives the tests without parameters one suite name. The
// cases run over a table of values have suites of their own below, since each needs its own
// parameter type.
class MainMenu : public MenuTest {};

TEST_F(MainMenu, OpensOnTheMainPanelWithTheBalanceAndOnlyTheSelectedTractorOnTheStand) {
    OpenMenu();
    EXPECT_EQ(TextOf("TotalCashKVZ"), "100");
    // Positions are compared exactly here and below: a page at rest sits at 0 or at kOffScreenX,
    // and a value in between means that it is still sliding.
    EXPECT_EQ(XOf("MainMenuPanelKVZ"), 0.0f);
    for (const char* page : {"TractorSelectionPanelKVZ", "ModeSelectionPanelKVZ", "LoadingPanelKVZ",
                             "HillLevelsPanelKVZ", "ParkingLevelsPanelKVZ"})
        EXPECT_EQ(XOf(page), MainMenuKVZ::kOffScreenX) << page;
    EXPECT_TRUE(Active("AnimatedCameraKVZ"));
    EXPECT_FALSE(Active("RotatingCameraKVZ"));
    EXPECT_TRUE(Active("Tractor1"));
    // Trailer1 is the selected trailer, yet it is hidden too: the stand holds one machine, and the
    // trailer gets it when its own page opens.
    for (const char* model : {"Tractor2", "Tractor6", "Trailer1", "Trailer3"})
        EXPECT_FALSE(Active(model)) << model;
    EXPECT_EQ(MainMenuKVZ::Instance.Get(), game.FindComponent<MainMenuKVZ>());

    // A coin change elsewhere reaches the label on the next frame and clears the flag.
    Manager().UpdateCurrencyStatus(250);
    game.Step();
    // The argument is an amount added to the balance, not a new balance: 100 + 250 = 350.
    EXPECT_EQ(TextOf("TotalCashKVZ"), "350");
    EXPECT_FALSE(Manager().IsCurrencyUpdated);
}

TEST_F(MainMenu, InstanceReadsEmptyOnceTheMenuIsLeft) {
    OpenMenu();
    ASSERT_TRUE(MainMenuKVZ::Instance);
    game.GetEngine().LoadScene("LoadingKVZ");
    game.Step();
    EXPECT_FALSE(MainMenuKVZ::Instance);
    // The ads manager lives on into the loading scene, so its way to the menu has to turn null
    // together with Instance, or it would go on using a menu that is gone.
    EXPECT_EQ(AdsManager::Menu(), nullptr);
}

// The first message's hide clears the whole notification panel, so a second message is cut short.
// With the first at 0 s and the second at 1.5 s, both stand at full size at 1.9 s and both are
// gone at 2.05 s, the second after about half a second.
TEST_F(MainMenu, TwoMessagesShownApartVanishTogetherTwoSecondsAfterTheFirst) {
    OpenMenu();
    Menu().ShowNotificationWithScale(&Object("NoCashMsgKVZ"));
    game.Advance(1.5);
    Menu().ShowNotificationWithScale(&Object("EarnedCashMsgKVZ"));
    game.Advance(0.4);
    EXPECT_EQ(ScaleOf("NotificationsPanelKVZ"), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf("NoCashMsgKVZ"), 1.0f);
    EXPECT_FLOAT_EQ(ScaleOf("EarnedCashMsgKVZ"), 1.0f);
    game.Advance(0.15); // 2.05 s after the first
    for (const char* m : {"NotificationsPanelKVZ", "NoCashMsgKVZ", "EarnedCashMsgKVZ"})
        EXPECT_EQ(ScaleOf(m), 0.0f) << m;
    // This reaches 4.05 s, past the 3.5 s at which the second message's own two seconds run out,
    // so a late hide must cope with messages that are already hidden.
    game.Advance(2.0); // the second hide changes nothing
    EXPECT_EQ(ScaleOf("EarnedCashMsgKVZ"), 0.0f);
}

// Walks in through the tractor, trailer and mode pages and back out the same way. The rotating
// camera belongs to the two showroom pages and the animated one to the main and mode pages, so the
// cameras swap on entering and leaving the showroom, not between its pages. The 1.1 s after each
// click lets the slide end before positions are compared and the next button is pressed.
TEST_F(MainMenu, BackNavigationSlidesThePagesAndSwapsTheCameras) {
    OpenMenu();
    Click("PlayButton");
    game.Advance(1.1);
    EXPECT_EQ(XOf("TractorSelectionPanelKVZ"), 0.0f);
    EXPECT_TRUE(Active("RotatingCameraKVZ"));
    EXPECT_FALSE(Active("AnimatedCameraKVZ"));
    Click("PlayButtonOnTractorSelectionKVZ");
    game.Advance(1.1);
    EXPECT_TRUE(Active("Trailer1"));
    EXPECT_FALSE(Active("Tractor1"));
    Click("PlayButtonOnTrailerSelectionKVZ");
    game.Advance(1.1);
    EXPECT_EQ(XOf("ModeSelectionPanelKVZ"), 0.0f);
    EXPECT_TRUE(Active("AnimatedCameraKVZ"));
    Click("ModeBackButton");
    game.Advance(1.1);
    EXPECT_EQ(XOf("TrailerSelectionPanelKVZ"), 0.0f);
    EXPECT_TRUE(Active("RotatingCameraKVZ"));
    Click("TrailerBackButton");
    game.Advance(1.1);
    EXPECT_TRUE(Active("Tractor1"));
    EXPECT_FALSE(Active("Trailer1"));
    Click("TractorBackButton");
    game.Advance(1.1);
    EXPECT_EQ(XOf("MainMenuPanelKVZ"), 0.0f);
    EXPECT_TRUE(Active("AnimatedCameraKVZ"));
    EXPECT_FALSE(Active("RotatingCameraKVZ"));
    // Level page back without a mode, and an unknown back value: nothing slides.
    Menu().OnBackClick(MainMenuKVZ::BackFrom::LevelSelection);
    Menu().OnBackClick(static_cast<MainMenuKVZ::BackFrom>(3));
    game.Advance(1.1);
    // Had either call started a slide, it would have ended within the 1.1 s, and one of these two
    // pages would have left its place.
    EXPECT_EQ(XOf("MainMenuPanelKVZ"), 0.0f);
    EXPECT_EQ(XOf("ModeSelectionPanelKVZ"), MainMenuKVZ::kOffScreenX);
}

// ---- Pop-up rule -------------------------------------------------------------------------

struct PopUpCase {
    // Becomes the last part of the test's name through the generator below, so it has to be unique
    // among the cases and made of letters and digits, as GoogleTest requires.
    const char* Name;
    // Mode selections per menu visit, and for each whether the pop-up opens.
    std::vector<std::vector<bool>> Visits;
};

class PopUpRule : public MenuTest, public ::testing::WithParamInterface<PopUpCase> {
protected:
    // The pop-up feed is in from the launch on.
    void FeedReady() {
        // Fills in by hand what the feed would deliver, then steps one frame so that the menu's
        // pop-up can take it over. The assertion keeps a pop-up without an ad from passing for one
        // held back by the rule. It ends just this helper, not the test that called it, though the
        // failure is still recorded.
        CrossPromotionManager* feed = CrossPromotionManager::Instance();
        feed->PopUpAdStoreLink = "https://example.com/promoted";
        feed->IsPopUpAdReadyToDisplay = true;
        game.Step();
        ASSERT_TRUE(Menu().cppopUpAd && Menu().cppopUpAd->IsAdLoaded);
    }
};

// Two limits work together: a pop-up opens at most once in a menu visit, and after opening it
// waits until the third selection from there. The count of selections has to outlive the menu
// scene, while the once-per-visit limit starts afresh with it.
TEST_P(PopUpRule, OpensAtMostOncePerVisitAndThenWaitsThreeSelections) {
    OpenMenu();
    bool first = true;
    int selection = 0;
    for (const auto& visit : GetParam().Visits) {
        // The first visit uses the menu from OpenMenu. Later ones load the scene again within the
        // same game, so state kept outside the menu carries over, as it does for a player coming
        // back.
        if (!first) {
            game.GetEngine().LoadScene("MainMenuKVZ");
            game.Advance(0.2);
        }
        first = false;
        // Repeated on every visit, because the reloaded scene brings a new menu whose pop-up has
        // not taken over the ad yet.
        FeedReady();
        GoToModePage();
        for (bool opens : visit) {
            Menu().OnModeClick(LevelMode::Hill);
            ++selection;
            EXPECT_EQ(Active("AdHolder"), opens) << "selection " << selection;
            // Without this, a pop-up left open would still read as active at the next selection
            // and look like a second opening.
            Object("AdHolder").SetActive(false); // the player closes it
            Settle();
            Click("HillLevelsBackButton");
            Settle();
        }
    }
}

// In the first case selection 1 opens the pop-up. Selection 4 is the third after it, but the visit
// has had its pop-up, so the next one comes with selection 5 in a new visit. In the second case
// every selection has its own visit, so just the count holds it back: 1 opens, 2 and 3 do not, 4
// does.
INSTANTIATE_TEST_SUITE_P(
    Visits, PopUpRule,
    ::testing::Values(PopUpCase{"FourInOneVisitThenOne", {{true, false, false, false}, {true}}},
                      PopUpCase{"OnePerVisit", {{true}, {false}, {false}, {true}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- Showroom ----------------------------------------------------------------------------

struct BuyCase {
    // Coins in the store before the menu opens. The two cases lie on either side of the price:
    // 3000 buys and leaves 0, while 2999 is one short and must change nothing.
    int Balance;
    bool Bought;
};

class Buying : public MenuTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(Buying, Tractor2CostsExactlyItsPrice) {
    // Written before OpenMenu, so that the menu opens with this balance. The key is spelt as the
    // game stores it and has to match exactly.
    Prefs::SetInt("Curreny", GetParam().Balance);
    OpenMenu();
    Click("PlayButton");
    Settle();
    Click("TractorRightArrow");
    ASSERT_EQ(Manager().SelectedTractor->Name, "Tractor2");
    EXPECT_TRUE(Active("Tractor2"));
    // A locked machine offers Buy in place of Play. This is what keeps a player from driving off
    // with a machine that is merely being looked at.
    EXPECT_TRUE(Active("BuyButtonOnTractorSelectionKVZ"));
    EXPECT_FALSE(Active("PlayButtonOnTractorSelectionKVZ"));
    EXPECT_EQ(TextOf("TractorPriceTextKVZ"), "3000");
    Click("BuyButtonOnTractorSelectionKVZ");
    // Long enough for the message to grow to full size, and well short of the two seconds after
    // which it hides again.
    game.Advance(0.3);
    const bool bought = GetParam().Bought;
    EXPECT_EQ(Manager().Currency, bought ? 0 : GetParam().Balance);
    EXPECT_EQ(TextOf("TotalCashKVZ"), std::to_string(Manager().Currency));
    // The fallback 1 stands for locked, so a refused purchase passes whether the key is absent or
    // holds 1. After a purchase the store has to hold 0.
    EXPECT_EQ(Prefs::GetInt("Tractor2IsLocked", 1), bought ? 0 : 1);
    // The list counts from 0, so Tractor2 is entry 1. The record in memory has to agree with the
    // store, since the showroom goes on using it without a reload.
    EXPECT_EQ(Manager().TractorsList[1]->IsLocked, !bought);
    // Browsing to Tractor2 must not select it for driving; buying it must. The fallback -1 fits
    // neither case, so the key has to be present: 1 after the purchase, 0 after the refusal.
    EXPECT_EQ(Prefs::GetInt("SelectedTruck", -1), bought ? 1 : 0);
    EXPECT_EQ(Active("PlayButtonOnTractorSelectionKVZ"), bought);
    EXPECT_EQ(Active("BuyButtonOnTractorSelectionKVZ"), !bought);
    EXPECT_FLOAT_EQ(ScaleOf("NewTractorUnlockMsgKVZ"), bought ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(ScaleOf("NoCashMsgKVZ"), bought ? 0.0f : 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Balances, Buying,
                         ::testing::Values(BuyCase{3000, true}, BuyCase{2999, false}));

struct ArrowCase {
    const char* Arrow;
    int Presses;
    const char* Shown; // the model on the stand afterwards
};

class Arrows : public MenuTest, public ::testing::WithParamInterface<ArrowCase> {};

// Presses one arrow a number of times and checks that the model on the stand, the selection in
// memory and the caption all name the same machine, while the stored selection stays on the first
// one. The arrow's name decides which list is browsed.
TEST_P(Arrows, WrapAroundAndNeverStoreALockedItem) {
    OpenMenu();
    Click("PlayButton");
    Settle();
    // True when the name starts with "Trailer". Those arrows are on the next page, which is
    // reached with the owned Tractor1 still selected, since Play is not offered for a locked
    // tractor.
    if (std::string(GetParam().Arrow).rfind("Trailer", 0) == 0) {
        Click("PlayButtonOnTractorSelectionKVZ");
        Settle();
    }
    // No waiting between presses: each one must change the stand at once, so that quick tapping
    // neither loses a step nor leaves two models showing.
    for (int i = 0; i < GetParam().Presses; ++i)
        Click(GetParam().Arrow);
    const std::string shown = GetParam().Shown;
    EXPECT_TRUE(Active(shown));
    int activeModels = 0;
    for (const char* m : {"Tractor1", "Tractor2", "Tractor3", "Tractor4", "Tractor5", "Tractor6",
                          "Trailer1", "Trailer2", "Trailer3"})
        activeModels += Active(m) ? 1 : 0;
    // Counts over both lists, so a tractor left standing beside a trailer is caught as well as two
    // of a kind.
    EXPECT_EQ(activeModels, 1);
    const bool trailer = shown.rfind("Trailer", 0) == 0;
    EXPECT_EQ((trailer ? Manager().SelectedTrailer : Manager().SelectedTractor)->Name, shown);
    game.Step();
    // The caption names the machine on the stand and where it is in the catalog.
    const std::string number = shown.substr(7);
    // "Tractor" and "Trailer" both have seven letters, so what follows is the number, counted from
    // 1, while the display names are looked up from 0. Trailer3 gives "3", index 2 and a caption
    // ending in "3 / 3".
    const int index = std::stoi(number) - 1;
    const std::string name = trailer ? vehicle_models::TrailerDisplayName(index)
                                     : vehicle_models::TractorDisplayName(index);
    // An empty name would still match a caption built from the same empty name, so it is ruled out
    // first.
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(TextOf(trailer ? "TrailerCaption" : "TractorCaption"),
              name + "  " + number + " / " + (trailer ? "3" : "6"));
    // Everything past the first item is locked on a first launch: the selection stays put.
    EXPECT_EQ(Prefs::GetInt("SelectedTruck", 0), 0);
    EXPECT_EQ(Prefs::GetInt("SelectedTrailer", 0), 0);
}

// One press left from the first machine wraps to the last, and as many presses right as the list
// is long, 6 or 3, come back to the first. Two presses right cover a plain step without a wrap.
INSTANTIATE_TEST_SUITE_P(Stand, Arrows,
                         ::testing::Values(ArrowCase{"TractorLeftArrow", 1, "Tractor6"},
                                           ArrowCase{"TractorRightArrow", 6, "Tractor1"},
                                           ArrowCase{"TractorRightArrow", 2, "Tractor3"},
                                           ArrowCase{"TrailerLeftArrow", 1, "Trailer3"},
                                           ArrowCase{"TrailerRightArrow", 3, "Trailer1"}));

TEST_F(MainMenu, StatBarsFollowTheTractorAndStayOnTheTrailerPage) {
    OpenMenu();
    Click("PlayButton");
    Settle();
    Click("TractorRightArrow");
    Click("TractorRightArrow"); // Tractor3
    const auto fill = [&](const char* bar) {
        return Object(bar).GetComponent<Image>()->FillAmount();
    };
    // The four expected values all differ, so a bar wired to another bar's figure would show up.
    EXPECT_FLOAT_EQ(fill("PowerFillBarKVZ"), 0.6f);
    EXPECT_FLOAT_EQ(fill("SuspensionFillBarKVZ"), 0.5f);
    EXPECT_FLOAT_EQ(fill("BrakesFillBarKVZ"), 0.7f);
    EXPECT_FLOAT_EQ(fill("TorqueFillBarKVZ"), 0.65f);
    // The way to the trailer page leads through Play, which a locked tractor does not offer, so
    // the stand has to return to Tractor1 first.
    Click("TractorLeftArrow");
    Click("TractorLeftArrow"); // back on the owned Tractor1
    Click("PlayButtonOnTractorSelectionKVZ");
    Settle();
    Click("TrailerRightArrow");
    // Still the power of Tractor1, not the 0.6 of Tractor3 seen above: browsing trailers must
    // leave the tractor's figures alone.
    EXPECT_FLOAT_EQ(fill("PowerFillBarKVZ"), 0.4f);
}

// ---- Modes and levels --------------------------------------------------------------------

TEST_F(MainMenu, TheHighestUnlockedLevelIsHighlightedAndPreselected) {
    // Set before OpenMenu, so that the menu opens with these levels unlocked. Level 1 needs no
    // key, being open from the start. Hill keys begin with plain "Level", while Offroad's records
    // have a prefix, as in "OffLevel1".
    Prefs::SetInt("Level2IsLocked", 0);
    Prefs::SetInt("Level3IsLocked", 0);
    OpenMenu();
    Manager().SetMode(LevelMode::City); // left over from an earlier selection
    GoToModePage();
    Click("HillModeButton");
    game.Advance(1.1);
    EXPECT_EQ(XOf("HillLevelsPanelKVZ"), 0.0f);
    EXPECT_TRUE(Manager().IsHillMode());
    EXPECT_FALSE(Manager().IsCityMode());
    // Counted from 0: levels 1 to 3 are open, so the highest has index 2.
    EXPECT_EQ(Menu().Page(LevelMode::Hill).MaxUnlockedIndex, 2);
    ASSERT_TRUE(Manager().Progress(LevelMode::Hill).SelectedLevel);
    EXPECT_EQ(Manager().Progress(LevelMode::Hill).SelectedLevel->Name, "Level3");
    // Covers the whole page: the glow is on level 3 alone, levels 1 to 3 can be pressed, and the
    // lock shows from level 4 on.
    for (int level = 1; level <= 15; ++level) {
        const std::string button = "HillLevel" + std::to_string(level);
        EXPECT_EQ(Active("Canvas/HillLevelsPanelKVZ/" + button + "/Glow"), level == 3) << button;
        EXPECT_EQ(Object(button).GetComponent<Button>()->Interactable, level <= 3) << button;
        EXPECT_EQ(Active("Canvas/HillLevelsPanelKVZ/" + button + "/Lock"), level > 3) << button;
    }
    // Hill's progress must not leak into another mode: Offroad still has just its first level
    // open, and that one is preselected.
    EXPECT_EQ(Menu().Page(LevelMode::Offroad).MaxUnlockedIndex, 0);
    EXPECT_EQ(Manager().Progress(LevelMode::Offroad).SelectedLevel->Name, "OffLevel1");

    // The preselection is just a starting point. Picking a lower open level has to move both the
    // selection and the glow, so that the page shows the level that will start.
    Click("HillLevel1");
    EXPECT_EQ(Manager().Progress(LevelMode::Hill).SelectedLevel->Name, "Level1");
    EXPECT_TRUE(Active("Canvas/HillLevelsPanelKVZ/HillLevel1/Glow"));
    EXPECT_FALSE(Active("Canvas/HillLevelsPanelKVZ/HillLevel3/Glow"));
    // ClickElement returns an empty text when the press went through, so any other text means it
    // was refused.
    EXPECT_NE(ClickElement(Object("HillLevel4")), ""); // a locked level cannot be pressed
}

// Each unlocked level shows its stars and, once completed, its best time; a locked level shows
// neither, even with results left in the store; an old store without them shows empty stars.
TEST_F(MainMenu, TheLevelPageShowsTheStarsAndBestTimeOfEachUnlockedLevel) {
    Prefs::SetInt("Level2IsLocked", 0);
    Prefs::SetInt("Level1Stars", 3);
    Prefs::SetInt("Level1BestTimeMs", 65300);
    Prefs::SetInt("Level4Stars", 2); // left in the store, but the level is locked
    Prefs::SetInt("Level4BestTimeMs", 90000);
    OpenMenu();
    // Each press waits for the page it is on to rest, and for the page it brings to arrive.
    ClickInto("PlayButton", "TractorSelectionPanelKVZ");
    ClickInto("PlayButtonOnTractorSelectionKVZ", "TrailerSelectionPanelKVZ");
    ClickInto("PlayButtonOnTrailerSelectionKVZ", "ModeSelectionPanelKVZ");
    ClickInto("HillModeButton", "HillLevelsPanelKVZ");
    // Stars lit gold in the button's star row; -1: the row is hidden (a locked level).
    const auto litStars = [&](const std::string& button) {
        GameObject* row = game.Find(button + "/Stars", true);
        if (!row || !row->ActiveInHierarchy())
            return -1;
        int lit = 0;
        // A star counts as lit when it is fully opaque with a strong red part, which tells gold
        // from the look of an unlit star. If the star colours change, this test has to change with
        // them.
        for (int i = 1; i <= 3; ++i) {
            GameObject* star = game.Find(button + "/Stars/Star" + std::to_string(i), true);
            if (auto* image = star ? star->GetComponent<hh::Image>() : nullptr)
                lit += image->Color.a == 1.0f && image->Color.r > 0.9f;
        }
        return lit;
    };
    // Level 1 has results: 65300 ms is 65.3 s, shown as 1:05.3. Level 2 is open but without
    // results, so its row shows with no star lit and no time. Level 3 is locked without results,
    // and level 4 is locked with results in the store that must stay hidden.
    const struct {
        int Level;
        int Stars;
        const char* Time;
    } cases[] = {{1, 3, "1:05.3"}, {2, 0, ""}, {3, -1, ""}, {4, -1, ""}};
    for (const auto& c : cases) {
        const std::string button = "Canvas/HillLevelsPanelKVZ/HillLevel" + std::to_string(c.Level);
        EXPECT_EQ(litStars(button), c.Stars) << c.Level;
        EXPECT_EQ(TextOf(button + "/BestTime"), c.Time) << c.Level;
    }
    // At 1280x720 the time sits inside its button, clear of the stars and the number, in letters
    // at least 16 pixels high.
    UiSystem& ui = UiSystem::Current();
    // Fixes the size so that the pixel figures below do not depend on the screen size used until
    // now.
    ui.SetScreenSize({1280.0f, 720.0f});
    const std::string one = "Canvas/HillLevelsPanelKVZ/HillLevel1";
    const auto box = [&](const std::string& path) {
        const auto node = ui.NodeOf(Object(path));
        EXPECT_TRUE(node.has_value()) << path;
        // Starts inside out, so the first corner replaces both ends and the rest widen the box. An
        // element without a node leaves it inside out, but the failed expectation above has
        // reported that already.
        Vec2 lo(1e9f), hi(-1e9f);
        for (const Vec2& c : node ? node->ScreenCorners() : std::vector<Vec2>{}) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
        return std::pair{lo, hi};
    };
    const auto [buttonLo, buttonHi] = box(one);
    const auto [timeLo, timeHi] = box(one + "/BestTime");
    const auto [starsLo, starsHi] = box(one + "/Stars");
    const auto [numberLo, numberHi] = box(one + "/Text");
    EXPECT_GE(timeLo.y, buttonLo.y);
    EXPECT_LE(timeHi.y, buttonHi.y);
    EXPECT_GE(timeLo.x, buttonLo.x);
    EXPECT_LE(timeHi.x, buttonHi.x);
    // The half pixel here and on the next check allows for rounding where two boxes touch.
    EXPECT_LE(timeHi.y, starsLo.y + 0.5f) << "above the stars (y grows downwards)";
    EXPECT_GE(timeLo.y, numberHi.y - 0.5f) << "below the number";
    const auto node = ui.NodeOf(Object(one + "/BestTime"));
    ASSERT_TRUE(node.has_value());
    // The font size is in the canvas's own units; multiplied by the canvas scale it gives the
    // height in screen pixels.
    EXPECT_GE(Object(one + "/BestTime").GetComponent<Text>()->FontSize * node->CanvasScale, 16.0f);
}

// ---- Settings ----------------------------------------------------------------------------

TEST_F(MainMenu, TheTrailerPathSwitchStoresItsChoiceAndSaysWhichItIs) {
    OpenMenu();
    Click("SettingsButton");
    game.Advance(0.3);
    EXPECT_EQ(Menu().ReversingAidText->GetText(), "Trailer path: On");
    EXPECT_FALSE(Prefs::HasKey("ReversingAid")) << "opening writes nothing";
    Click("ReversingAidButton");
    // The fallback -1 tells a stored 0, which is Off, from a key that was never written.
    EXPECT_EQ(Prefs::GetInt("ReversingAid", -1), 0);
    // The choice must be saved by the click itself: a change still pending could be lost if the
    // game ended now.
    EXPECT_EQ(Prefs::Store().PendingChanges(), 0u);
    EXPECT_EQ(Menu().ReversingAidText->GetText(), "Trailer path: Off");
    Click("ReversingAidButton");
    EXPECT_EQ(Prefs::GetInt("ReversingAid", -1), 1);
    EXPECT_EQ(Menu().ReversingAidText->GetText(), "Trailer path: On");
}

// Every control of the settings box takes a pointer pressed at its centre: none lies under
// another (the trailer path switch once sat under the controls button).
TEST_F(MainMenu, EverySettingsControlTakesThePointerAtItsCentre) {
    OpenMenu();
    Click("SettingsButton");
    // The panel grows as it opens, so centres are measured once it has reached its full size.
    game.Advance(0.5);
    UiSystem& ui = UiSystem::Current();
    int seen = 0;
    for (const char* name :
         {"SettingsCloseButton", "FastKVZ", "GoodKVZ", "BeautifulKVZ", "SfxSliderKVZ",
          "CameraFarSliderKVZ", "ReversingAidButton", "ControlsButton"}) {
        GameObject& control = Object(name);
        const auto node = ui.NodeOf(control);
        ASSERT_TRUE(node.has_value()) << name;
        // The ray may hit a part inside a control, such as its label or a slider's handle.
        // HandlerObject leads from that part to the object that takes the press, which has to be
        // the control itself.
        GameObject* hit = UiSystem::HandlerObject(ui.Raycast(node->ScreenCenter()));
        EXPECT_EQ(hit, &control) << name << " lies under " << (hit ? hit->Name : "nothing");
        ++seen;
    }
    // Tied to the length of the list above: a control added there needs this number raised too.
    EXPECT_EQ(seen, 8);
}

TEST_F(MainMenu, AnEmptyStoreOpensOnGoodQualityFullEffectsAndAViewOf300) {
    OpenMenu();
    // The button of the chosen quality cannot be pressed, which is how the menu marks it: Fast is
    // level 0 and Good is level 1.
    EXPECT_FALSE(Object("GoodKVZ").GetComponent<Button>()->Interactable);
    EXPECT_TRUE(Object("FastKVZ").GetComponent<Button>()->Interactable);
    EXPECT_EQ(Platform::QualityLevel(), 1);
    EXPECT_EQ(Object("SfxSliderKVZ").GetComponent<Slider>()->Value(), 0.0f);
    EXPECT_EQ(Object("CameraFarSliderKVZ").GetComponent<Slider>()->Value(), 300.0f);
    EXPECT_EQ(TextOf("CameraFarTextKVZ"), "300");
    // Opening the menu restores the settings without writing them.
    EXPECT_FALSE(Prefs::HasKey("CameraFar"));
    EXPECT_FALSE(Prefs::HasKey("Sfx"));
}

TEST_F(MainMenu, ChosenQualityDrivesTheRendererAndIsRestoredAtTheNextOpening) {
    OpenMenu();
    Click("SettingsButton");
    game.Advance(0.3);
    EXPECT_FLOAT_EQ(ScaleOf("SettingsPanelKVZ"), 1.0f);
    Click("FastKVZ");
    EXPECT_EQ(Platform::QualityLevel(), 0);
    EXPECT_EQ(RenderQuality::Level(), 0);
    EXPECT_EQ(Prefs::GetInt("QualitySetting", -1), 0);
    EXPECT_FALSE(Object("FastKVZ").GetComponent<Button>()->Interactable);
    EXPECT_TRUE(Object("GoodKVZ").GetComponent<Button>()->Interactable);
    Click("SettingsCloseButton");
    // Checked without letting time pass: closing takes effect at once, while opening needs a
    // moment to grow.
    EXPECT_EQ(ScaleOf("SettingsPanelKVZ"), 0.0f);

    Platform::SetQualityLevel(2); // something else changed it meanwhile
    // The store still holds 0 from the Fast button, so the new menu has to put back 0 in both the
    // platform and the renderer and mark Fast again, rather than adopt the 2 it finds.
    game.GetEngine().LoadScene("MainMenuKVZ");
    game.Advance(0.2);
    EXPECT_EQ(Platform::QualityLevel(), 0);
    EXPECT_EQ(RenderQuality::Level(), 0);
    EXPECT_FALSE(Object("FastKVZ").GetComponent<Button>()->Interactable);
    EXPECT_TRUE(Object("GoodKVZ").GetComponent<Button>()->Interactable);
    EXPECT_TRUE(Object("BeautifulKVZ").GetComponent<Button>()->Interactable);
}

struct SliderCase {
    const char* Slider;
    float Value;
    const char* Key;
    int Stored;
};

class SettingsSliders : public MenuTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SettingsSliders, StoreWholeNumbers) {
    OpenMenu();
    const SliderCase& c = GetParam();
    Object(c.Slider).GetComponent<Slider>()->SetValue(c.Value);
    // The fallback 12345 matches no case, so a key that was not written cannot pass for a stored
    // value.
    EXPECT_EQ(Prefs::GetInt(c.Key, 12345), c.Stored);
    if (std::string(c.Key) == "Sfx") {
        // The menu's mixer is the one the effects play through; it keeps the fraction.
        float sfx = 0.0f;
        ASSERT_TRUE(SoundManager::instance()->gameSound.GetMixer().GetFloat("Sfx", sfx));
        EXPECT_FLOAT_EQ(sfx, c.Value);
        EXPECT_TRUE(Menu().AudioManagerKVZ == SoundManager::instance()->gameSound.GetMixer());
    } else {
        // The label follows the slider's own value as FormatNumber writes it, not the whole number
        // that went into the store.
        EXPECT_EQ(TextOf("CameraFarTextKVZ"), FormatNumber(c.Value));
    }
}

// The two sliders reach whole numbers differently. The effects volume rounds to the nearest, with
// halves going to the even number: -10.5 gives -10 but -11.5 gives -12. The view distance drops
// its fraction, so 299.9 gives 299, where rounding would give 300.
INSTANTIATE_TEST_SUITE_P(
    Values, SettingsSliders,
    ::testing::Values(SliderCase{"SfxSliderKVZ", -10.5f, "Sfx", -10},
                      SliderCase{"SfxSliderKVZ", -11.5f, "Sfx", -12},
                      SliderCase{"SfxSliderKVZ", -0.4f, "Sfx", 0},
                      SliderCase{"CameraFarSliderKVZ", 299.9f, "CameraFar", 299},
                      SliderCase{"CameraFarSliderKVZ", 312.5f, "CameraFar", 312}));

// ---- Reward video ------------------------------------------------------------------------

TEST_F(MainMenu, TheRewardVideoCreditsExactly100AndSaysSo) {
    OpenMenu();
    // The video has to finish loading before the click; without this, the button gives the message
    // that the next test expects.
    game.Ads->Rewarded().CompleteLoad();
    game.Step();
    Click("WatchAdButtonKVZ");
    EXPECT_EQ(game.Ads->Rewarded().ShowCount, 1);
    game.Ads->Rewarded().FireRewarded({"coins", 7.0}); // the SDK's own amount is not used
    game.Step();
    game.Step();
    // 100 at the start plus the fixed 100. Had the amount reported with the reward been used, this
    // would read 107.
    EXPECT_EQ(Manager().Currency, 200);
    EXPECT_EQ(Prefs::GetInt("Curreny", 0), 200);
    EXPECT_EQ(TextOf("TotalCashKVZ"), "200");
    game.Advance(0.3);
    EXPECT_FLOAT_EQ(ScaleOf("EarnedCashMsgKVZ"), 1.0f);
    game.Advance(2.0);
    EXPECT_EQ(ScaleOf("EarnedCashMsgKVZ"), 0.0f);
}

// No load is completed here, so the button finds nothing to show. It has to say so and leave the
// balance as it was.
TEST_F(MainMenu, NoVideoMeansAMessageAndNoCoins) {
    OpenMenu();
    Click("WatchAdButtonKVZ");
    game.Advance(0.3);
    EXPECT_FLOAT_EQ(ScaleOf("NoAdAvailableMsgKVZ"), 1.0f);
    EXPECT_EQ(Manager().Currency, 100);
}

// ---- Small buttons -----------------------------------------------------------------------

TEST_F(MainMenu, LinksOpenTheConfiguredWebPagesAndExitQuits) {
    OpenMenu();
    // The list of opened addresses belongs to the platform, not to this menu, so it is emptied
    // first to make the count of three stand for these clicks alone.
    Platform::ClearOpenedURLs();
    Click("MoreGamesButton");
    Click("RateUsButton");
    Click("PrivacyPolicyButton");
    const auto& opened = Platform::OpenedURLs();
    ASSERT_EQ(opened.size(), 3u);
    for (const auto& url : opened)
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_NE(opened[0], opened[1]);
    Click("ExitButton");
    EXPECT_TRUE(Log::Contains("Exit"));
    // Exit leaves a request that can be read back, so the test goes on after the click instead of
    // ending with the game.
    EXPECT_TRUE(Platform::QuitRequested());
}

TEST_F(MainMenu, ConsentButtonsStoreTheChoiceAndCloseThePanel) {
    OpenMenu();
    Click("PrivacyButton");
    game.Advance(0.3);
    EXPECT_FLOAT_EQ(ScaleOf("GdprPanelKVZ"), 1.0f);
    // Refusing is stored as a choice of its own and not as a missing answer. Both answers close
    // the panel at once, and the privacy button brings it back so that the choice can be changed.
    Click("NoButton");
    EXPECT_EQ(Prefs::GetString("Gdpr"), "ShowIrrelevant");
    EXPECT_EQ(ScaleOf("GdprPanelKVZ"), 0.0f);
    Click("PrivacyButton");
    game.Advance(0.3);
    Click("YesButton");
    EXPECT_EQ(Prefs::GetString("Gdpr"), "ShowRelevant");
    EXPECT_EQ(ScaleOf("GdprPanelKVZ"), 0.0f);
}

// ---- Leaving and coming back -------------------------------------------------------------

TEST_F(MainMenu, LevelPlayLoadsTheDrivingSceneAfterTheInterstitialFlow) {
    OpenMenu();
    GoToModePage();
    Menu().OnModeClick(LevelMode::Offroad);
    game.Advance(1.1);
    // Taken before the click, so the whole wait counts: about 5.5 s in all. The loading panel,
    // checked 1.1 s in, has to be in place while the advert checks are still running.
    const double start = game.GetEngine().RealTime();
    Click("OffroadPlayButton");
    game.Advance(1.1);
    EXPECT_EQ(XOf("LoadingPanelKVZ"), 0.0f);
    ASSERT_TRUE(ReachScene("GamePlayKVZ", 10.0));
    // 0.5 s, three checks of an interstitial that never loads, then 2 s.
    EXPECT_NEAR(game.GetEngine().RealTime() - start, 0.5 + 3.0 + 2.0, 0.2);
}

TEST_F(MainMenu, NextLevelArrivesOnTheTractorPageAfterTheInterstitial) {
    OpenMenu();
    SoundManager* sound = SoundManager::instance();
    ASSERT_TRUE(sound && sound->backgroundLoop);
    sound->backgroundLoop->Volume = 0.1f; // as the driving scene leaves it
    // Set by hand in place of the level's Next button. The menu reads it as it opens to choose the
    // tractor page over the main one, and clears it once the advert flow has ended, which is what
    // the wait below looks for.
    GameManager::Instance()->IsNextLevelButtonClick = true;
    game.GetEngine().LoadScene("MainMenuKVZ");
    game.Step();
    game.Advance(1.1);
    EXPECT_TRUE(Active("RotatingCameraKVZ"));
    EXPECT_FALSE(Active("AnimatedCameraKVZ"));
    EXPECT_EQ(XOf("LoadingPanelKVZ"), 0.0f);
    ASSERT_TRUE(
        game.AdvanceUntil([&] { return !GameManager::Instance()->IsNextLevelButtonClick; }, 6.0));
    game.Advance(1.1);
    EXPECT_EQ(XOf("TractorSelectionPanelKVZ"), 0.0f);
    EXPECT_EQ(XOf("LoadingPanelKVZ"), MainMenuKVZ::kOffScreenX);
    EXPECT_EQ(XOf("MainMenuPanelKVZ"), MainMenuKVZ::kOffScreenX);
    // The menu has to bring the music back to its own volume: the sound manager outlives the
    // scenes, so the quieter level set for driving would otherwise stay.
    EXPECT_FLOAT_EQ(sound->backgroundLoop->Volume, 0.6f);
}

} // namespace
