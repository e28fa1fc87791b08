// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard and controller focus: what can be reached and in which order, where each direction
// leads, what Enter, Escape and the controller's buttons press, and the ring that shows it.
#include "engine/ui/FocusNavigator.h"
#include "tests/engine/ui/UiFixture.h"

#include <map>
#include <string>

using namespace hh;

namespace {

// Feeds a FocusNavigator simulated keys, controller buttons and direct calls, then checks which
// element is focused and which buttons were clicked. The fixture lays out five buttons whose
// handlers count clicks by name in a shared map. Key and Pad set the input state and run frames,
// because the navigator acts on input during a frame. Elements added within a test get a frame
// before they are used. FocusHomeTest extends this with a page and a pop-up that choose their own
// starting focus.
class FocusTest : public test::UiFixture {
protected:
    FocusTest() : nav(FocusNavigator::Install(engine)) {
        // Two rows of two, plus a lone one at the bottom right.
        Add("A", {0.25f, 0.75f});
        Add("B", {0.75f, 0.75f});
        Add("C", {0.25f, 0.5f});
        Add("D", {0.75f, 0.5f});
        Add("E", {0.75f, 0.2f});
        Frame();
    }
    // The handler keeps its own copy of name, because the caller's string may be a temporary that
    // is gone before the click.
    Button* Add(const std::string& name, Vec2 anchor, GameObject* parent = nullptr) {
        Button* b = ui::CreateButton(name, parent ? parent : canvas, "", anchor, {200, 80});
        b->OnClick.AddListener([this, name] { ++clicks[name]; });
        buttons[name] = b;
        return b;
    }
    // The method hides the type Key inside the class, hence hh::Key here; Key::LeftShift still
    // works because lookup before :: ignores functions. The second frame sees the release, so a
    // repeated call is a new press.
    void Key(hh::Key k, bool shift = false) {
        Input::SetKey(Key::LeftShift, shift);
        Input::SetKey(k, true);
        Frame();
        Input::SetKey(k, false);
        Input::SetKey(Key::LeftShift, false);
        Frame();
    }
    void Pad(ControllerButton b) {
        Input::SetControllerConnected(true);
        Input::SetControllerButton(b, true);
        Frame();
        Input::SetControllerButton(b, false);
        Frame();
    }
    std::string FocusName() { return nav.Focused() ? nav.Focused()->Name : "-"; }
    // The name must have gone through Add: for an unknown one the map inserts a null pointer,
    // which is dereferenced here.
    void Focus(const std::string& name) { nav.SetFocus(&buttons[name]->Owner()); }

