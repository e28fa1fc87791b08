// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiFixture.h"

#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiScript.h"

#include <string>
#include <vector>

using namespace hh;
using hh::test::UiFixture;

namespace {

constexpr Vec2 kCentre{960.0f, 540.0f};

// Two buttons over the screen's centre: Front is drawn later, so it is on top.
class Overlap : public UiFixture {
protected:
    Overlap() {
        back = ui::CreateButton("Back", canvas, "", {0.5f, 0.5f}, {400.0f, 200.0f});
        front = ui::CreateButton("Front", canvas, "Go", {0.5f, 0.5f}, {200.0f, 100.0f});
        back->OnClick.AddListener([this] { journal.push_back("back"); });
        front->OnClick.AddListener([this] { journal.push_back("front"); });
    }
    Button* back = nullptr;
    Button* front = nullptr;
    std::vector<std::string> journal;
};

TEST_F(Overlap, AClickReachesOnlyTheTopMostButton) {
    ClickAt(kCentre);
    EXPECT_EQ(journal, std::vector<std::string>{"front"});
    ClickAt({960.0f - 150.0f, 540.0f}); // outside Front, inside Back
    EXPECT_EQ(journal, (std::vector<std::string>{"front", "back"}));
    ClickAt({10.0f, 10.0f}); // over nothing
    EXPECT_EQ(journal.size(), 2u);
}

struct FrontState {
    const char* Name;
    void (*Apply)(Button& front);
    const char* Expected; // who hears the click at the centre
};
class OverlapStates : public Overlap, public testing::WithParamInterface<FrontState> {};

TEST_P(OverlapStates, DecideWhoTakesTheClick) {
    GetParam().Apply(*front);
    ClickAt(kCentre);
    const std::string expected = GetParam().Expected;
    EXPECT_EQ(journal,
              expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
}
INSTANTIATE_TEST_SUITE_P(
    Table, OverlapStates,
    testing::Values(
        // Not interactable: it still stops the press, nothing beneath sees it.
        FrontState{"NotInteractable", [](Button& b) { b.Interactable = false; }, ""},
        // A disabled button component with its image still showing blocks too.
        FrontState{"ButtonDisabled", [](Button& b) { b.SetEnabled(false); }, ""},
        // Gone from view: inactive, image disabled, or popped down to zero scale.
        FrontState{"Inactive", [](Button& b) { b.Owner().SetActive(false); }, "back"},
        FrontState{"ImageDisabled",
                   [](Button& b) { b.Owner().GetComponent<Image>()->SetEnabled(false); }, "back"},
        FrontState{"ZeroScale",
                   [](Button& b) { b.Owner().GetTransform().SetLocalScale(Vec3(0.0f)); }, "back"},
        // A label that catches the pointer passes the press up to its button.
        FrontState{
            "LabelCatches",
            [](Button& b) {
                b.Owner().GetTransform().Find("Text")->Owner().GetComponent<Text>()->RaycastTarget =
                    true;
            },
            "front"}),
    [](const testing::TestParamInfo<FrontState>& info) { return info.param.Name; });

TEST_F(Overlap, AClickNeedsPressAndReleaseOverTheSameButton) {
    PressAt(kCentre);
    EXPECT_TRUE(front->IsPressed());
    MoveTo({10.0f, 10.0f});
    Release();
    EXPECT_FALSE(front->IsPressed());
    PressAt({10.0f, 10.0f});
    MoveTo(kCentre);
    Release();
    EXPECT_TRUE(journal.empty());
}

TEST_F(Overlap, AMousePressAndReleaseWithinOneFrameIsStillAClick) {
    // A quick click or a touchpad tap: both edges reach the input between two frames.
    Input::SetMousePosition(kCentre);
    Input::SetMouseButton(0, true);
    Input::SetMouseButton(0, false);
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"front"}));
    EXPECT_FALSE(front->IsPressed());
    Frame();
    EXPECT_EQ(journal.size(), 1u) << "one click, not two";
}

TEST_F(Overlap, TheTintShowsPressedAndDisabledStates) {
    Image* image = front->Owner().GetComponent<Image>();
    PressAt(kCentre);
    EXPECT_EQ(image->Tint, front->Colors.Pressed);
    Release();
    EXPECT_EQ(image->Tint, front->Colors.Normal);
    front->Interactable = false;
    const UiDrawList& list = ui.BuildDrawList();
    // Back's quad, then Front's: Front is drawn in its disabled colour.
    ASSERT_GE(list.Vertices.size(), 8u);
    EXPECT_EQ(list.Vertices[4].Color, front->Colors.Disabled);
}

// A component that only wants presses and releases, as a horn button does.
class Recorder : public Component, public PointerHandler {
public:
    std::vector<std::string> Events;
    void OnPointerDown(const PointerEvent&) override { Events.push_back("down"); }
    void OnPointerUp(const PointerEvent&) override { Events.push_back("up"); }
    void OnPointerClick(const PointerEvent&) override { Events.push_back("click"); }
    void OnDrag(const PointerEvent&) override { Events.push_back("drag"); }
};

TEST_F(UiFixture, APointerHandlerHearsTheHoldAndItsReleaseWhereverItEnds) {
    Image* horn = ui::CreateImage("Horn", canvas, {0.5f, 0.5f}, {100.0f, 100.0f});
    Recorder* r = horn->Owner().AddComponent<Recorder>();
    PressAt(kCentre);
    Frame();
    Frame();
    MoveTo({5.0f, 5.0f});
    Release();
    EXPECT_EQ(r->Events, (std::vector<std::string>{"down", "drag", "up"}));
}

