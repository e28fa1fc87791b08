// SPDX-License-Identifier: GPL-3.0-or-later
// Devices and on-screen controls to pedals, steering and shifts.
#include "gameplay/DriverInput.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "state/GameManager.h"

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

namespace {
// The keys that act on the tractor.
constexpr Key kDrivingKeys[] = {Key::W, Key::Up,    Key::S,     Key::Down, Key::A, Key::Left,
                                Key::D, Key::Right, Key::Space, Key::Q,    Key::E};

// The game stands still: paused, at an end panel, behind a full-screen advert.
bool GameStandsStill() {
    const GameManager* gm = GameManager::Instance();
    return hh::Time::TimeScale() == 0.0 || (gm && gm->IsGameEnded);
}

// A panel stands in for the driving HUD while the clock runs (the cargo choice and its loading).
bool PanelHoldsTheRig() {
    const PlayUIKVZ* hud = PlayUIKVZ::Instance.Get();
    return hud && hud->HoldsTheRig();
}

bool PadAtRest() {
    if (!Input::HasController())
        return true;
    return Input::GetControllerAxis(ControllerAxis::TriggerRight) < 0.05f &&
           Input::GetControllerAxis(ControllerAxis::TriggerLeft) < 0.05f &&
           std::fabs(Input::GetControllerAxis(ControllerAxis::LeftX)) < 0.12f &&
           !Input::GetControllerButton(ControllerButton::A) &&
           !Input::GetControllerButton(ControllerButton::LeftShoulder) &&
           !Input::GetControllerButton(ControllerButton::RightShoulder);
}
} // namespace

bool DriverInput::Held(Key key) {
    auto& stale = stale_[static_cast<size_t>(key)];
    if (!Input::GetKey(key)) {
        stale = false;
        return false;
    }
    return !stale;
}

bool DriverInput::PadActive() {
    if (padStale_ && PadAtRest())
        padStale_ = false;
    return Input::HasController() && !padStale_;
}

DriveSample DriverInput::SampleDevices() {
    const bool touchButtons = ControlType != MobileController::SteeringWheel;
    DriveSample s;
    s.Forward = Held(Key::W) || Held(Key::Up);
    s.Back = Held(Key::S) || Held(Key::Down);
    s.ScreenThrottle = OnScreen.Throttle;
    s.ScreenBrake = OnScreen.Brake;
    if (Held(Key::A) || Held(Key::Left) || (touchButtons && OnScreen.Left))
        s.SteerKeys -= 1;
    if (Held(Key::D) || Held(Key::Right) || (touchButtons && OnScreen.Right))
        s.SteerKeys += 1;
    const bool pad = PadActive();
    if (pad) {
        s.PadThrottle = QuantiseInput(Input::GetControllerAxis(ControllerAxis::TriggerRight));
        s.PadBrake = QuantiseInput(Input::GetControllerAxis(ControllerAxis::TriggerLeft));
        const float stick = Input::GetControllerAxis(ControllerAxis::LeftX);
        if (std::fabs(stick) > 0.12f)
            s.PadSteer = QuantiseInput(stick);
    }
    if (!touchButtons)
        s.Wheel = QuantiseInput(OnScreen.SteeringWheel);
    s.Handbrake = Held(Key::Space) || OnScreen.Handbrake ||
                  (pad && Input::GetControllerButton(ControllerButton::A));
    s.ShiftDown = shiftDownPressed_;
    s.ShiftUp = !shiftDownPressed_ && shiftUpPressed_;
    shiftDownPressed_ = shiftUpPressed_ = false;
    return s;
}

const DriveSample& DriverInput::StepSample() {
    const uint64_t step = hh::Engine::Current().FixedStepCount();
    if (sampledStep_ != step) {
        sampledStep_ = step;
        const DriveSample live = SampleDevices();
        RunInput* run = RunInput::Current();
        sample_ = run ? run->Drive(live) : live;
    }
    return sample_;
}

hh::VehicleInputs DriverInput::ReadInputs(const hh::VehicleController& vehicle) {
    hh::VehicleInputs in;
    if (GameStandsStill())
        return in;
    if (PanelHoldsTheRig())
        return HoldTheRig(vehicle);
    holdBrake_ = -1.0f;
    const DriveSample& s = StepSample();
    // In reverse the keys swap: S backs up, W stops. (The fully automatic box swaps the pedals
    // itself.)
    const bool reverse =
        vehicle.SemiAutomaticGear() && vehicle.Direction() == hh::GearDirection::Reverse;
    const bool gasKey = reverse ? s.Back : s.Forward;
    const bool stopKey = reverse ? s.Forward : s.Back;
    in.Throttle = (gasKey || s.ScreenThrottle) ? 1.0f : 0.0f;
    in.Brake = (stopKey || s.ScreenBrake) ? 1.0f : 0.0f;
    in.Steer = static_cast<float>(s.SteerKeys);
    in.Throttle = std::max(in.Throttle, InputValue(s.PadThrottle));
    in.Brake = std::max(in.Brake, InputValue(s.PadBrake));
    if (in.Steer == 0.0f && s.PadSteer != 0) {
        in.Steer = InputValue(s.PadSteer);
        in.DirectSteer = true;
    }
    if (in.Steer == 0.0f && s.Wheel != 0) {
        in.Steer = InputValue(s.Wheel);
        in.DirectSteer = true;
    }
    in.Handbrake = s.Handbrake;
    return in;
}

