// Devices and on-screen controls to pedals, steering and shifts.
#include "gameplay/DriverInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "gameplay/GamePlayKVZ.h"

#include <algorithm>
#include <cmath>

using hh::ControllerAxis;
using hh::ControllerButton;
using hh::Input;
using hh::Key;

void DriverInput::Awake() {
    vehicle_ = Owner().GetComponent<hh::VehicleController>();
    if (hh::VehicleController* v = vehicle_.Get())
        v->SetInputSource(this);
    else
        hh::Log::Warning("DriverInput on '" + Owner().Name + "' has no VehicleController");
}

void DriverInput::OnDestroy() {
    if (hh::VehicleController* v = vehicle_.Get())
        v->SetInputSource(nullptr);
}

hh::VehicleInputs DriverInput::ReadInputs(const hh::VehicleController&) {
    const bool touchButtons = ControlType != MobileController::SteeringWheel;
    hh::VehicleInputs in;
    in.Throttle =
        (Input::GetKey(Key::W) || Input::GetKey(Key::Up) || OnScreen.Throttle) ? 1.0f : 0.0f;
    in.Brake = (Input::GetKey(Key::S) || Input::GetKey(Key::Down) || OnScreen.Brake) ? 1.0f : 0.0f;
    if (Input::GetKey(Key::A) || Input::GetKey(Key::Left) || (touchButtons && OnScreen.Left))
        in.Steer -= 1.0f;
    if (Input::GetKey(Key::D) || Input::GetKey(Key::Right) || (touchButtons && OnScreen.Right))
        in.Steer += 1.0f;
    if (Input::HasController()) {
        in.Throttle = std::max(in.Throttle, Input::GetControllerAxis(ControllerAxis::TriggerRight));
        in.Brake = std::max(in.Brake, Input::GetControllerAxis(ControllerAxis::TriggerLeft));
        const float stick = Input::GetControllerAxis(ControllerAxis::LeftX);
        if (in.Steer == 0.0f && std::fabs(stick) > 0.12f) {
            in.Steer = stick;
            in.DirectSteer = true;
        }
    }
    if (!touchButtons && in.Steer == 0.0f && OnScreen.SteeringWheel != 0.0f) {
        in.Steer = OnScreen.SteeringWheel;
        in.DirectSteer = true;
    }
    in.Handbrake = Input::GetKey(Key::Space) || OnScreen.Handbrake ||
                   (Input::HasController() && Input::GetControllerButton(ControllerButton::A));
    return in;
}

void DriverInput::Update() {
    hh::VehicleController* v = vehicle_.Get();
    if (!v || !v->IsActiveAndEnabled())
        return;
    // Shifting by hand: one step per press. The shoulders are held states, so a press is the
    // frame one goes down; held, it shifts no further.
    const bool pad = Input::HasController();
    const bool leftShoulder = pad && Input::GetControllerButton(ControllerButton::LeftShoulder);
    const bool rightShoulder = pad && Input::GetControllerButton(ControllerButton::RightShoulder);
    const bool down = Input::GetKeyDown(Key::Q) || (leftShoulder && !leftShoulderHeld_);
    const bool up = Input::GetKeyDown(Key::E) || (rightShoulder && !rightShoulderHeld_);
    leftShoulderHeld_ = leftShoulder;
    rightShoulderHeld_ = rightShoulder;
    if (down)
        v->ShiftDown();
    else if (up)
        v->ShiftUp();
}

DriverInput* ActiveDriverInput() {
    GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    return tractor ? tractor->Owner().GetComponent<DriverInput>() : nullptr;
}