    FocusNavigator& nav;
    std::map<std::string, Button*> buttons;
    // Reading clicks[name] inserts a zero entry, so a check with clicks.empty() has to come before
    // such a read.
    std::map<std::string, int> clicks;
};

TEST_F(FocusTest, TabStepsInReadingOrderAndWrapsBothWays) {
    std::string seen;
    for (int i = 0; i < 6; ++i) {
        Key(Key::Tab);
        seen += FocusName();
    }
    EXPECT_EQ(seen, "ABCDEA");
    Key(Key::Tab, true);
    EXPECT_EQ(FocusName(), "E") << "Shift+Tab goes back, past the start";
    EXPECT_TRUE(clicks.empty()) << "moving presses nothing";
}

struct MoveCase {
    const char* From;
    NavCommand Command;
    const char* To; // "-" nothing there: the focus stays
};

class FocusMoveTest : public FocusTest, public testing::WithParamInterface<MoveCase> {};

TEST_P(FocusMoveTest, EachDirectionGoesToTheNearestThatWay) {
    const MoveCase& c = GetParam();
    Focus(c.From);
    const bool moved = nav.Apply(c.Command);
    EXPECT_EQ(moved, std::string(c.To) != "-");
    EXPECT_EQ(FocusName(), moved ? c.To : c.From);
}

// C has nothing straight below it, so Down accepts E, 960 pixels across and 324 down on a
// 1920x1080 screen. From A, Down prefers C in its own column to D in the same lower row.
INSTANTIATE_TEST_SUITE_P(
    Grid, FocusMoveTest,
    testing::Values(MoveCase{"A", NavCommand::Right, "B"}, MoveCase{"A", NavCommand::Down, "C"},
                    MoveCase{"D", NavCommand::Left, "C"}, MoveCase{"D", NavCommand::Up, "B"},
                    MoveCase{"D", NavCommand::Down, "E"}, MoveCase{"C", NavCommand::Down, "E"},
                    MoveCase{"A", NavCommand::Up, "-"}, MoveCase{"B", NavCommand::Right, "-"}));

TEST_F(FocusTest, ArrowsAndDPadMoveTheArrowsOnlyWhenLent) {
    bool lent = false;
    // The navigator asks this when an arrow arrives, and lent is captured by reference, so
    // changing it later takes effect at once.
    nav.ArrowsNavigate = [&lent] { return lent; };
    Key(Key::Down);
    EXPECT_EQ(FocusName(), "-") << "the arrows are the driver's";
    Pad(ControllerButton::DPadDown);
    EXPECT_EQ(FocusName(), "A") << "the first d-pad press shows the focus on the first";
    Pad(ControllerButton::DPadRight);
    EXPECT_EQ(FocusName(), "B");
    lent = true;
    Key(Key::Down);
    EXPECT_EQ(FocusName(), "D");
}

TEST_F(FocusTest, EnterAndSouthPressTheFocusedOnceAndNothingWithoutFocus) {
    Key(Key::Return);
    Pad(ControllerButton::A);
    EXPECT_TRUE(clicks.empty());
    Focus("C");
    Key(Key::Return);
    EXPECT_EQ(clicks["C"], 1);
    Pad(ControllerButton::A);
    EXPECT_EQ(clicks["C"], 2) << "held over frames, a controller button presses once";
    // Key changes just the shift key and the key it is given, so Alt stays held through both of
    // its frames.
    Input::SetKey(Key::LeftAlt, true);
    Key(Key::Return);
    Input::SetKey(Key::LeftAlt, false);
    EXPECT_EQ(clicks["C"], 2) << "Alt+Enter is the window's";
}

TEST_F(FocusTest, WhatAPopUpCoversOrWhatCannotBePressedIsSkipped) {
    buttons["B"]->Interactable = false;
    GameObject* popup = ui::CreatePanel("Popup", canvas);
    Add("OkButton", {0.5f, 0.5f}, popup);
    Frame();
    std::vector<std::string> names;
    for (GameObject* o : nav.Targets())
        names.push_back(o->Name);
    EXPECT_EQ(names, std::vector<std::string>{"OkButton"}) << "the full-screen pop-up covers all";
    // No frame runs before the next Targets call, so the list has to follow the hide at once. B
    // stays out because it is still not interactable.
    popup->SetActive(false);
    names.clear();
    for (GameObject* o : nav.Targets())
        names.push_back(o->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "D", "E"}));
}

TEST_F(FocusTest, AFocusWhosePanelClosesIsDroppedAndTakesNoEnter) {
    Focus("D");
    buttons["D"]->Owner().SetActive(false);
    Key(Key::Return);
    EXPECT_EQ(FocusName(), "-");
    // Showing D again does not restore the dropped focus, and no FocusHome is here to choose
    // another, so the second Enter presses nothing.
    buttons["D"]->Owner().SetActive(true);
    Key(Key::Return);
    EXPECT_EQ(clicks["D"], 0);
}

