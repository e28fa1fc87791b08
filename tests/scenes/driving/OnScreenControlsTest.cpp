// SPDX-License-Identifier: GPL-3.0-or-later
// The driving HUD's on-screen controls and the on-foot stick and look, in the real "GamePlayKVZ"
// scene, with the pointer (or several fingers at once) fed to the input layer and routed by the UI
// system as a player's fingers or mouse would be, on the virtual clock.
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/sound/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/GearSelector.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/DriverInput.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/TouchStickKVZ.h"
#include "scenes/GamePlayScene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using hh::Input;
using hh::Vec2;
using hh::Vec3;
using hh::test::GameHarness;

class OnScreenControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.Load("LoadingKVZ");
        game.Step();
        ASSERT_TRUE(SelectLevelForPlay({LevelMode::Hill, 1}, 0, 0));
        game.GetEngine().LoadScene("GamePlayKVZ");
        game.Step();
        game.Step();
    }
    void TearDown() override { Input::ReleaseAll(); }

    // Gets in by the Enter button (shown as the zone by the tractor would) and starts the engine.
    void Drive() {
        game.Find("FPCanvas/EnterButton")->SetActive(true);
        Press("FPCanvas/EnterButton");
        Press("TractorCanvas/StartEngineButton");
    }
    void Press(const std::string& path) {
        ASSERT_TRUE(game.Find(path)->GetComponent<hh::Button>()->Press()) << path;
        game.Step();
    }
    Vec2 Centre(const std::string& path) {
        hh::GameObject* o = game.Find(path);
        EXPECT_NE(o, nullptr) << path;
        auto node = o ? hh::UiSystem::Current().NodeOf(*o) : std::nullopt;
        EXPECT_TRUE(node.has_value()) << path << " is not on screen";
        return node ? node->ScreenCenter() : Vec2(-1.0f);
    }
    void Down(Vec2 at) {
        Input::SetMousePosition(at);
        Input::SetMouseButton(0, true);
        game.Step();
    }
    // Moves the held pointer there in `steps` frames, as a finger slides.
    void DragTo(Vec2 to, int steps = 6) {
        const Vec2 from = Input::MousePosition();
        for (int i = 1; i <= steps; ++i) {
            Input::SetMousePosition(from + (to - from) * (static_cast<float>(i) / steps));
            game.Step();
        }
        // A look turns the driver at the next fixed step, with his walking.
        game.Step(hh::Engine::kFixedStep);
    }
    void Up() {
        Input::SetMouseButton(0, false);
        game.Step();
    }

    // Fingers by id: the first one down is the primary pointer, the others pointers of their own.
    void Touch(int64_t finger, Vec2 at) {
        fingers_[finger] = at;
        Input::SetTouch(finger, true, at);
        game.Step();
    }
    void Slide(int64_t finger, Vec2 to, int steps = 6) {
        const Vec2 from = fingers_[finger];
        for (int i = 1; i <= steps; ++i)
            Touch(finger, from + (to - from) * (static_cast<float>(i) / steps));
        // A look turns the driver at the next fixed step, with his walking.
        game.Step(hh::Engine::kFixedStep);
    }
    void Lift(int64_t finger) {
        Input::SetTouch(finger, false, fingers_[finger]);
        game.Step();
    }

    hh::VehicleController& Vehicle() {
        return *GamePlayKVZ::Instance->Owner().GetComponent<hh::VehicleController>();
    }
    // What the on-screen controls write: the active tractor's driving controls.
    DriverInput& Controls() { return *GamePlayKVZ::Instance->Owner().GetComponent<DriverInput>(); }
    hh::Transform& Driver() {
        return LevelHandlerKVZ::Instance->FirstPersonCharacter->GetTransform();
    }
    float Yaw(const hh::Transform& t) {
        const Vec3 f = t.Forward();
        return std::atan2(f.x, f.z) * 57.29578f;
    }
    // The on-foot camera's tilt, negative up.
    float Pitch() {
        return Turned(
            0.0f, game.Find("FirstPersonCharacter/FPCamera")->GetTransform().LocalEulerAngles().x);
    }
    // Signed smallest difference in degrees.
    static float Turned(float from, float to) {
        float d = to - from;
        return d - 360.0f * std::round(d / 360.0f);
    }

    GameHarness game;
    std::map<int64_t, Vec2> fingers_;
};

