// SPDX-License-Identifier: GPL-3.0-or-later
// VehicleController: pedals and steering in, wheel forces out, once per fixed step.
#include "engine/vehicle/VehicleController.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/SoundSynth.h"
#include "engine/vehicle/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace hh {

namespace {
constexpr float kPi = 3.14159265358979f;

float MoveTowards(float v, float target, float step) {
    if (std::fabs(target - v) <= step)
        return target;
    return v + (target > v ? step : -step);
}
} // namespace

void VehicleController::Awake() {
    body_ = Owner().GetComponent<Rigidbody>();
    if (!body_)
        Log::Warning("VehicleController on '" + Owner().Name +
                     "' has no Rigidbody: it cannot drive");
    // The engine's sounds live under one child, so the game can route or silence them together.
    Transform* existing = GetTransform().Find("All Audio Sources");
    GameObject* root =
        existing ? &existing->Owner() : GameObject::Create("All Audio Sources", &Owner());
    audioRoot_ = root;
    Transform* loop = root->GetTransform().Find("EngineSound");
    GameObject* loopObject = loop ? &loop->Owner() : GameObject::Create("EngineSound", root);
    AudioSource* source = loopObject->GetComponent<AudioSource>();
    if (!source) {
        source = loopObject->AddComponent<AudioSource>();
        source->Clip = StandardClips().EngineLoop;
        source->Loop = true;
        source->PlayOnAwake = false;
    }
    engineSound_ = source;
}

void VehicleController::OnDisable() {
    wheels_.Release();
}

void VehicleController::OnDestroy() {
    wheels_.Release();
}

void VehicleController::StartEngine() {
    if (engineRunning_)
        return;
    engineRunning_ = true;
    rpm_ = IdleRpm;
    load_ = lastDrive_ = 0.0f;
}

void VehicleController::StopEngine() {
    engineRunning_ = false;
}

void VehicleController::ShiftTo(GearDirection direction) {
    SetDirection(direction);
}

void VehicleController::ShiftDown() {
    if (direction_ != GearDirection::Reverse)
        SetDirection(direction_ == GearDirection::Drive ? GearDirection::Neutral
                                                        : GearDirection::Reverse);
}

void VehicleController::ShiftUp() {
    if (direction_ != GearDirection::Drive)
        SetDirection(direction_ == GearDirection::Reverse ? GearDirection::Neutral
                                                          : GearDirection::Drive);
}

void VehicleController::SetDirection(GearDirection d) {
    if (d == direction_)
        return;
    direction_ = d;
    gearbox_.Engage(GearboxSettings{GearRatios, FinalDrive, ShiftUpRpm, ShiftDownRpm, ShiftTime,
                                    ShiftDrive, DownshiftHold});
    // Copy: a listener may add listeners.
    const auto listeners = listeners_;
    for (const auto& l : listeners)
        l(d);
}

int VehicleController::CurrentGear() const {
    switch (direction_) {
    case GearDirection::Reverse:
        return -1;
    case GearDirection::Neutral:
        return 0;
    case GearDirection::Drive:
        break;
    }
    return gearbox_.Gear();
}

void VehicleController::SetInputs(float throttle, float brake, float steer, bool handbrake,
                                  bool direct) {
    throttleIn_ = std::clamp(throttle, 0.0f, 1.0f);
    brakeIn_ = std::clamp(brake, 0.0f, 1.0f);
    steerIn_ = std::clamp(steer, -1.0f, 1.0f);
    handbrakeIn_ = handbrake;
    steerDirect_ = direct;
}

float VehicleController::SpeedKmh() const {
    const Rigidbody* rb = body_.Get();
    if (!rb)
        return 0.0f;
    return glm::dot(rb->Velocity(), rb->PhysicsRotation() * kForward) * 3.6f;
}

void VehicleController::SetInputSource(Component* source) {
    HH_ASSERT(source == nullptr || dynamic_cast<VehicleInputSource*>(source) != nullptr,
              "SetInputSource: the component must derive from hh::VehicleInputSource");
    inputSource_ = source;
}

void VehicleController::ReadSource() {
    Component* c = inputSource_.Get();
    if (c && c->IsActiveAndEnabled())
        SetInputs(dynamic_cast<VehicleInputSource*>(c)->ReadInputs(*this));
}

void VehicleController::Update() {
    if (AudioSource* s = engineSound_.Get()) {
        if (engineRunning_) {
            if (!s->IsPlaying() && s->IsActiveAndEnabled())
                s->Play();
            const float load = (rpm_ - IdleRpm) / std::max(GovernedRpm - IdleRpm, 1.0f);
            s->Pitch = 0.75f + 0.9f * std::clamp(load, 0.0f, 1.2f);
            s->Volume = 0.55f + 0.45f * throttle_;
        } else if (s->IsPlaying()) {
            s->Stop();
        }
    }
}