TEST_F(FocusTest, BackPressesTheFirstNamedTopMostAndElsePauses) {
    // Entries can match part of a name: BackButton finds PageBackButton and CloseButton finds
    // PopupCloseButton.
    nav.BackNames = {"CloseButton", "BackButton"};
    nav.PauseNames = {"PauseButton"};
    Add("PauseButton", {0.1f, 0.1f});
    Add("PageBackButton", {0.1f, 0.3f});
    Frame();
    Key(Key::Escape);
    EXPECT_EQ(clicks["PageBackButton"], 1);
    // The pop-up spans x 660 to 1260 and PageBackButton ends at 292, so the page's button is not
    // covered; the pop-up's has to win by rank.
    GameObject* popup = ui::CreateRect("Popup", canvas, {0.5f, 0.5f}, {600, 400});
    Add("PopupCloseButton", {0.5f, 0.5f}, popup);
    Frame();
    Pad(ControllerButton::B);
    EXPECT_EQ(clicks["PopupCloseButton"], 1) << "a pop-up closes before the page goes back";
    EXPECT_EQ(clicks["PageBackButton"], 1);
    popup->SetActive(false);
    buttons["PageBackButton"]->Owner().SetActive(false);
    Key(Key::Escape);
    EXPECT_EQ(clicks["PauseButton"], 1) << "nothing to back out of: Escape pauses";
    Pad(ControllerButton::Start);
    EXPECT_EQ(clicks["PauseButton"], 2);
}

TEST_F(FocusTest, SouthWithoutFocusPressesTheDefault) {
    nav.DefaultNames = {"EnterButton"};
    Pad(ControllerButton::A);
    EXPECT_TRUE(clicks.empty());
    Add("EnterButton", {0.5f, 0.1f});
    Frame();
    Pad(ControllerButton::A);
    EXPECT_EQ(clicks["EnterButton"], 1);
    // A count of 2 here would mean that the controller press had left the focus on EnterButton.
    Key(Key::Return);
    EXPECT_EQ(clicks["EnterButton"], 1) << "Enter presses only what is focused";
}

TEST_F(FocusTest, AFocusedSliderTakesLeftAndRight) {
    Slider* s = ui::CreateSlider("Volume", canvas, 0.0f, 10.0f, {0.25f, 0.1f}, {300, 40});
    s->WholeNumbers = true;
    s->SetValue(5.0f);
    Frame();
    nav.SetFocus(&s->Owner());
    nav.Apply(NavCommand::Right);
    EXPECT_EQ(s->Value(), 6.0f);
    nav.Apply(NavCommand::Left);
    nav.Apply(NavCommand::Left);
    EXPECT_EQ(s->Value(), 4.0f);
    EXPECT_EQ(FocusName(), "Volume");
    // E is nearer in height, 108 pixels up against 432 for C, but it lies 960 to the side, so C
    // directly above wins.
    nav.Apply(NavCommand::Up);
    EXPECT_EQ(FocusName(), "C") << "up and down still leave it";
}

TEST_F(FocusTest, TheRingIsDrawnRoundTheFocusedOnTop) {
    const size_t plain = ui.BuildDrawList().Vertices.size();
    Focus("A");
    Frame();
    const UiDrawList& list = ui.BuildDrawList();
    ASSERT_EQ(list.Vertices.size(), plain + 16) << "four bars";
    // The ring comes last in the list, which puts it on top, so its vertices start at index plain;
    // the size assert above guards this range.
    const Box ring = Bounds(list, plain, 16);
    const auto node = ui.NodeOf(buttons["A"]->Owner());
    ASSERT_TRUE(node);
    // Half the button is 100 by 40 and the bars reach 4 further, hence 104 and 44 below.
    const Vec2 c = node->ScreenCenter();
    // A 200x80 button on the 1920x1080 reference screen, at scale 1: the ring just outside it.
    EXPECT_NEAR(ring.MinX, c.x - 104.0f, 1.0f);
    EXPECT_NEAR(ring.MaxX, c.x + 104.0f, 1.0f);
    EXPECT_NEAR(ring.MinY, c.y - 44.0f, 1.0f);
    EXPECT_NEAR(ring.MaxY, c.y + 44.0f, 1.0f);
    buttons["A"]->Owner().SetActive(false);
    Frame();
    // Four below plain, because A's own quad goes along with the ring's 16 vertices.
    EXPECT_EQ(ui.BuildDrawList().Vertices.size(), plain - 4) << "no ring once it is gone";
}

} // namespace