// Nobody can drive while a panel holds the rig, and a rig left on a grade must not roll away: the
// brakes hold it until the HUD is back. A rig still rolling is slowed as a careful driver would,
// the brake eased on and off to keep the slowing near kHoldSlowing whatever the tractor's brakes
// and the load behind it, so the load is not thrown against its straps; once it stands it is held
// hard, on the handbrake too.
hh::VehicleInputs DriverInput::HoldTheRig(const hh::VehicleController& vehicle) {
    hh::VehicleInputs in;
    const float speed = std::fabs(vehicle.SpeedKmh()) / 3.6f;
    if (speed < kHoldStandingKmh / 3.6f) {
        holdBrake_ = 1.0f;
        in.Brake = 1.0f;
        in.Handbrake = true;
        return in;
    }
    const float dt = static_cast<float>(hh::Engine::kFixedStep);
    if (holdBrake_ < 0.0f) {
        holdBrake_ = kHoldFirstBrake;
    } else {
        const float slowing = (holdSpeed_ - speed) / dt;
        holdBrake_ += (slowing < kHoldSlowing ? kHoldBrakeRate : -kHoldBrakeRate) * dt;
        holdBrake_ = std::clamp(holdBrake_, kHoldFirstBrake, 1.0f);
    }
    holdSpeed_ = speed;
    in.Brake = holdBrake_;
    return in;
}

void DriverInput::ChangeDirectionByPedals(hh::VehicleController& v, const DriveSample& s) {
    const bool standing = std::fabs(v.SpeedKmh()) < 1.0f;
    const hh::GearDirection d = v.Direction();
    const bool wantsReverse = s.Back && !s.Forward && d != hh::GearDirection::Reverse;
    const bool wantsDrive = s.Forward && !s.Back && d != hh::GearDirection::Drive;
    if (!v.IsEngineRunning() || !standing || !(wantsReverse || wantsDrive)) {
        directionHold_ = 0.0f;
        return;
    }
    directionHold_ += static_cast<float>(hh::Engine::kFixedStep);
    if (directionHold_ < kDirectionHoldSeconds)
        return;
    directionHold_ = 0.0f;
    v.ShiftTo(wantsReverse ? hh::GearDirection::Reverse : hh::GearDirection::Drive);
}

void DriverInput::Update() {
    hh::VehicleController* v = vehicle_.Get();
    if (!v || !v->IsActiveAndEnabled()) {
        shiftDownPressed_ = shiftUpPressed_ = false;
        return;
    }
    const bool pad = Input::HasController();
    const bool leftShoulder = pad && Input::GetControllerButton(ControllerButton::LeftShoulder);
    const bool rightShoulder = pad && Input::GetControllerButton(ControllerButton::RightShoulder);
    if (GameStandsStill() || PanelHoldsTheRig()) {
        // Whatever is held now is left over when play resumes, until it is let go.
        for (Key k : kDrivingKeys)
            stale_[static_cast<size_t>(k)] = Input::GetKey(k);
        padStale_ = !PadAtRest();
        leftShoulderHeld_ = leftShoulder;
        rightShoulderHeld_ = rightShoulder;
        shiftDownPressed_ = shiftUpPressed_ = false;
        return;
    }
    // Shifting by hand: one step per press, done at the next step. The shoulders are held
    // states, so a press is the frame one goes down; held, it shifts no further.
    const bool padLive = PadActive();
    shiftDownPressed_ = shiftDownPressed_ || Input::GetKeyDown(Key::Q) ||
                        (padLive && leftShoulder && !leftShoulderHeld_);
    shiftUpPressed_ = shiftUpPressed_ || Input::GetKeyDown(Key::E) ||
                      (padLive && rightShoulder && !rightShoulderHeld_);
    leftShoulderHeld_ = leftShoulder;
    rightShoulderHeld_ = rightShoulder;
}

void DriverInput::FixedUpdate() {
    hh::VehicleController* v = vehicle_.Get();
    if (!v || !v->IsActiveAndEnabled())
        return;
    if (GameStandsStill() || PanelHoldsTheRig()) {
        directionHold_ = 0.0f;
        return;
    }
    const DriveSample& s = StepSample();
    if (s.ShiftDown)
        v->ShiftDown();
    else if (s.ShiftUp)
        v->ShiftUp();
    else if (v->SemiAutomaticGear())
        ChangeDirectionByPedals(*v, s);
}

DriverInput* ActiveDriverInput() {
    GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    return tractor ? tractor->Owner().GetComponent<DriverInput>() : nullptr;
}
