// SPDX-License-Identifier: GPL-3.0-or-later
// SDL events reach the engine's input: keys by scancode, mouse buttons and position, the first
// touch as the primary pointer and every other finger as its own, controller axes and buttons, and
// a close request as quit.
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace hh;

namespace {

// Each test queues SDL events and then calls PollEvents, which drains them into the static Input
// state that the assertions read. Nothing shows in Input until that poll.
class WindowInputTest : public testing::Test {
protected:
    void SetUp() override {
        // SDL chooses its video driver when video starts, so this has to come before the window
        // opens. The last argument replaces a value already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowConfig c;
        // Touch positions arrive as fractions of the window, so the pixel values expected in the
        // finger tests follow from this 200 x 100 size.
        c.Width = 200;
        c.Height = 100;
        c.Hidden = true;
        c.Offscreen = true;
        window_ = Window::Open(c);
        // A fatal failure in SetUp keeps the test body from running, so the tests use window_
        // without checking it again.
        ASSERT_TRUE(window_);
    }
    // SDL copies the event into its queue, so the address of a by-value parameter is enough and
    // callers may change and push the same event again.
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    // Only the scancode is filled in and the layout-dependent key symbol stays zero, so a mapping
    // that went by symbol would fail these tests.
    void Key(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        Push(e);
    }
    // Members are destroyed in reverse order, so the window goes before the engine.
    Engine engine_;
    std::unique_ptr<Window> window_;
};

} // namespace

TEST_F(WindowInputTest, KeysByScancode) {
    struct Case {
        SDL_Scancode Sc;
        // The qualifier is needed: inside a fixture test, plain Key finds the helper method, not
        // the enum.
        hh::Key K;
    } cases[] = {{SDL_SCANCODE_W, hh::Key::W},
                 {SDL_SCANCODE_A, hh::Key::A},
                 {SDL_SCANCODE_Z, hh::Key::Z},
                 {SDL_SCANCODE_0, hh::Key::Num0},
                 {SDL_SCANCODE_9, hh::Key::Num9},
                 {SDL_SCANCODE_RETURN, hh::Key::Return},
                 {SDL_SCANCODE_KP_ENTER, hh::Key::Return},
                 {SDL_SCANCODE_ESCAPE, hh::Key::Escape},
                 {SDL_SCANCODE_LEFT, hh::Key::Left},
                 {SDL_SCANCODE_F12, hh::Key::F12},
                 {SDL_SCANCODE_LSHIFT, hh::Key::LeftShift}};
    // Every key is released before the next row is tried. Two rows map to Return, and a press left
    // over from the first would hide a broken keypad Enter.
    for (const Case& c : cases) {
        Key(c.Sc, true);
        window_->PollEvents(engine_);
        EXPECT_TRUE(Input::GetKey(c.K)) << SDL_GetScancodeName(c.Sc);
        Key(c.Sc, false);
        window_->PollEvents(engine_);
        EXPECT_FALSE(Input::GetKey(c.K)) << SDL_GetScancodeName(c.Sc);
    }
}

TEST_F(WindowInputTest, MouseAndFirstTouchAreThePrimaryPointer) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 40;
    Push(e);
    window_->PollEvents(engine_);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vec2(30, 40));
    // Only the type changes; button and position carry over from the press.
    e.type = SDL_MOUSEBUTTONUP;
    Push(e);
    window_->PollEvents(engine_);
    EXPECT_FALSE(Input::GetMouseButton(0));

    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    // Zero is a real finger id here and must not be taken to mean "no finger".
    f.tfinger.fingerId = 0;
    // Half of 200 and a quarter of 100 give the expected pixel position (100, 25).
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    Push(f);
    window_->PollEvents(engine_);
    EXPECT_TRUE(Input::GetMouseButton(0)) << "a touch presses the primary pointer";
    EXPECT_EQ(Input::MousePosition(), Vec2(100, 25)) << "at window pixels";
    f.type = SDL_FINGERUP;
    Push(f);
    window_->PollEvents(engine_);
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(WindowInputTest, EveryOtherFingerIsItsOwnPointer) {
    auto finger = [this](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event f{};
        f.type = type;
        f.tfinger.fingerId = id;
        f.tfinger.x = x;
        f.tfinger.y = y;
        Push(f);
    };
    // Returns a copy of the pointer as it was at the last poll, or nothing if finger 42 is not
    // listed, so it has to be called again after each poll.
    auto second = [] {
        for (const PointerState& p : Input::Pointers()) {
            if (p.FingerId == 42)
                return std::optional<PointerState>(p);
        }
        return std::optional<PointerState>();
    };
    // Order decides the roles: finger 3 lands first and becomes the primary pointer at (20, 10),
    // so 42 gets a pointer of its own. All three events are handled in one poll, and the motion
    // wins over the touch-down: 0.75 of 200 is 150.
    finger(SDL_FINGERDOWN, 3, 0.1f, 0.1f);
    finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f);
    finger(SDL_FINGERMOTION, 42, 0.75f, 0.5f);
    window_->PollEvents(engine_);
    EXPECT_EQ(Input::MousePosition(), Vec2(20, 10)) << "the second finger leaves the primary alone";
    ASSERT_TRUE(second());
    EXPECT_NE(second()->Id, Input::kPrimaryPointer);
    EXPECT_TRUE(second()->Held);
    EXPECT_EQ(second()->Position, Vec2(150, 50));

    finger(SDL_FINGERUP, 3, 0.1f, 0.1f);
    window_->PollEvents(engine_);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(second() && second()->Held) << "lifting the first finger keeps the second";
    finger(SDL_FINGERUP, 42, 0.75f, 0.5f);
    window_->PollEvents(engine_);
    // The lifted finger must still be listed after the poll that releases it, with Held false,
    // since this line reads it through the optional.
    EXPECT_FALSE(second()->Held);
}

TEST_F(WindowInputTest, ControllerAxesAreNormalised) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // SDL's axis range is lopsided, from -32768 to 32767, and both ends must come out as exactly
    // -1 and 1. Dividing everything by 32768 would leave this end at about 0.99997, which
    // EXPECT_FLOAT_EQ rejects.
    e.caxis.value = 32767;
    Push(e);
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    e.caxis.value = -32768;
    Push(e);
    SDL_Event b{};
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Push(b);
    window_->PollEvents(engine_);
    EXPECT_FLOAT_EQ(Input::GetControllerAxis(ControllerAxis::LeftX), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetControllerAxis(ControllerAxis::LeftY), -1.0f);
    EXPECT_TRUE(Input::GetControllerButton(ControllerButton::A));
}

TEST_F(WindowInputTest, CloseRequestAsksTheEngineToQuit) {
    // Shows that the flag starts clear, so the quit seen below comes from the event.
    EXPECT_FALSE(engine_.QuitRequested());
    SDL_Event e{};
    e.type = SDL_QUIT;
    Push(e);
    window_->PollEvents(engine_);
    EXPECT_TRUE(engine_.QuitRequested());
}

TEST_F(WindowInputTest, LosingFocusReleasesHeldKeys) {
    Key(SDL_SCANCODE_W, true);
    window_->PollEvents(engine_);
    // Fatal, because the check at the end would prove nothing if the key had never gone down. No
    // key-up event is sent, so the focus loss alone has to release it.
    ASSERT_TRUE(Input::GetKey(hh::Key::W));
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(e);
    window_->PollEvents(engine_);
    EXPECT_FALSE(Input::GetKey(hh::Key::W)) << "no key stays stuck down while away";
}