float VehicleController::EngineDrive(float speed, float gas, float wheelRadius, float dt) {
    const EngineCurve curve{MaxEngineTorque, IdleRpm, PeakTorqueRpm, GovernedRpm};
    const GearboxSettings box{GearRatios, FinalDrive, ShiftUpRpm,   ShiftDownRpm,
                              ShiftTime,  ShiftDrive, DownshiftHold};
    // The load the tractor pulls against, from how much less it gains than its drive would give
    // it alone: grade, rolling, the trailer. Smoothed over a few tenths of a second.
    const Rigidbody* rb = body_.Get();
    const float accel = (speed - lastSpeed_) / dt;
    lastSpeed_ = speed;
    const float felt = lastDrive_ - (rb ? rb->Mass() : 0.0f) * accel;
    load_ += (felt - load_) * (1.0f - std::exp(-dt / 0.3f));

    float drive = 0.0f;
    if (direction_ == GearDirection::Neutral) {
        const float target = IdleRpm + gas * (GovernedRpm - IdleRpm);
        rpm_ += (target - rpm_) * (1.0f - std::exp(-4.0f * dt));
    } else if (direction_ == GearDirection::Reverse) {
        const float total = ReverseRatio * FinalDrive;
        const float wheelRpm = std::fabs(speed) / wheelRadius * 60.0f / (2.0f * kPi);
        rpm_ = std::max(IdleRpm, wheelRpm * total);
        float torque = curve.TorqueAt(rpm_);
        torque *= std::clamp((ReverseTopSpeedKmh + speed * 3.6f) / 2.0f, 0.0f, 1.0f);
        drive = -torque * gas * total / wheelRadius;
        if (gearbox_.Shifting())
            drive *= ShiftDrive;
        gearbox_.Update(box, curve, GearboxStep{}, dt); // only counts the clutch down
    } else {
        gearbox_.Update(box, curve, GearboxStep{speed, wheelRadius, gas, load_}, dt);
        const int gear = gearbox_.Gear();
        const float drivenRpm = Gearbox::DrivenRpm(box, gear, speed, wheelRadius);
        // Below idle the clutch slips and the engine holds idle.
        rpm_ = std::max(IdleRpm, drivenRpm);
        drive = Gearbox::PullAt(box, curve, gear, speed, wheelRadius) * gas;
        drive *= std::clamp((TopSpeedKmh - speed * 3.6f) / 2.0f, 0.0f, 1.0f);
        // The clutch is taking up the new gear: some drive goes through, never none.
        if (gearbox_.Shifting())
            drive *= ShiftDrive;
    }
    lastDrive_ = drive;
    return drive;
}

// Per fixed step: inputs in, steering eased, the gear chosen, engine and brakes worked out, the
// slope held, and the result handed to the wheels.
void VehicleController::FixedUpdate() {
    Rigidbody* rb = body_.Get();
    if (!rb || !rb->IsActiveAndEnabled())
        return;
    const std::vector<WheelCollider*> wheels = RaycastWheels::Collect(Owner());
    wheels_.Use(*rb, wheels);
    const float dt = static_cast<float>(Engine::kFixedStep);
    ReadSource();
    EaseSteering(dt);

    const Vec3 forward = rb->PhysicsRotation() * kForward;
    const float speed = glm::dot(rb->Velocity(), forward);
    Pedals pedals = SelectDirection(speed);
    const WheelLayout layout = Layout(wheels);
    const float weight = rb->Mass() * 9.81f;
    const Forces forces = Drivetrain(pedals, speed, layout, weight, dt);
    if (!engineRunning_)
        pedals.Gas = 0.0f; // parked: nothing drives
    else if (forces.EngineBraking)
        rb->AddForce(-forward * speed * EngineBraking);
    HoldAndRoll(*rb, pedals, speed, weight);
    ApplyToWheels(wheels, layout, forces, pedals.Stop, speed, dt);
    throttle_ = engineRunning_ ? pedals.Gas : 0.0f;
    brake_ = pedals.Stop;
}

// Steering eases towards the keys; analog inputs (stick, on-screen wheel) are followed.
void VehicleController::EaseSteering(float dt) {
    if (steerDirect_) {
        steer_ = steerIn_;
        return;
    }
    const bool growing = std::fabs(steerIn_) > std::fabs(steer_) && steerIn_ * steer_ >= 0.0f;
    steer_ = MoveTowards(steer_, steerIn_, (growing ? SteerInSpeed : SteerOutSpeed) * dt);
}