TEST_F(OnScreenControlsTest, HoldingTheThrottleButtonDrivesForwardAndTheReadoutFollows) {
    Drive();
    const Vec3 start = GamePlayKVZ::Instance->GetTransform().Position();
    const Vec3 forward = GamePlayKVZ::Instance->GetTransform().Forward();
    Down(Centre("TractorCanvas/PlayPanel/ThrottleButton"));
    game.Advance(4.0);
    EXPECT_TRUE(Controls().OnScreen.Throttle);
    EXPECT_GT(Vehicle().ThrottleInput(), 0.9f);
    const float kmh = Vehicle().SpeedKmh();
    EXPECT_GT(kmh, 8.0f);
    EXPECT_GT(glm::dot(GamePlayKVZ::Instance->GetTransform().Position() - start, forward), 5.0f);
    EXPECT_EQ(game.Find("TractorCanvas/PlayPanel/SpeedText")->GetComponent<hh::Text>()->GetText(),
              std::to_string(static_cast<int>(std::lround(kmh))));
    EXPECT_EQ(game.Find("TractorCanvas/PlayPanel/GearText")
                  ->GetComponent<hh::Text>()
                  ->GetText()
                  .substr(0, 1),
              "D");
    // Released off the button: the press still ends.
    DragTo({10, 10}, 2);
    Up();
    EXPECT_FALSE(Controls().OnScreen.Throttle);
}

TEST_F(OnScreenControlsTest, TheHornSoundsWhileItsButtonIsHeld) {
    Drive();
    const hh::AudioSource* horn =
        game.Find("TractorCanvas/PlayPanel/HornButton")->GetComponent<hh::AudioSource>();
    ASSERT_NE(horn, nullptr);
    EXPECT_FALSE(horn->IsPlaying());
    Down(Centre("TractorCanvas/PlayPanel/HornButton"));
    game.Advance(0.5);
    EXPECT_TRUE(horn->IsPlaying());
    Up();
    EXPECT_FALSE(horn->IsPlaying());
}

struct TurnCase {
    const char* Button;
    float Sign; // of the steering and the turn, right positive
};

class SteerButtonTest : public OnScreenControlsTest,
                        public ::testing::WithParamInterface<TurnCase> {};

TEST_P(SteerButtonTest, HoldingASteerButtonTurnsTheTractorThatWay) {
    Drive();
    const float before = Yaw(GamePlayKVZ::Instance->GetTransform());
    Input::SetKey(hh::Key::W, true); // the other thumb on the gas
    Down(Centre(std::string("TractorCanvas/PlayPanel/Steer/") + GetParam().Button));
    game.Advance(3.0);
    EXPECT_GT(Vehicle().SteerInput() * GetParam().Sign, 0.9f);
    EXPECT_GT(Turned(before, Yaw(GamePlayKVZ::Instance->GetTransform())) * GetParam().Sign, 10.0f);
    Up();
    EXPECT_FALSE(Controls().OnScreen.Left || Controls().OnScreen.Right);
}

INSTANTIATE_TEST_SUITE_P(Sides, SteerButtonTest,
                         ::testing::Values(TurnCase{"LeftButton", -1.0f},
                                           TurnCase{"RightButton", 1.0f}));

