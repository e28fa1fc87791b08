// SPDX-License-Identifier: GPL-3.0-or-later
// The driving HUD's on-screen controls: hold buttons for the pedals, the handbrake and the
// touch-screen steering, the steering wheel, and the speed and gear readout. They write the active
// tractor's DriverInput::OnScreen, and take back what they wrote from a tractor that is no
// longer the active one, or when they are hidden while held, so no input ever stays stuck on.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/DriverInput.h"

#include <optional>

// The active tractor's controller, or nullptr before there is one.
hh::VehicleController* ActiveVehicleController();

enum class DriveInput { Throttle, Brake, Left, Right, Handbrake };

// Holds one on-screen input while a pointer that pressed it is down, wherever it is released; other
// fingers on other controls do not touch it.
class HoldControlKVZ : public hh::Component, public hh::PointerHandler {
public:
    DriveInput Input = DriveInput::Throttle;

    bool IsHeld() const { return !holders_.Empty(); }

    void OnPointerDown(const hh::PointerEvent& e) override;
    void OnPointerUp(const hh::PointerEvent& e) override;
    void Update() override;
    void OnDisable() override;
    void Describe(hh::StateList& out) const override;

private:
    void Apply();

    hh::PointerSet holders_;
    hh::Ref<DriverInput> target_;
};

// A wheel the player turns by dragging round its centre. The angle follows the pointer's angle
// about the wheel's centre, is clamped to +-MaxAngle and gives OnScreen.SteeringWheel -1..1
// (clockwise steers right); let go, it springs back to the centre. It follows the one pointer that
// took hold of it: a second finger landing on it changes nothing.
class SteeringWheelKVZ : public hh::Component, public hh::PointerHandler {
public:
    float MaxAngle = 135.0f;    // degrees either way
    float ReturnSpeed = 360.0f; // degrees per second, back to the centre on release
    // Pointer travel this close to the centre (window pixels) gives no usable angle.
    float DeadRadius = 8.0f;

    float Angle() const { return angle_; }
    float Value() const { return MaxAngle > 0.0f ? angle_ / MaxAngle : 0.0f; }
    bool IsHeld() const { return pointer_.has_value(); }

    void OnPointerDown(const hh::PointerEvent& e) override;
    void OnDrag(const hh::PointerEvent& e) override;
    void OnPointerUp(const hh::PointerEvent& e) override;
    void Update() override;
    void OnDisable() override;
    void Describe(hh::StateList& out) const override;

private:
    std::optional<float> PointerAngle(hh::Vec2 window);
    void Apply();

    std::optional<int> pointer_; // the pointer turning it
    float angle_ = 0.0f;
    std::optional<float> lastPointer_;
    hh::Ref<DriverInput> target_;
};

// Shows the active tractor's road speed in whole km/h and its gear: "D1".."D4", "N" or "R".
class SpeedometerKVZ : public hh::Component {
public:
    hh::Ref<hh::Text> Speed;
    hh::Ref<hh::Text> Gear;

    static std::string GearText(const hh::VehicleController& vehicle);

    void Update() override;
};