TEST_F(Overlap, ScriptHelpersPressLikeAPlayerOrSayWhyNot) {
    EXPECT_EQ(ClickElement(front->Owner()), "");
    EXPECT_EQ(journal, std::vector<std::string>{"front"});
    // A press on the label goes to its button.
    GameObject& label = front->Owner().GetTransform().Find("Text")->Owner();
    EXPECT_EQ(ClickElement(label), "");
    EXPECT_EQ(journal.size(), 2u);

    front->Interactable = false;
    EXPECT_EQ(ClickElement(front->Owner()), "'Canvas/Front' is not interactable");
    back->Owner().SetActive(false);
    EXPECT_EQ(ClickElement(back->Owner()), "'Canvas/Back' is inactive");
    EXPECT_EQ(ClickElement(*canvas), "'Canvas' has no enabled button or other pointer handler");
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(UiFixture, ScriptDownAndUpReachAHeldControlAndUpNeverSticks) {
    Image* horn = ui::CreateImage("Horn", canvas, {0.5f, 0.5f}, {100.0f, 100.0f});
    Recorder* r = horn->Owner().AddComponent<Recorder>();
    EXPECT_EQ(PointerDownOn(horn->Owner()), "");
    EXPECT_EQ(PointerUpOn(horn->Owner()), "");
    EXPECT_EQ(r->Events, (std::vector<std::string>{"down", "up"}));
}

} // namespace

namespace {

// Two fingers on two controls, as a player holds the gas and steers.
class TwoFingers : public UiFixture {
protected:
    TwoFingers() {
        left = ui::CreateButton("Left", canvas, "", {0.25f, 0.5f}, {200.0f, 200.0f});
        right = ui::CreateImage("Right", canvas, {0.75f, 0.5f}, {200.0f, 200.0f})
                    ->Owner()
                    .AddComponent<Recorder>();
        held = ui::CreateImage("Held", canvas, {0.5f, 0.2f}, {200.0f, 200.0f})
                   ->Owner()
                   .AddComponent<Recorder>();
        left->OnClick.AddListener([this] { ++clicks; });
    }
    static constexpr Vec2 kLeft{480.0f, 540.0f}, kRight{1440.0f, 540.0f}, kHeld{960.0f, 864.0f};
    Button* left = nullptr;
    Recorder* right = nullptr;
    Recorder* held = nullptr;
    int clicks = 0;
};

TEST_F(TwoFingers, EachFingerHoldsItsOwnControlAndLiftingOneReleasesOnlyThat) {
    Finger(7, true, kLeft);  // the first finger: the primary pointer
    Finger(9, true, kRight); // a second finger, while the first stays down
    Finger(9, true, kRight + Vec2(30.0f, 0.0f));
    EXPECT_TRUE(left->IsPressed());
    EXPECT_EQ(right->Events, (std::vector<std::string>{"down", "drag"}));
    EXPECT_EQ(ui.PressedObject(), &left->Owner())
        << "the primary pointer's press is the first finger's";

    Finger(9, false, kRight + Vec2(30.0f, 0.0f));
    EXPECT_TRUE(left->IsPressed()) << "the other finger still holds it";
    EXPECT_EQ(right->Events, (std::vector<std::string>{"down", "drag", "up", "click"}));
    EXPECT_EQ(clicks, 0);
    Finger(7, false, kLeft);
    EXPECT_FALSE(left->IsPressed());
    EXPECT_EQ(clicks, 1);
}

TEST_F(TwoFingers, ADragOrReleaseReachesOnlyTheElementItsOwnFingerPressed) {
    Finger(1, true, kHeld);
    Finger(2, true, kRight);
    // Finger 2 slides over finger 1's element and lifts there: none of it reaches that element.
    for (Vec2 at : {kRight, Vec2(1200.0f, 700.0f), kHeld})
        Finger(2, true, at);
    Finger(2, false, kHeld);
    EXPECT_EQ(held->Events, std::vector<std::string>{"down"});
    EXPECT_EQ(right->Events, (std::vector<std::string>{"down", "drag", "drag", "up"}));
    EXPECT_EQ(ui.PressedObject(), &held->Owner());
    Finger(1, true, kHeld + Vec2(0.0f, 40.0f));
    EXPECT_EQ(held->Events, (std::vector<std::string>{"down", "drag"}));
}

TEST_F(TwoFingers, AButtonStaysPressedWhileAnyFingerHoldsIt) {
    Finger(1, true, kLeft);
    Finger(2, true, kLeft + Vec2(50.0f, 0.0f));
    Finger(1, false, kLeft);
    EXPECT_TRUE(left->IsPressed());
    EXPECT_EQ(clicks, 1);
    Finger(2, false, kLeft);
    EXPECT_FALSE(left->IsPressed());
    EXPECT_EQ(clicks, 2);
}

TEST_F(TwoFingers, ATapBetweenTwoFramesIsAPressAndAClick) {
    Finger(1, true, kHeld); // the primary finger stays on its element
    Input::SetTouch(2, true, kLeft);
    Input::SetTouch(2, false, kLeft);
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(left->IsPressed());
    // Lifted and put down elsewhere between two frames: the old press ends, the new one holds.
    Finger(2, true, kRight);
    Input::SetTouch(2, false, kRight);
    Input::SetTouch(2, true, kLeft);
    Frame();
    EXPECT_EQ(right->Events, (std::vector<std::string>{"down", "up"}));
    EXPECT_TRUE(left->IsPressed());
}

} // namespace