TEST_F(OnScreenControlsTest, DraggingTheWheelSteersClampedAndItSpringsBackOnRelease) {
    Drive();
    Press("TractorCanvas/PlayPanel/SteerModeButton");
    const Vec2 c = Centre("TractorCanvas/PlayPanel/Arrow/SteeringWheel");
    Down(c + Vec2(0, -120));  // the wheel's top
    DragTo(c + Vec2(120, 0)); // a quarter turn clockwise
    EXPECT_NEAR(Controls().OnScreen.SteeringWheel, 90.0f / 135.0f, 0.02f);
    game.Advance(0.5);
    EXPECT_GT(Vehicle().SteerInput(), 0.6f);
    DragTo(c + Vec2(0, 120)); // half a turn: stops at the lock
    EXPECT_FLOAT_EQ(Controls().OnScreen.SteeringWheel, 1.0f);
    DragTo(c + Vec2(120, 0)); // back the other way: the turn lost at the lock stays lost
    DragTo(c + Vec2(0, -120));
    EXPECT_NEAR(Controls().OnScreen.SteeringWheel, 1.0f - 180.0f / 135.0f, 0.02f);
    Up();
    game.Advance(1.0);
    EXPECT_FLOAT_EQ(Controls().OnScreen.SteeringWheel, 0.0f);
    // Anticlockwise down the wheel's left side, where the pointer's angle wraps round.
    Down(c + Vec2(0, -120));
    DragTo(c + Vec2(-120, -60));
    DragTo(c + Vec2(-120, 60));
    const float turned = (-153.43f + 90.0f) - 53.13f;
    EXPECT_NEAR(Controls().OnScreen.SteeringWheel, turned / 135.0f, 0.02f);
    Up();
    game.Advance(1.0);
    EXPECT_NEAR(game.Find("TractorCanvas/PlayPanel/Arrow/SteeringWheel")
                    ->GetTransform()
                    .LocalEulerAngles()
                    .z,
                0.0f, 1e-3f);
}

TEST_F(OnScreenControlsTest, OnlyTheShownSteeringModeSteers) {
    Drive();
    // Touch-screen mode: a drag where the wheel would be meets the right button, not the wheel.
    const Vec2 right = Centre("TractorCanvas/PlayPanel/Steer/RightButton");
    Press("TractorCanvas/PlayPanel/SteerModeButton");
    const Vec2 wheel = Centre("TractorCanvas/PlayPanel/Arrow/SteeringWheel");
    Press("TractorCanvas/PlayPanel/SteerModeButton");
    Down(wheel + Vec2(0, -120));
    DragTo(wheel + Vec2(120, 0));
    EXPECT_FLOAT_EQ(Controls().OnScreen.SteeringWheel, 0.0f);
    Up();
    // Wheel mode: the right button's place is the wheel; a press there without a turn is nothing.
    Press("TractorCanvas/PlayPanel/SteerModeButton");
    Down(right);
    game.Advance(1.0);
    EXPECT_FALSE(Controls().OnScreen.Right);
    EXPECT_FLOAT_EQ(Vehicle().SteerInput(), 0.0f);
    Up();
}

struct HideCase {
    bool Pause; // else the level fails, which hides the play panel too
    const char* Held;
};

class HiddenWhileHeldTest : public OnScreenControlsTest,
                            public ::testing::WithParamInterface<HideCase> {};

