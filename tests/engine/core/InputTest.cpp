// SPDX-License-Identifier: GPL-3.0-or-later
// Touch pointers: which finger is the primary pointer, and what game code reads of each finger
// during a frame.
#include "engine/core/Input.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {

// What a component sees in its frame update.
class Probe : public Component {
public:
    // Filled during Update, so a test can look at what the frame saw after Step has returned.
    std::vector<PointerState> Pointers;
    bool PrimaryDown = false, PrimaryUp = false;
    float MouseX = 0.0f;
    void Update() override {
        Pointers = Input::Pointers();
        PrimaryDown = Input::GetMouseButtonDown(0);
        PrimaryUp = Input::GetMouseButtonUp(0);
        MouseX = Input::GetAxis("Mouse X");
    }
    // Keeps the order in which Input lists the pointers, so comparing the result checks the order
    // as well as the ids.
    std::vector<int64_t> Fingers() const {
        std::vector<int64_t> out;
        for (const PointerState& p : Pointers)
            out.push_back(p.FingerId);
        return out;
    }
};

class TouchInput : public testing::Test {
protected:
    // Runs after the members are built, so the engine already exists when the probe's object is
    // created.
    TouchInput() { probe = GameObject::Create("probe")->AddComponent<Probe>(); }
    void Frame() { engine.Step(1.0 / 60.0); }
    Engine engine;
    Probe* probe = nullptr;
};

TEST_F(TouchInput, TheFirstFingerDrivesThePrimaryPointerUntilItLifts) {
    // Both fingers land before the same frame; the order of these two calls makes 5 the primary
    // one.
    Input::SetTouch(5, true, {100.0f, 100.0f});
    Input::SetTouch(6, true, {300.0f, 100.0f});
    Frame();
    EXPECT_TRUE(probe->PrimaryDown);
    Input::SetTouch(5, true, {110.0f, 90.0f});
    Input::SetTouch(6, true, {350.0f, 100.0f});
    Frame();
    EXPECT_EQ(Input::MousePosition(), Vec2(110.0f, 90.0f));
    // Finger 5 moved from x 100 to 110, and 10 pixels read as 1.0 on the axis. Had finger 6's 50
    // pixels been added, this would be 6.0.
    EXPECT_FLOAT_EQ(probe->MouseX, 1.0f) << "the first finger's movement only";
    EXPECT_EQ(probe->Fingers(), (std::vector<int64_t>{5, 6}));
    EXPECT_EQ(probe->Pointers[0].Id, Input::kPrimaryPointer);
    // Delta is the movement since the previous frame: 350 - 300 = 50 across, and nothing in
    // height.
    EXPECT_EQ(probe->Pointers[1].Delta, Vec2(50.0f, 0.0f));

    // The second finger does not take over when the first lifts; a new finger does.
    Input::SetTouch(5, false, {110.0f, 90.0f});
    Frame();
    EXPECT_TRUE(probe->PrimaryUp);
    // A frame with finger 6 alone on the screen. Had it been promoted here, the position checked
    // below would be its 400, not the 500 of finger 8.
    Frame();
    Input::SetTouch(6, true, {400.0f, 100.0f});
    Input::SetTouch(8, true, {500.0f, 500.0f});
    Frame();
    EXPECT_TRUE(probe->PrimaryDown);
    EXPECT_EQ(Input::MousePosition(), Vec2(500.0f, 500.0f));
    // The primary finger leads the list even though 8 came down after 6.
    EXPECT_EQ(probe->Fingers(), (std::vector<int64_t>{8, 6}));
}

TEST_F(TouchInput, AFingerIsPressedHeldAndReleasedOnceEachAndBeyondTheTenthIgnored) {
    // The bound is inclusive, so this sends one touch more than Input keeps; the size check below
    // shows that the extra one is dropped.
    for (int64_t f = 0; f <= Input::kMaxTouches; ++f)
        Input::SetTouch(f, true, {10.0f * f, 0.0f});
    Frame();
    ASSERT_EQ(probe->Pointers.size(), static_cast<size_t>(Input::kMaxTouches));
    for (const PointerState& p : probe->Pointers)
        EXPECT_TRUE(p.Down && p.Held && !p.Up) << p.FingerId;
    // No touch is reported before this frame: a finger that goes unmentioned stays held, and its
    // Down lasts a single frame.
    Frame();
    for (const PointerState& p : probe->Pointers)
        EXPECT_TRUE(!p.Down && p.Held && !p.Up) << p.FingerId;
    Input::ReleaseAll(); // as when the window loses focus
    Frame();
    // Released fingers stay in the list for one more frame so that game code can read their Up;
    // the list is empty in the frame after.
    ASSERT_EQ(probe->Pointers.size(), static_cast<size_t>(Input::kMaxTouches));
    for (const PointerState& p : probe->Pointers)
        EXPECT_TRUE(p.Up && !p.Held) << p.FingerId;
    Frame();
    EXPECT_TRUE(probe->Pointers.empty());
}

} // namespace

namespace {

// What game code reads of a key and the mouse button in the frame after the input came in.
class Edges : public Component {
public:
    bool KeyDown = false, KeyUp = false, KeyHeld = false, MouseDown = false, MouseUp = false;
    void Update() override {
        KeyDown = Input::GetKeyDown(Key::Q);
        KeyUp = Input::GetKeyUp(Key::Q);
        KeyHeld = Input::GetKey(Key::Q);
        MouseDown = Input::GetMouseButtonDown(0);
        MouseUp = Input::GetMouseButtonUp(0);
    }
};

// Down and Up are not exclusive: a press and a release between two frames must both show in the
// next one.
struct EdgeCase {
    const char* Name;
    std::vector<bool> Presses; // the states set between two frames, in order
    bool Down, Up, Held;
};

class EdgeTest : public testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeTest, EveryPressAndReleaseBetweenTwoFramesIsSeen) {
    Engine engine;
    auto* edges = GameObject::Create("edges")->AddComponent<Edges>();
    // No frame runs between these states, so one Step has to report them all. Key and button get
    // the same sequence, which lets one row of expectations serve both.
    for (bool down : GetParam().Presses) {
        Input::SetKey(Key::Q, down);
        Input::SetMouseButton(0, down);
    }
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(edges->KeyDown, GetParam().Down);
    EXPECT_EQ(edges->KeyUp, GetParam().Up);
    // Held follows the last state set: {true, false} gives Down and Up but not Held.
    EXPECT_EQ(edges->KeyHeld, GetParam().Held);
    EXPECT_EQ(edges->MouseDown, GetParam().Down);
    EXPECT_EQ(edges->MouseUp, GetParam().Up);
    engine.Step(1.0 / 60.0);
    EXPECT_FALSE(edges->KeyDown) << "seen once";
    EXPECT_FALSE(edges->MouseDown);
    Input::ReleaseAll();
}

// Name becomes the end of the generated test name, so it must be unique among the rows and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Frames, EdgeTest,
                         testing::Values(EdgeCase{"Press", {true}, true, false, true},
                                         EdgeCase{
                                             "PressAndRelease", {true, false}, true, true, false},
                                         EdgeCase{"Nothing", {}, false, false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