namespace {

// A page (the canvas) whose main action is D, and a full-screen pop-up over it whose first
// choice is Yes (its close button comes first in reading order but is no choice).
class FocusHomeTest : public FocusTest {
protected:
    FocusHomeTest() {
        // This entry sets PopupCloseButton apart from the choices; at height 0.9 it would
        // otherwise come before Yes at 0.4.
        nav.BackNames = {"CloseButton"};
        canvas->AddComponent<FocusHome>()->Main = [this] { return &buttons["D"]->Owner(); };
        popup = ui::CreatePanel("Popup", canvas);
        // Without a Main, this home falls back to the pop-up's first choice.
        popup->AddComponent<FocusHome>();
        Add("PopupCloseButton", {0.9f, 0.9f}, popup);
        Add("Yes", {0.3f, 0.4f}, popup);
        Add("No", {0.7f, 0.4f}, popup);
        popup->SetActive(false);
        Settle();
    }
    // The navigator looks again a few times a second: a tenth of a second of frames.
    void Settle() {
        for (int i = 0; i < 8; ++i)
            Frame();
    }
    GameObject* popup = nullptr;
};

TEST_F(FocusHomeTest, APageOpensOnItsMainActionAndEnterPressesIt) {
    EXPECT_EQ(FocusName(), "D");
    Key(Key::Return);
    EXPECT_EQ(clicks["D"], 1);
}

TEST_F(FocusHomeTest, APopUpTakesTheFocusToItsFirstChoiceAndGivesItBackWhenClosed) {
    Key(Key::Tab);
    ASSERT_EQ(FocusName(), "E") << "the player moved on from the main action";
    popup->SetActive(true);
    Settle();
    EXPECT_EQ(FocusName(), "Yes");
    Key(Key::Return);
    EXPECT_EQ(clicks["Yes"], 1);
    EXPECT_EQ(clicks["E"], 0) << "the covered button takes no Enter";
    popup->SetActive(false);
    Settle();
    // E and not D: the focus held before the pop-up is remembered, rather than Main being asked
    // again.
    EXPECT_EQ(FocusName(), "E") << "back where it was";
}

TEST_F(FocusHomeTest, AHiddenOrCoveredFocusMovesAtOnceBeforeAKeyActs) {
    Focus("A");
    buttons["A"]->Owner().SetActive(false);
    Key(Key::Return); // in the same frame as the hide: nothing pressed on the way
    EXPECT_EQ(FocusName(), "D");
    EXPECT_EQ(clicks["A"] + clicks["D"], 0);
    // A button covered by something drawn over it (not a pop-up with a home) gives it up too.
    GameObject* shade = ui::CreatePanel("Shade", canvas);
    // Shade has no FocusHome and covers the whole page, D included, so no target is left to take
    // the focus.
    Settle();
    EXPECT_EQ(FocusName(), "-");
    Key(Key::Return);
    EXPECT_EQ(clicks["D"], 0);
    shade->SetActive(false);
    Settle();
    EXPECT_EQ(FocusName(), "D") << "and back once uncovered";
}

TEST_F(FocusHomeTest, NamesKeptForLastComeLastInTabOrder) {
    nav.TabLastNames = {"A"};
    nav.SetFocus(nullptr);
    // With the page's home still enabled, the focus would return to D and the Tabs would start
    // from there.
    canvas->GetComponent<FocusHome>()->SetEnabled(false);
    std::string seen;
    for (int i = 0; i < 5; ++i) {
        Key(Key::Tab);
        seen += FocusName();
    }
    EXPECT_EQ(seen, "BCDEA");
}

} // namespace