TEST_P(HiddenWhileHeldTest, NoInputStaysOnAfterThePanelHides) {
    Drive();
    const bool wheel = std::string(GetParam().Held) == "Arrow/SteeringWheel";
    if (wheel)
        Press("TractorCanvas/PlayPanel/SteerModeButton");
    const Vec2 at = Centre(std::string("TractorCanvas/PlayPanel/") + GetParam().Held);
    Down(wheel ? at + Vec2(0, -120) : at);
    if (wheel)
        DragTo(at + Vec2(120, 0));
    if (GetParam().Pause)
        Press("TractorCanvas/PlayPanel/PauseButton");
    else
        PlayUIKVZ::Instance->LevelFail();
    const OnScreenControls& o = Controls().OnScreen;
    auto nothingHeld = [&o] {
        return !(o.Throttle || o.Brake || o.Left || o.Right || o.Handbrake) &&
               o.SteeringWheel == 0.0f;
    };
    EXPECT_TRUE(nothingHeld());
    Up();
    if (GetParam().Pause) {
        Press("TractorCanvas/PausePanel/ResumeButton");
        game.Advance(0.5);
        EXPECT_TRUE(nothingHeld());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HiddenWhileHeldTest,
    ::testing::Values(HideCase{true, "ThrottleButton"}, HideCase{true, "Arrow/SteeringWheel"},
                      HideCase{false, "BrakeButton"}, HideCase{false, "Steer/LeftButton"}),
    [](const auto& info) {
        const std::string held = info.param.Held;
        return std::string(info.param.Pause ? "Pause" : "Ending") + held.substr(held.find('/') + 1);
    });

TEST_F(OnScreenControlsTest, TheStickWalksTheDriverAndStopsOnRelease) {
    const Vec3 start = Driver().Position();
    const Vec3 forward = Driver().Forward();
    const Vec2 base = Centre("FPCanvas/FPControlsPanel/FootStick");
    Down(base);
    DragTo(base + Vec2(0, -200)); // pushed up past the rim: full speed ahead
    game.Advance(2.0);
    Vec3 moved = Driver().Position() - start;
    moved.y = 0.0f;
    EXPECT_NEAR(glm::dot(moved, glm::normalize(Vec3(forward.x, 0, forward.z))), 3.5f * 2.0f, 1.0f);
    Up();
    const Vec3 stopped = Driver().Position();
    game.Advance(1.0);
    EXPECT_LT(glm::length(Driver().Position() - stopped), 1e-3f);
}

TEST_F(OnScreenControlsTest, DraggingOverOpenGroundLooksRoundButNotFromAButton) {
    const float yaw = Yaw(Driver());
    Down({960, 540}); // the middle of the screen: only the world is there
    DragTo({1060, 340});
    // 100 pixels right is 10 units of "Mouse X" at 2 degrees each; 200 up tilts the head up 40.
    EXPECT_NEAR(Turned(yaw, Yaw(Driver())), 20.0f, 0.5f);
    EXPECT_NEAR(Pitch(), -40.0f, 0.5f);
    DragTo({1060, -400}); // far past the limit
    EXPECT_NEAR(Pitch(), -60.0f, 0.5f);
    Up();
    // A new touch lands far away: the jump there is no look.
    const float landed = Yaw(Driver());
    Down({300, 500});
    EXPECT_NEAR(Turned(landed, Yaw(Driver())), 0.0f, 1e-3f);
    EXPECT_NEAR(Pitch(), -60.0f, 0.5f);
    Up();

    // A drag that starts on the Enter button (shown in the zone by the tractor) never looks,
    // and, released off it, gets nobody in.
    game.Find("FPCanvas/EnterButton")->SetActive(true);
    const float before = Yaw(Driver());
    Down(Centre("FPCanvas/EnterButton"));
    DragTo(Centre("FPCanvas/EnterButton") + Vec2(400, 0));
    EXPECT_NEAR(Turned(before, Yaw(Driver())), 0.0f, 1e-3f);
    Up();
    EXPECT_TRUE(game.Find("FirstPersonCharacter")->ActiveSelf());
}

TEST_F(OnScreenControlsTest, GasWithOneFingerAndTheLeftButtonWithAnotherDriveAndTurn) {
    Drive();
    const Vec3 start = GamePlayKVZ::Instance->GetTransform().Position();
    const float before = Yaw(GamePlayKVZ::Instance->GetTransform());
    Touch(1, Centre("TractorCanvas/PlayPanel/ThrottleButton"));
    Touch(2, Centre("TractorCanvas/PlayPanel/Steer/LeftButton"));
    game.Advance(3.0);
    EXPECT_TRUE(Controls().OnScreen.Throttle && Controls().OnScreen.Left);
    EXPECT_LT(Turned(before, Yaw(GamePlayKVZ::Instance->GetTransform())), -10.0f);
    EXPECT_GT(glm::length(GamePlayKVZ::Instance->GetTransform().Position() - start), 3.0f);

    // Lifting the steering finger lets go of the left button only.
    Lift(2);
    game.Advance(1.0);
    EXPECT_FALSE(Controls().OnScreen.Left);
    EXPECT_TRUE(Controls().OnScreen.Throttle);
    EXPECT_GT(Vehicle().ThrottleInput(), 0.9f);
    EXPECT_NEAR(Vehicle().SteerInput(), 0.0f, 0.05f);
    Lift(1);
    EXPECT_FALSE(Controls().OnScreen.Throttle);
}

TEST_F(OnScreenControlsTest, TheWheelAndTheHornTakeFingersOfTheirOwnWhileGasIsHeld) {
    Drive();
    Press("TractorCanvas/PlayPanel/SteerModeButton");
    const hh::AudioSource* horn =
        game.Find("TractorCanvas/PlayPanel/HornButton")->GetComponent<hh::AudioSource>();
    const Vec2 c = Centre("TractorCanvas/PlayPanel/Arrow/SteeringWheel");
    Touch(1, Centre("TractorCanvas/PlayPanel/ThrottleButton"));
    Touch(2, c + Vec2(0, -120));
    Slide(2, c + Vec2(120, 0)); // a quarter turn clockwise
    Touch(3, Centre("TractorCanvas/PlayPanel/HornButton"));
    // A fourth finger brushing the wheel neither turns it nor, lifted, lets it go.
    Touch(4, c + Vec2(0, 120));
    Lift(4);
    game.Advance(1.0);
    EXPECT_TRUE(Controls().OnScreen.Throttle);
    EXPECT_NEAR(Controls().OnScreen.SteeringWheel, 90.0f / 135.0f, 0.02f);
    EXPECT_GT(Vehicle().SteerInput(), 0.6f);
    EXPECT_TRUE(horn->IsPlaying());

    Lift(3);
    EXPECT_FALSE(horn->IsPlaying());
    Lift(1);
    game.Advance(0.5);
    EXPECT_FALSE(Controls().OnScreen.Throttle);
    EXPECT_NEAR(Controls().OnScreen.SteeringWheel, 90.0f / 135.0f, 0.02f) << "still held";
    Lift(2);
    game.Advance(1.0);
    EXPECT_FLOAT_EQ(Controls().OnScreen.SteeringWheel, 0.0f);
}

TEST_F(OnScreenControlsTest, OnFootOneFingerWalksWithTheStickWhileAnotherLooksRound) {
    const Vec3 start = Driver().Position();
    const float yaw = Yaw(Driver());
    const Vec2 base = Centre("FPCanvas/FPControlsPanel/FootStick");
    Touch(1, base);
    Slide(1, base + Vec2(0, -200)); // full speed ahead
    Touch(2, {960, 540});           // open ground
    Slide(2, {1060, 440});
    EXPECT_NEAR(Turned(yaw, Yaw(Driver())), 20.0f, 0.5f);
    EXPECT_NEAR(Pitch(), -20.0f, 0.5f);
    game.Advance(2.0);
    Vec3 moved = Driver().Position() - start;
    moved.y = 0.0f;
    EXPECT_GT(glm::length(moved), 3.5f * 2.0f);
    // Lifting the looking finger leaves the stick held; lifting the stick's stops him.
    Lift(2);
    EXPECT_TRUE(
        game.Find("FPCanvas/FPControlsPanel/FootStick")->GetComponent<TouchStickKVZ>()->IsHeld());
    Lift(1);
    const Vec3 stopped = Driver().Position();
    game.Advance(1.0);
    EXPECT_LT(glm::length(Driver().Position() - stopped), 1e-3f);
}

} // namespace

