// SPDX-License-Identifier: GPL-3.0-or-later
// The game's driving controls: keys, a game controller and the HUD's on-screen controls by control
// type become the tractor's pedals, steering and shifts.
#include "gameplay/DriverInput.h"

#include "engine/core/Input.h"
#include "engine/vehicle/GearSelector.h"
#include "tests/engine/vehicle/VehicleFixture.h"

using namespace hh;

namespace {

// Puts the DriverInput component on a test tractor, feeds it keys, controller buttons or on-screen
// state, and reads gear, pedals and steering back from the vehicle. DrivenTractor must run first
// in a test, since it provides both the vehicle and the input component. Input is set before the
// engine advances, because the component turns it into vehicle inputs while frames run. The
// parameterised tests cover gear shifts and pedals with steering; the others cover the gear
// selector and the removal of the component.
class DriverInputTest : public hh::test::VehicleTest {
protected:
    // Input's state is static and outlives the test, so a key still held or a controller still
    // connected would reach the next one.
    ~DriverInputTest() override {
        Input::ReleaseAll();
        Input::SetControllerConnected(false);
    }
    // A tractor driven by the game's controls.
    void DrivenTractor() {
        // Tractor has to come first: it sets the vehicle whose object receives the component.
        Tractor();
        input = vehicle->Owner().AddComponent<DriverInput>();
    }
    DriverInput* input = nullptr;
};

TEST_F(DriverInputTest, GearSelectorFollowsShiftsMadeByThePedalsAndKeys) {
    DrivenTractor();
    vehicle->StartEngine();
    auto* selector = GameObject::Create("GearSelector")->AddComponent<GearSelector>();
    selector->Vehicle = vehicle;
    std::vector<GearDirection> heard;
    // The listener keeps each reported direction in order, so a missing, doubled or swapped report
    // shows in the comparison at the end.
    selector->AddListener([&](GearDirection d) { heard.push_back(d); });
    Input::SetKey(Key::S, true); // automatic: the brake at a standstill selects reverse
    engine.Advance(1.0, 0.02);
    Input::SetKey(Key::S, false);
    EXPECT_EQ(selector->Position(), GearDirection::Reverse);
    // E shifts up by one, from Reverse to Neutral. The selector is told of this shift just as of
    // the one made by the pedal.
    Input::SetKey(Key::E, true);
    engine.Step(0.02);
    Input::SetKey(Key::E, false);
    engine.Step(0.02);
    EXPECT_EQ(heard, (std::vector<GearDirection>{GearDirection::Reverse, GearDirection::Neutral}));
}

// Rows with a key carry ControllerButton::A as a filler: it is never pressed for them, just
// released at the end.
struct ShiftCase {
    const char* Name;
    Key Tap;                      // Key::None: the controller button below instead
    ControllerButton Button;      // held for several frames
    GearDirection From, Expected; // one step, however long it is held
};

class ShiftTest : public DriverInputTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ShiftTest, OnePressShiftsOnePositionHoweverLongItIsHeld) {
    const ShiftCase& c = GetParam();
    DrivenTractor();
    vehicle->SetSemiAutomaticGear(true);
    vehicle->ShiftTo(c.From);
    if (c.Tap != Key::None) {
        Input::SetKey(c.Tap, true);
    } else {
        Input::SetControllerConnected(true);
        Input::SetControllerButton(c.Button, true);
    }
    // The input is held for ten frames. A shift on each of them would run past Neutral, from Drive
    // on to Reverse or the other way round, and so miss the expected position.
    engine.Advance(0.2, 0.02);
    EXPECT_EQ(vehicle->Direction(), c.Expected);
    Input::ReleaseAll();
    Input::SetControllerButton(c.Button, false);
    // A frame has to run after the release, or a shift triggered by letting go would not show.
    engine.Step(0.02);
    EXPECT_EQ(vehicle->Direction(), c.Expected) << "releasing shifts nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Shifts, ShiftTest,
    ::testing::Values(ShiftCase{"QDown", Key::Q, ControllerButton::A, GearDirection::Drive,
                                GearDirection::Neutral},
                      ShiftCase{"EUp", Key::E, ControllerButton::A, GearDirection::Reverse,
                                GearDirection::Neutral},
                      ShiftCase{"LeftShoulderDown", Key::None, ControllerButton::LeftShoulder,
                                GearDirection::Drive, GearDirection::Neutral},
                      ShiftCase{"RightShoulderUp", Key::None, ControllerButton::RightShoulder,
                                GearDirection::Reverse, GearDirection::Neutral}),
    [](const auto& info) { return std::string(info.param.Name); });

