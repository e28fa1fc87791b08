// SPDX-License-Identifier: GPL-3.0-or-later
// A game controller plays a level's first steps through SDL's own event path: a virtual joystick
// with the standard controller layout is plugged in, walks the driver with its left stick, gets
// in and starts the engine with south, drives on the right trigger, shifts with the shoulders,
// pauses with start and resumes with east; unplugged, it lets go of everything it held.
#include "engine/core/Input.h"
#include "engine/render/Window.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "scenes/GamePlayScene.h"
#include "tests/support/GameHarness.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using hh::test::GameHarness;

class ControllerPlay : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The hidden window never has focus; SDL drops controller input without it otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        hh::WindowConfig c;
        c.Width = 320;
        c.Height = 180;
        c.Hidden = true;
        c.Offscreen = true;
        window_ = hh::Window::Open(c);
        ASSERT_TRUE(window_);
        if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER))
            GTEST_SKIP() << "SDL has no controller support here";
        Plug();
    }
    void TearDown() override {
        if (device_ >= 0)
            SDL_JoystickDetachVirtual(device_);
    }
    void Plug() {
        // The standard layout: six axes and SDL's fifteen controller buttons in its own order.
        device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                            SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(device_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        Frame();
    }
    void Unplug() {
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(device_);
        device_ = -1;
        Frame();
    }
    // One frame as the program runs it: the window's events, then the engine.
    void Frame(double dt = GameHarness::kFrame) {
        SDL_JoystickUpdate();
        window_->PollEvents(game.GetEngine());
        game.Step(dt);
    }
    void Frames(double seconds) {
        for (double t = 0.0; t < seconds; t += GameHarness::kFrame)
            Frame();
    }
    void Axis(SDL_GameControllerAxis a, float value) {
        SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(value * 32767.0f));
        Frame();
    }
    // Down for a frame, then up for a frame.
    void Tap(SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(joystick_, b, 1);
        Frame();
        SDL_JoystickSetVirtualButton(joystick_, b, 0);
        Frame();
    }
    void Play() {
        game.Load("LoadingKVZ");
        Frame();
        ASSERT_TRUE(SelectLevelForPlay({LevelMode::Parking, 1}));
        game.GetEngine().LoadScene("GamePlayKVZ");
        Frame();
        Frame();
        ASSERT_NE(LevelHandlerKVZ::Instance.Get(), nullptr);
    }
    hh::GameObject& Driver() { return *LevelHandlerKVZ::Instance->FirstPersonCharacter.Get(); }
    hh::VehicleController& Tractor() {
        return *GamePlayKVZ::Instance->Owner().GetComponent<hh::VehicleController>();
    }

    GameHarness game;
    std::unique_ptr<hh::Window> window_;
    int device_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(ControllerPlay, WalksGetsInDrivesShiftsAndPauses) {
    ASSERT_TRUE(hh::Input::HasController()) << "plugging in is seen";
    Play();
    // On foot: the left stick walks forward, the right stick turns.
    hh::Transform& body = Driver().GetTransform();
    const hh::Vec3 from = body.Position();
    const hh::Vec3 facing = body.Forward();
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f); // pushed up
    Frames(1.0);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
    const hh::Vec3 walked = body.Position() - from;
    EXPECT_GT(glm::dot(walked, facing), 2.0f) << "a second of walking forward";
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 1.0f);
    Frames(0.5);
    Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.0f);
    EXPECT_LT(glm::dot(body.Forward(), facing), 0.9f) << "the right stick turned him";

    // At the tractor the get-in button shows; south presses it, then starts the engine.
    hh::GameObject* zone = game.Find("GetInZone");
    ASSERT_NE(zone, nullptr);
    body.SetPosition(zone->GetTransform().Position());
    Frames(0.2);
    hh::GameObject* enter = game.Find("EnterButton");
    ASSERT_NE(enter, nullptr);
    ASSERT_TRUE(enter->ActiveInHierarchy()) << "the get-in zone offers Enter";
    Tap(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(Driver().ActiveSelf()) << "south got in";
    ASSERT_FALSE(Tractor().IsEngineRunning());
    Tap(SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(Tractor().IsEngineRunning()) << "south started the engine";

    // The right trigger drives; the left stick steers.
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -1.0f);
    Frames(2.0);
    EXPECT_GT(Tractor().SpeedKmh(), 3.0f);
    EXPECT_LT(Tractor().SteerInput(), -0.5f);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.0f);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.0f);

    // The shoulders shift, one step a press.
    const hh::GearDirection before = Tractor().Direction();
    Tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    EXPECT_NE(Tractor().Direction(), before);
    Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    EXPECT_EQ(Tractor().Direction(), before);

    // Start pauses; east backs out of the pause panel.
    PlayUIKVZ& hud = *PlayUIKVZ::Instance.Get();
    Tap(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(hud.PausePanel->ActiveInHierarchy());
    EXPECT_EQ(hh::Time::TimeScale(), 0.0);
    // The pause panel's buttons take presses once the ad notice over them has gone.
    hh::FocusNavigator& nav = *hh::FocusNavigator::TryCurrent();
    for (double t = 0.0; t < 10.0 && !nav.FindReachable({"ResumeButton"}); t += GameHarness::kFrame)
        Frame();
    Tap(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(hud.PausePanel->ActiveInHierarchy());
    EXPECT_EQ(hh::Time::TimeScale(), 1.0);
}

TEST_F(ControllerPlay, UnpluggedMidPressItLetsGoAndPlugsInAgain) {
    Play();
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 1);
    Frame();
    EXPECT_GT(hh::Input::GetControllerAxis(hh::ControllerAxis::TriggerRight), 0.9f);
    Unplug();
    EXPECT_FALSE(hh::Input::HasController());
    EXPECT_EQ(hh::Input::GetControllerAxis(hh::ControllerAxis::TriggerRight), 0.0f);
    EXPECT_FALSE(hh::Input::GetControllerButton(hh::ControllerButton::A));
    Plug();
    EXPECT_TRUE(hh::Input::HasController()) << "a controller plugged in mid-game is taken";
}

} // namespace