namespace {

struct ScreenCase {
    float Width, Height;
    bool Wheel;
};

class HudLayoutTest : public OnScreenControlsTest,
                      public ::testing::WithParamInterface<ScreenCase> {
protected:
    struct Box {
        std::string Name;
        Vec2 Lo, Hi;
    };
    Box ScreenBox(const std::string& name) {
        hh::GameObject* o = game.Find("TractorCanvas/PlayPanel/" + name);
        if (!o)
            o = game.Find("TractorCanvas/" + name);
        EXPECT_NE(o, nullptr) << name;
        auto node = o ? hh::UiSystem::Current().NodeOf(*o) : std::nullopt;
        EXPECT_TRUE(node.has_value()) << name << " is not on screen";
        Box b{name, Vec2(1e9f), Vec2(-1e9f)};
        for (Vec2 c : node ? node->ScreenCorners() : std::vector<Vec2>{}) {
            b.Lo = glm::min(b.Lo, c);
            b.Hi = glm::max(b.Hi, c);
        }
        return b;
    }
};

// Every control and readout of the driving HUD stays whole on screen, above the banner strip,
// and clear of every other one and of the minimap, on a 16:9 monitor and a 19.5:9 phone.
TEST_P(HudLayoutTest, NothingOverlapsAndNothingFallsOffOrUnderTheBanner) {
    const ScreenCase c = GetParam();
    hh::UiSystem::Current().SetScreenSize({c.Width, c.Height});
    Drive();
    if (c.Wheel)
        Press("TractorCanvas/PlayPanel/SteerModeButton");
    const float banner = c.Height <= 720.0f ? 50.0f : 90.0f; // the full-width banner's height
    std::vector<Box> boxes;
    for (const char* name :
         {"TimeBox", "PauseButton", "CameraButton", "HeadlightsOn", "SteerModeButton",
          c.Wheel ? "Arrow" : "Steer", "ThrottleButton", "BrakeButton", "HandbrakeButton",
          "HornButton", "SpeedBox", "GearSelector", "MinimapBG", "AttachTruckPanel"})
        boxes.push_back(ScreenBox(name));
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        EXPECT_GE(a.Lo.x, 0.0f) << a.Name;
        EXPECT_GE(a.Lo.y, 0.0f) << a.Name;
        EXPECT_LE(a.Hi.x, c.Width) << a.Name;
        EXPECT_LE(a.Hi.y, c.Height - banner) << a.Name << " reaches the banner";
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& b = boxes[j];
            const bool apart =
                a.Hi.x <= b.Lo.x || b.Hi.x <= a.Lo.x || a.Hi.y <= b.Lo.y || b.Hi.y <= a.Lo.y;
            EXPECT_TRUE(apart) << a.Name << " overlaps " << b.Name;
        }
    }
    // The map is drawn exactly inside its element, square.
    game.Step();
    const Box map = ScreenBox("MinimapObj");
    const hh::Vec4 vp = LevelHandlerKVZ::Instance->ForMode(LevelMode::Hill)
                            .Minimap->GetComponent<hh::Camera>()
                            ->Viewport;
    EXPECT_NEAR(vp.x * c.Width, map.Lo.x, 1.0f);
    EXPECT_NEAR((1.0f - vp.y - vp.w) * c.Height, map.Lo.y, 1.0f);
    EXPECT_NEAR(vp.z * c.Width, vp.w * c.Height, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest,
                         ::testing::Values(ScreenCase{1280, 720, false},
                                           ScreenCase{1280, 720, true},
                                           ScreenCase{1560, 720, false},
                                           ScreenCase{1560, 720, true}));

} // namespace