// Steering is compared by direction, because it builds up over time; the pedals are compared by
// value.
struct InputCase {
    const char* Name;
    MobileController ControlType;
    Key HeldKey;             // Key::None: none
    OnScreenControls Screen; // what the HUD holds
    float Throttle, Brake;   // expected pedals
    int SteerSign;           // expected steering direction after a while
};

class InputTest : public DriverInputTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputTest, DevicesAndOnScreenControlsDrive) {
    const InputCase& c = GetParam();
    DrivenTractor();
    vehicle->SetSemiAutomaticGear(true);
    vehicle->StartEngine();
    input->ControlType = c.ControlType;
    input->OnScreen = c.Screen;
    if (c.HeldKey != Key::None)
        Input::SetKey(c.HeldKey, true);
    engine.Advance(0.5, 0.02);
    // No frame runs after the release, so the vehicle still holds the inputs of the last driven
    // frame when they are read below.
    Input::ReleaseAll();
    EXPECT_FLOAT_EQ(vehicle->ThrottleInput(), c.Throttle);
    EXPECT_FLOAT_EQ(vehicle->BrakeInput(), c.Brake);
    const float steer = vehicle->SteerInput();
    // Turns the steering into -1, 0 or 1, with anything within 0.05 of the centre counting as
    // straight: -0.3 gives 0 - 1 = -1, and 0.02 gives 0.
    EXPECT_EQ((steer > 0.05f) - (steer < -0.05f), c.SteerSign) << steer;
}

// Builds the on-screen state in a single expression, so that it fits into a table row. The order
// is throttle, brake, left, right, wheel.
OnScreenControls Screen(bool throttle, bool brake, bool left, bool right, float wheel) {
    OnScreenControls s;
    s.Throttle = throttle;
    s.Brake = brake;
    s.Left = left;
    s.Right = right;
    s.SteeringWheel = wheel;
    return s;
}

constexpr MobileController kButtons = MobileController::TouchScreen;
constexpr MobileController kWheel = MobileController::SteeringWheel;

// Keys appear under both control types, since they work in either. In wheel mode just the left and
// right buttons are ignored: that row still expects the brake button to give 1. A wheel value
// counts in wheel mode alone, so 0.7 steers right there while -0.7 does nothing in button mode.
INSTANTIATE_TEST_SUITE_P(
    Inputs, InputTest,
    ::testing::Values(InputCase{"KeyW", kButtons, Key::W, {}, 1, 0, 0},
                      InputCase{"KeyUp", kWheel, Key::Up, {}, 1, 0, 0},
                      // Held past the standstill's hold, Down selects reverse and backs up.
                      InputCase{"KeyDownBacksUp", kButtons, Key::Down, {}, 1, 0, 0},
                      InputCase{"KeyA", kButtons, Key::A, {}, 0, 0, -1},
                      InputCase{"KeyRight", kWheel, Key::Right, {}, 0, 0, 1},
                      InputCase{"ButtonsThrottleLeft", kButtons, Key::None,
                                Screen(true, false, true, false, 0), 1, 0, -1},
                      InputCase{"ButtonsIgnoredInWheelMode", kWheel, Key::None,
                                Screen(false, true, false, true, 0), 0, 1, 0},
                      InputCase{"WheelRight", kWheel, Key::None,
                                Screen(false, false, false, false, 0.7f), 0, 0, 1},
                      InputCase{"WheelIgnoredInButtonMode", kButtons, Key::None,
                                Screen(false, false, false, false, -0.7f), 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Without the game's controls (scripts, tests) what SetInputs gave holds; once the controls are
// gone, the vehicle is not left reading a dead component.
TEST_F(DriverInputTest, SetInputsHoldsWithoutControlsAndAfterTheyAreRemoved) {
    DrivenTractor();
    vehicle->StartEngine();
    vehicle->SetSemiAutomaticGear(true);
    // The frame after the removal runs before SetInputs, so the component is gone and cannot
    // overwrite what is set next.
    GameObject::Destroy(input);
    engine.Step(0.02);
    vehicle->SetInputs(1.0f, 0.0f, 0.0f);
    // SetInputs is called once and fifteen frames follow. The throttle must still be 1 after them,
    // so nothing may reset it to the released keys' 0.
    engine.Advance(0.3, 0.02);
    EXPECT_FLOAT_EQ(vehicle->ThrottleInput(), 1.0f) << "no keys held, yet the inputs stand";
}

} // namespace
