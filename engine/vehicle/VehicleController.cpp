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

void VehicleController::AddDirectionListener(std::function<void(GearDirection)> listener) {
    if (listener)
        listeners_.push_back(std::move(listener));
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

void VehicleController::FixedUpdate() {
    Rigidbody* rb = body_.Get();
    if (!rb || !rb->IsActiveAndEnabled())
        return;
    const std::vector<WheelCollider*> wheels = RaycastWheels::Collect(Owner());
    wheels_.Use(*rb, wheels);
    const float dt = static_cast<float>(Engine::kFixedStep);
    ReadSource();

    // Steering eases towards the keys; analog inputs (stick, on-screen wheel) are followed.
    if (steerDirect_) {
        steer_ = steerIn_;
    } else {
        const bool growing = std::fabs(steerIn_) > std::fabs(steer_) && steerIn_ * steer_ >= 0.0f;
        steer_ = MoveTowards(steer_, steerIn_, (growing ? SteerInSpeed : SteerOutSpeed) * dt);
    }

    const Vec3 forward = rb->PhysicsRotation() * kForward;
    const Vec3 velocity = rb->Velocity();
    const float speed = glm::dot(velocity, forward);
    float gas = throttleIn_, stop = brakeIn_;
    if (engineRunning_ && !semiAutomatic_) {
        if (direction_ != GearDirection::Reverse && brakeIn_ > 0.1f && throttleIn_ < 0.1f &&
            speed < 0.4f)
            SetDirection(GearDirection::Reverse);
        else if (direction_ != GearDirection::Drive && throttleIn_ > 0.1f && brakeIn_ < 0.1f &&
                 speed > -0.4f)
            SetDirection(GearDirection::Drive);
    }
    // Backing up in automatic: the brake pedal drives, the throttle pedal stops.
    if (!semiAutomatic_ && direction_ == GearDirection::Reverse)
        std::swap(gas, stop);

    int motorCount = 0, handbrakeCount = 0;
    float motorRadius = 0.0f;
    for (WheelCollider* w : wheels) {
        if (w->Motor) {
            ++motorCount;
            motorRadius += w->Radius;
        }
        handbrakeCount += w->Handbrake;
    }
    motorRadius = motorCount ? motorRadius / static_cast<float>(motorCount) : 0.5f;
    const float wheelCount = static_cast<float>(std::max<size_t>(wheels.size(), 1));
    const float weight = rb->Mass() * 9.81f;

    float motorForce = 0.0f, brakeForce = 0.0f;
    if (!engineRunning_) {
        // A parked tractor stands on its brakes.
        gas = 0.0f;
        rpm_ = 0.0f;
        brakeForce = weight;
    } else {
        const bool inGear = direction_ != GearDirection::Neutral;
        motorForce = EngineDrive(speed, gas, motorRadius, dt);
        brakeForce = stop * BrakeForce;
        // Standing still with no pedal: hold, so it does not creep down a slope.
        if (gas < 0.05f && std::fabs(speed) < 0.3f)
            brakeForce = std::max(brakeForce, weight * 0.5f);
        // Coasting in gear, the engine holds the tractor back.
        if (inGear && gas < 0.05f)
            rb->AddForce(-forward * speed * EngineBraking);
    }
    // Holding still (parked, or standing with no pedal): the brakes act on velocity only, so
    // gravity's pull along the slope is taken up here as static friction would.
    const bool holding = gas < 0.05f && std::fabs(speed) < 0.3f &&
                         (!engineRunning_ || stop < 0.05f || direction_ != GearDirection::Neutral);
    if (holding && wheels_.GroundedCount() >= 3) {
        const Vec3 up = rb->PhysicsRotation() * kUp;
        const Vec3 g = PhysicsWorld::Of(Engine::Current()).Gravity();
        const Vec3 along = g - up * glm::dot(g, up);
        if (glm::length(along) < 0.7f * glm::length(g)) // steeper than that, it slides
            rb->AddForce(-along * rb->Mass());
    }
    const float planarSpeed = glm::length(velocity);
    if (planarSpeed > 0.2f)
        rb->AddForce(-velocity / planarSpeed * (RollingResistance * weight));

    const float kmh = std::fabs(speed) * 3.6f;
    const float lock =
        MaxSteerAngle * Lerp(1.0f, SteerAtTopSpeed, kmh / std::max(TopSpeedKmh, 1.0f));
    for (WheelCollider* w : wheels) {
        w->SteerAngle = w->Steer ? steer_ * lock : 0.0f;
        w->MotorForce = w->Motor && motorCount ? motorForce / static_cast<float>(motorCount) : 0.0f;
        float impulse = brakeForce * dt / wheelCount;
        if ((handbrakeIn_ || !engineRunning_) && w->Handbrake && handbrakeCount)
            impulse += HandbrakeForce * dt / static_cast<float>(handbrakeCount);
        w->BrakeImpulse = impulse;
        if (w->MotorForce != 0.0f && impulse > 0.0f && stop > 0.0f)
            w->MotorForce = 0.0f; // both pedals: the brakes win
    }
    throttle_ = engineRunning_ ? gas : 0.0f;
    brake_ = stop;
}

} // namespace hh