namespace {

using hh::Key;

class KeyboardDrivingTest : public OnScreenControlsTest {
protected:
    void Hold(Key key, double seconds) {
        Input::SetKey(key, true);
        game.Advance(seconds, kFrame);
        Input::SetKey(key, false);
        game.Step(kFrame);
    }
    void Tap(Key key) {
        Input::SetKey(key, true);
        game.Step(kFrame);
        Input::SetKey(key, false);
        game.Step(kFrame);
    }
    Vec3 TractorAt() { return GamePlayKVZ::Instance->GetTransform().Position(); }
    Vec3 TractorForward() { return GamePlayKVZ::Instance->GetTransform().Forward(); }
    hh::GearSelector& Selector() {
        return *game.Find("GearSelector")->GetComponent<hh::GearSelector>();
    }
    static constexpr double kFrame = 1.0 / 60.0;
};

TEST_F(KeyboardDrivingTest, EnterInTheZoneGetsInAndTheHintFollowsTheZone) {
    hh::GameObject* hint = game.Find("FPCanvas/FPControlsPanel/Hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->ActiveInHierarchy()) << "on foot, away from the tractor";
    Tap(Key::Return);
    EXPECT_TRUE(game.Find("FirstPersonCharacter")->ActiveSelf()) << "Enter away from the zone";
    // The driver steps into the get-in zone.
    hh::GameObject* zone = game.Find("GetInZone");
    ASSERT_NE(zone, nullptr);
    Driver().SetPosition(zone->GetTransform().Position());
    game.Advance(0.2, kFrame);
    EXPECT_TRUE(game.Find("FPCanvas/EnterText")->ActiveSelf());
    EXPECT_FALSE(hint->ActiveInHierarchy()) << "the get-in hint replaces the walking hint";
    Tap(Key::Return);
    EXPECT_FALSE(game.Find("FirstPersonCharacter")->ActiveSelf()) << "got in";
    EXPECT_TRUE(game.Find("TractorCanvas")->ActiveSelf());
}

TEST_F(KeyboardDrivingTest, TheDriverOnFootIsStoppedByTheTractorAndCannotPushIt) {
    game.Advance(2.0, kFrame); // the parked tractor settles on its wheels
    const Vec3 tractor = TractorAt();
    const Vec3 side = GamePlayKVZ::Instance->GetTransform().Right();
    // Three metres from the tractor's side, facing it, at the ground's height there.
    const Vec3 start = tractor + side * 3.0f;
    Driver().SetPosition({start.x, Driver().Position().y, start.z});
    Driver().LookAt(Vec3(tractor.x, Driver().Position().y, tractor.z));
    game.Advance(0.2, kFrame);
    Hold(Key::W, 4.0);
    EXPECT_LT(glm::length(TractorAt() - tractor), 0.05f) << "the tractor was not pushed";
    const Vec3 d = Driver().Position() - tractor;
    EXPECT_GT(std::sqrt(d.x * d.x + d.z * d.z), 0.9f) << "the driver did not walk into it";
}

// Walking at the tractor's side at a slant, at a smooth and at a slow frame rate: his body stops
// clear of the tractor's, so it neither overlaps nor shoves it (a shoved tractor carries the
// get-in zone's edge past him and Enter does nothing).
struct SlantCase {
    const char* Name;
    float AngleDegrees; // from straight at the side towards the tractor's front
    double Frame;
};
class FootSlantTest : public KeyboardDrivingTest, public testing::WithParamInterface<SlantCase> {};

TEST_P(FootSlantTest, TheDriverStopsClearOfTheTractorsSide) {
    const SlantCase& c = GetParam();
    game.Advance(2.0, kFrame); // the parked tractor settles on its wheels
    const Vec3 tractor = TractorAt();
    const Vec3 side = GamePlayKVZ::Instance->GetTransform().Right();
    const Vec3 forward = TractorForward();
    const float a = glm::radians(c.AngleDegrees);
    // Three metres out from the side, walking at the tractor's middle along the slant.
    const Vec3 start = tractor + side * 3.0f - forward * (3.0f * std::tan(a));
    Driver().SetPosition({start.x, Driver().Position().y, start.z});
    Driver().LookAt(Vec3(tractor.x, Driver().Position().y, tractor.z));
    game.Advance(0.2, c.Frame);
    Input::SetKey(Key::W, true);
    // 3.5 m/s: at the tractor with time to spare, pressing on.
    game.Advance(3.0f / std::cos(a) / 3.5f + 1.5f, c.Frame);
    Input::SetKey(Key::W, false);
    game.Advance(1.0, c.Frame);
    EXPECT_LT(glm::length(TractorAt() - tractor), 0.05f) << "the tractor was not pushed";
    // The chassis is 1.3 m wide and runs from 1.6 m behind the tractor's centre to 1.8 m ahead;
    // the driver's body is 0.35 m round.
    const Vec3 at =
        GamePlayKVZ::Instance->GetTransform().InverseTransformPoint(Driver().Position());
    const float dx = std::max(std::fabs(at.x) - 0.65f, 0.0f);
    const float dz = std::max({at.z - 1.8f, -1.6f - at.z, 0.0f});
    EXPECT_GT(std::hypot(dx, dz), 0.35f + 0.02f) << "his body keeps clear of the tractor";
}

INSTANTIATE_TEST_SUITE_P(Slants, FootSlantTest,
                         testing::Values(SlantCase{"Square", 0.0f, 1.0 / 60.0},
                                         SlantCase{"Slant45", 45.0f, 1.0 / 60.0},
                                         SlantCase{"Slant65", 65.0f, 1.0 / 60.0},
                                         SlantCase{"Slant45At15Fps", 45.0f, 1.0 / 15.0}),
                         [](const testing::TestParamInfo<SlantCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(KeyboardDrivingTest, SHeldAtAStandstillBacksUpAndWDrivesOnAgain) {
    Drive();
    game.Advance(1.0, kFrame);
    const Vec3 start = TractorAt(), forward = TractorForward();
    Hold(Key::S, 1.5);
    EXPECT_EQ(Vehicle().Direction(), hh::GearDirection::Reverse);
    EXPECT_EQ(Selector().Position(), hh::GearDirection::Reverse) << "the selector in step";
    const float backed = -glm::dot(TractorAt() - start, forward);
    EXPECT_GT(backed, 0.8f) << "backed up";
    ASSERT_FALSE(GamePlayKVZ::Instance->IsTrailerConnected) << "short of the trailer";
    const Vec3 stopped = TractorAt();
    // W brakes the rolling tractor, then at a standstill selects drive.
    Hold(Key::W, 3.0);
    EXPECT_EQ(Vehicle().Direction(), hh::GearDirection::Drive);
    EXPECT_EQ(Selector().Position(), hh::GearDirection::Drive);
    EXPECT_GT(glm::dot(TractorAt() - stopped, forward), 3.0f) << "drives forward again";
}

TEST_F(KeyboardDrivingTest, TappingSWhileRollingOnlyBrakes) {
    Drive();
    Hold(Key::W, 3.0);
    ASSERT_GT(Vehicle().SpeedKmh(), 5.0f);
    Hold(Key::S, 0.5);
    EXPECT_EQ(Vehicle().Direction(), hh::GearDirection::Drive);
    EXPECT_GE(Vehicle().SpeedKmh(), 0.0f);
}

struct StandStillCase {
    const char* Name;
    bool EndPanel; // an ending instead of the pause
};

class StandStillTest : public KeyboardDrivingTest,
                       public ::testing::WithParamInterface<StandStillCase> {};

TEST_P(StandStillTest, NothingActsOnTheTractorAndAHeldKeyWaitsForItsRelease) {
    Drive();
    game.Advance(1.0, kFrame);
    if (GetParam().EndPanel)
        PlayUIKVZ::Instance->LevelFail();
    else
        PlayUIKVZ::Instance->OnPauseClick();
    Tap(Key::Q);
    Tap(Key::Q);
    EXPECT_EQ(Vehicle().Direction(), hh::GearDirection::Drive) << "Q, Q did not shift";
    Hold(Key::S, 1.0);
    EXPECT_EQ(Vehicle().Direction(), hh::GearDirection::Drive) << "S held did not reverse";
    if (GetParam().EndPanel)
        return;
    // W held down through the pause and on after it.
    Input::SetKey(Key::W, true);
    game.Advance(0.3, kFrame);
    PlayUIKVZ::Instance->OnResumeClick();
    const Vec3 resumed = TractorAt();
    game.Advance(1.0, kFrame);
    EXPECT_EQ(Vehicle().ThrottleInput(), 0.0f) << "the held key waits for its release";
    EXPECT_LT(glm::length(TractorAt() - resumed), 0.3f);
    Input::SetKey(Key::W, false);
    game.Step(kFrame);
    Hold(Key::W, 1.0);
    EXPECT_GT(glm::length(TractorAt() - resumed), 1.0f) << "a fresh press drives";
}

INSTANTIATE_TEST_SUITE_P(Kinds, StandStillTest,
                         ::testing::Values(StandStillCase{"Paused", false},
                                           StandStillCase{"EndPanel", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
