// The game's driving controls: keyboard (arrows or WASD, Space handbrake, Q/E shift down/up), a
// game controller (triggers, left stick, A handbrake, shoulders shift down/up) and the HUD's
// on-screen controls, mapped onto the VehicleController of the same object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/VehicleController.h"

// Which on-screen steering the HUD shows.
enum class MobileController { TouchScreen = 0, SteeringWheel = 2 };

// What the HUD's on-screen controls hold this frame.
struct OnScreenControls {
    bool Throttle = false;
    bool Brake = false;
    bool Left = false; // touch-screen buttons (MobileController::TouchScreen)
    bool Right = false;
    bool Handbrake = false;
    float SteeringWheel = 0.0f; // -1 full left .. 1 full right (MobileController::SteeringWheel)
};

class DriverInput : public hh::Component, public hh::VehicleInputSource {
public:
    // Written by the HUD's on-screen controls.
    OnScreenControls OnScreen;
    // Only the shown steering steers: buttons in touch-screen mode, the wheel in wheel mode.
    MobileController ControlType = MobileController::TouchScreen;

    hh::VehicleInputs ReadInputs(const hh::VehicleController& vehicle) override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    hh::Ref<hh::VehicleController> vehicle_;
    bool leftShoulderHeld_ = false;
    bool rightShoulderHeld_ = false;
};

// The active tractor's controls, or nullptr before there is one.
DriverInput* ActiveDriverInput();
