// SPDX-License-Identifier: GPL-3.0-or-later
// On-screen driving controls and the speed readout.
#include "gameplay/DriveControlsKVZ.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GamePlayKVZ.h"

#include <cmath>
#include <string>

// Looked up afresh at each call, so a change of tractor is seen at once. The result is also null
// when the tractor has no VehicleController, so callers must check it.
hh::VehicleController* ActiveVehicleController() {
    GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    return tractor ? tractor->Owner().GetComponent<hh::VehicleController>() : nullptr;
}

namespace {

// Gives a reference, so the same mapping serves to set an input and to release it. Handbrake
// leaves the switch and is returned at the end, which gives every path a result.
bool& Field(OnScreenControls& c, DriveInput input) {
    switch (input) {
    case DriveInput::Throttle:
        return c.Throttle;
    case DriveInput::Brake:
        return c.Brake;
    case DriveInput::Left:
        return c.Left;
    case DriveInput::Right:
        return c.Right;
    case DriveInput::Handbrake:
        break;
    }
    return c.Handbrake;
}

// The controls to write now; the ones written before get `release` if they are others.
template <class F> DriverInput* Retarget(hh::Ref<DriverInput>& target, F&& release) {
    // The old target is released even when there is no active tractor now; the target then becomes
    // null. Callers write to the result only if it is not null.
    DriverInput* current = ActiveDriverInput();
    if (DriverInput* old = target.Get(); old && old != current)
        release(*old);
    target = current;
    return current;
}

} // namespace

// ---- hold buttons ----------------------------------------------------------------------------

void HoldControlKVZ::OnPointerDown(const hh::PointerEvent& e) {
    holders_.Add(e.PointerId);
    Apply();
}

void HoldControlKVZ::OnPointerUp(const hh::PointerEvent& e) {
    holders_.Remove(e.PointerId);
    Apply();
}

// Repeated every frame so that a button held across a change of tractor lets go of the old one and
// presses on the new one without a fresh touch.
void HoldControlKVZ::Update() {
    Apply();
}

void HoldControlKVZ::OnDisable() {
    // Hidden while held (pause, an ending, the cargo choice): the release never comes.
    holders_.Clear();
    Apply();
}

// Writes false as well as true, so anything else that sets this field of the active tractor is
// overwritten at the next frame.
void HoldControlKVZ::Apply() {
    const DriveInput input = Input;
    if (DriverInput* v =
            Retarget(target_, [input](DriverInput& old) { Field(old.OnScreen, input) = false; }))
        Field(v->OnScreen, input) = IsHeld();
}

void HoldControlKVZ::Describe(hh::StateList& out) const {
    out.push_back({"Held", IsHeld()});
}

// ---- steering wheel --------------------------------------------------------------------------

std::optional<float> SteeringWheelKVZ::PointerAngle(hh::Vec2 window) {
    // Degrees about the wheel's centre: 0 to its right, 90 below it, and a jump between 180 and
    // -180 at its left. Without a UI, a node or enough distance from the centre there is no angle.
    hh::UiSystem* ui = hh::UiSystem::TryCurrent();
    if (!ui)
        return std::nullopt;
    const auto node = ui->NodeOf(Owner());
    if (!node)
        return std::nullopt;
    const hh::Vec2 v = window - node->ScreenCenter();
    if (glm::length(v) < DeadRadius)
        return std::nullopt;
    // Window y grows downwards, so a growing angle turns clockwise on screen.
    return glm::degrees(std::atan2(v.y, v.x));
}

void SteeringWheelKVZ::OnPointerDown(const hh::PointerEvent& e) {
    if (pointer_)
        return;
    pointer_ = e.PointerId;
    // Only a reference for the first drag: taking hold does not turn the wheel. Pressed too near
    // the centre it stays empty, and the first usable angle becomes the reference.
    lastPointer_ = PointerAngle(e.Position);
}

void SteeringWheelKVZ::OnDrag(const hh::PointerEvent& e) {
    // An empty pointer_ matches no id, so a drag without a hold is dropped too.
    if (pointer_ != e.PointerId)
        return;
    const std::optional<float> now = PointerAngle(e.Position);
    if (now && lastPointer_) {
        // The short way round: crossing the left of the wheel is not a full turn.
        float delta = *now - *lastPointer_;
        // From 170 to -170 the plain difference is -340; rounding -340/360 gives -1, and adding
        // 360 leaves the true turn of 20.
        delta -= 360.0f * std::round(delta / 360.0f);
        // Travel past the stop is not stored: at 130, a turn of 20 gives 135, and turning back 20
        // gives 115 at once.
        angle_ = hh::Clamp(angle_ + delta, -MaxAngle, MaxAngle);
    }
    // While the pointer crosses the dead centre the last usable angle is kept, and the next turn
    // is measured from it.
    if (now)
        lastPointer_ = now;
    Apply();
}

// The angle is left as it is; Update brings it back from there.
void SteeringWheelKVZ::OnPointerUp(const hh::PointerEvent& e) {
    if (pointer_ != e.PointerId)
        return;
    pointer_.reset();
    lastPointer_.reset();
}

void SteeringWheelKVZ::Update() {
    if (!pointer_) {
        // Unscaled time, so the wheel also returns while the game's clock is stopped. From the
        // full 135 degrees at 360 per second it takes 0.375 s, and max and min stop it at 0
        // without overshoot.
        const float step = ReturnSpeed * static_cast<float>(hh::Time::UnscaledDeltaTime());
        angle_ = angle_ > 0.0f ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
    }
    Apply();
}

void SteeringWheelKVZ::OnDisable() {
    pointer_.reset();
    lastPointer_.reset();
    // Centred at once, since no Update will run to bring it back, and Apply then takes the
    // steering off the tractor.
    angle_ = 0.0f;
    Apply();
}

void SteeringWheelKVZ::Apply() {
    // The element turns clockwise with the angle (UI rotations are counter-clockwise).
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, -angle_});
    if (DriverInput* v =
            Retarget(target_, [](DriverInput& old) { old.OnScreen.SteeringWheel = 0.0f; }))
        v->OnScreen.SteeringWheel = Value();
}

void SteeringWheelKVZ::Describe(hh::StateList& out) const {
    out.push_back({"Held", IsHeld()});
    out.push_back({"Angle", static_cast<double>(angle_)});
}

// ---- readout ---------------------------------------------------------------------------------

std::string SpeedometerKVZ::GearText(const hh::VehicleController& vehicle) {
    switch (vehicle.Direction()) {
    case hh::GearDirection::Reverse:
        return "R";
    case hh::GearDirection::Neutral:
        return "N";
    case hh::GearDirection::Drive:
        break;
    }
    // A gear below 1 still reads "D1" while driving forwards.
    return "D" + std::to_string(std::max(1, vehicle.CurrentGear()));
}

void SpeedometerKVZ::Update() {
    const hh::VehicleController* v = ActiveVehicleController();
    // With no tractor, the last speed and gear stay on show.
    if (!v)
        return;
    // The sign is dropped, so backing up at -4.6 km/h reads "5".
    if (hh::Text* speed = Speed.Get())
        speed->SetText(std::to_string(static_cast<int>(std::lround(std::fabs(v->SpeedKmh())))));
    if (hh::Text* gear = Gear.Get())
        gear->SetText(GearText(*v));
}