// Fully automatic, the pedals pick the direction at a standstill; backing up, the brake pedal
// drives and the throttle pedal stops.
VehicleController::Pedals VehicleController::SelectDirection(float speed) {
    Pedals p{throttleIn_, brakeIn_};
    if (engineRunning_ && !semiAutomatic_) {
        if (direction_ != GearDirection::Reverse && brakeIn_ > 0.1f && throttleIn_ < 0.1f &&
            speed < 0.4f)
            SetDirection(GearDirection::Reverse);
        else if (direction_ != GearDirection::Drive && throttleIn_ > 0.1f && brakeIn_ < 0.1f &&
                 speed > -0.4f)
            SetDirection(GearDirection::Drive);
    }
    if (!semiAutomatic_ && direction_ == GearDirection::Reverse)
        std::swap(p.Gas, p.Stop);
    return p;
}

VehicleController::WheelLayout
VehicleController::Layout(const std::vector<WheelCollider*>& wheels) {
    WheelLayout l;
    float radii = 0.0f;
    for (WheelCollider* w : wheels) {
        if (w->Motor) {
            ++l.Motors;
            radii += w->Radius;
        }
        l.Handbrakes += w->Handbrake;
    }
    if (l.Motors)
        l.MotorRadius = radii / static_cast<float>(l.Motors);
    l.Count = static_cast<float>(std::max<size_t>(wheels.size(), 1));
    return l;
}

// Engine speed, the automatic forward shifts, and the drive and brake forces at the ground.
VehicleController::Forces VehicleController::Drivetrain(const Pedals& pedals, float speed,
                                                        const WheelLayout& layout, float weight,
                                                        float dt) {
    Forces f;
    if (!engineRunning_) {
        // A parked tractor stands on its brakes.
        rpm_ = 0.0f;
        f.Brake = weight;
        return f;
    }
    const float gas = pedals.Gas;
    const bool inGear = direction_ != GearDirection::Neutral;
    f.Motor = EngineDrive(speed, gas, layout.MotorRadius, dt);
    f.Brake = pedals.Stop * BrakeForce;
    // Standing still with no pedal: hold, so it does not creep down a slope.
    if (gas < 0.05f && std::fabs(speed) < 0.3f)
        f.Brake = std::max(f.Brake, weight * 0.5f);
    // Coasting in gear, the engine holds the tractor back.
    f.EngineBraking = inGear && gas < 0.05f;
    return f;
}

// Holding still (parked, or standing with no pedal): the brakes act on velocity only, so
// gravity's pull along the slope is taken up here as static friction would. Rolling
// resistance acts against the motion.
void VehicleController::HoldAndRoll(Rigidbody& rb, const Pedals& pedals, float speed,
                                    float weight) {
    const bool holding =
        pedals.Gas < 0.05f && std::fabs(speed) < 0.3f &&
        (!engineRunning_ || pedals.Stop < 0.05f || direction_ != GearDirection::Neutral);
    if (holding && wheels_.GroundedCount() >= 3) {
        const Vec3 up = rb.PhysicsRotation() * kUp;
        const Vec3 g = PhysicsWorld::Of(Engine::Current()).Gravity();
        const Vec3 along = g - up * glm::dot(g, up);
        if (glm::length(along) < 0.7f * glm::length(g)) // steeper than that, it slides
            rb.AddForce(-along * rb.Mass());
    }
    const Vec3 velocity = rb.Velocity();
    const float planarSpeed = glm::length(velocity);
    if (planarSpeed > 0.2f)
        rb.AddForce(-velocity / planarSpeed * (RollingResistance * weight));
}

void VehicleController::ApplyToWheels(const std::vector<WheelCollider*>& wheels,
                                      const WheelLayout& layout, const Forces& forces, float stop,
                                      float speed, float dt) {
    const float kmh = std::fabs(speed) * 3.6f;
    const float lock =
        MaxSteerAngle * Lerp(1.0f, SteerAtTopSpeed, kmh / std::max(TopSpeedKmh, 1.0f));
    for (WheelCollider* w : wheels) {
        w->SteerAngle = w->Steer ? steer_ * lock : 0.0f;
        w->MotorForce =
            w->Motor && layout.Motors ? forces.Motor / static_cast<float>(layout.Motors) : 0.0f;
        float impulse = forces.Brake * dt / layout.Count;
        if ((handbrakeIn_ || !engineRunning_) && w->Handbrake && layout.Handbrakes)
            impulse += HandbrakeForce * dt / static_cast<float>(layout.Handbrakes);
        w->BrakeImpulse = impulse;
        if (w->MotorForce != 0.0f && impulse > 0.0f && stop > 0.0f)
            w->MotorForce = 0.0f; // both pedals: the brakes win
    }
}

} // namespace hh
