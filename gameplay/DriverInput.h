// SPDX-License-Identifier: GPL-3.0-or-later
// The game's driving controls: keyboard (arrows or WASD, Space handbrake, Q/E shift down/up), a
// game controller (triggers, left stick, A handbrake, shoulders shift down/up) and the HUD's
// on-screen controls, mapped onto the VehicleController of the same object.
//
// The pedal keys follow the gearbox: S or Down held at a standstill selects reverse and then backs
// up, W or Up held at a standstill in reverse selects drive. While the game stands still (paused,
// an end panel, an advert) or a panel takes the driving HUD's place (the cargo choice and its
// loading) nothing acts on the tractor, and a key or trigger held meanwhile counts only once it
// has been let go; a panel holds the rig on its brakes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/RunInput.h"

#include <array>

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

    // Seconds a pedal key is held at a standstill before the gearbox changes direction.
    static constexpr float kDirectionHoldSeconds = 0.3f;
    // While a panel holds the rig: the slowing asked of a rig still rolling (m/s², about a
    // quarter of a g), the brake it starts from and how fast the brake follows (per second), and
    // the speed under which the rig counts as standing and is held hard.
    static constexpr float kHoldSlowing = 2.5f;
    static constexpr float kHoldFirstBrake = 0.3f;
    static constexpr float kHoldBrakeRate = 3.0f;
    static constexpr float kHoldStandingKmh = 1.0f;

    hh::VehicleInputs ReadInputs(const hh::VehicleController& vehicle) override;

    void Awake() override;
    // Notes the presses of the frame (shifts) for the next step.
    void Update() override;
    // Shifts and the gearbox's change of direction by the pedals, at the step.
    void FixedUpdate() override;
    void OnDestroy() override;

    // The controls at this step: sampled from the devices once a step (or replayed).
    const DriveSample& StepSample();

private:
    // Held, and not left over from while the game stood still.
    bool Held(hh::Key key);
    bool PadActive();
    DriveSample SampleDevices();
    void ChangeDirectionByPedals(hh::VehicleController& v, const DriveSample& s);
    hh::VehicleInputs HoldTheRig(const hh::VehicleController& vehicle);

    hh::Ref<hh::VehicleController> vehicle_;
    std::array<bool, static_cast<size_t>(hh::Key::Count)> stale_{};
    bool padStale_ = false;
    float directionHold_ = 0.0f;
    bool leftShoulderHeld_ = false;
    bool rightShoulderHeld_ = false;
    bool shiftDownPressed_ = false; // since the last sample
    bool shiftUpPressed_ = false;
    DriveSample sample_;
    uint64_t sampledStep_ = UINT64_MAX;
    float holdBrake_ = -1.0f; // the brake while a panel holds the rig; negative when none does
    float holdSpeed_ = 0.0f;  // m/s, at the last step of the hold
};

// The active tractor's controls, or nullptr before there is one.
DriverInput* ActiveDriverInput();
