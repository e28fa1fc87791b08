// SPDX-License-Identifier: GPL-3.0-or-later
// VehicleController: the tractor's driving model on the Rigidbody of its object and the
// WheelColliders below it. An engine with a torque curve and a governor, a gearbox that shifts
// its forward ratios by itself (drive, neutral, reverse chosen by the driver, or by the pedals
// when fully automatic), brakes, handbrake, steering that eases in and gives less lock at speed,
// and the engine loop sound whose pitch follows engine speed.
//
// It takes inputs only (pedals, steering, handbrake, shift requests): which keys, controllers or
// on-screen controls give them is the game's, through an input source asked every fixed step.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/Gearbox.h"
#include "engine/vehicle/RaycastWheels.h"

#include <functional>
#include <memory>
#include <vector>

namespace hh {

class AudioSource;
class Rigidbody;
class WheelCollider;

class VehicleController;

enum class GearDirection { Drive, Neutral, Reverse };

// The driver's inputs for a fixed step.
struct VehicleInputs {
    float Throttle = 0.0f; // 0..1
    float Brake = 0.0f;    // 0..1
    float Steer = 0.0f;    // -1 full left .. 1 full right
    bool Handbrake = false;
    // Followed at once (an analog stick, a wheel) instead of eased in like keys and buttons.
    bool DirectSteer = false;
};

// Where a vehicle's inputs come from: implemented by a component (the game's mapping of devices),
// asked at the start of every fixed step while it lives and is enabled.
class VehicleInputSource {
public:
    virtual VehicleInputs ReadInputs(const VehicleController& vehicle) = 0;

protected:
    ~VehicleInputSource() = default;
};

class VehicleController : public Component {
public:
    // Engine. Torque is flat up to PeakTorqueRpm, then falls to nothing at GovernedRpm.
    float MaxEngineTorque = 300.0f; // N*m
    float IdleRpm = 800.0f;
    float PeakTorqueRpm = 1800.0f;
    float GovernedRpm = 2350.0f;
    float ShiftUpRpm = 2050.0f;
    float ShiftDownRpm = 1150.0f;
    float ShiftTime = 0.4f;     // seconds the clutch takes to engage a new gear
    float ShiftDrive = 0.6f;    // share of the drive kept meanwhile
    float DownshiftHold = 2.5f; // seconds a downshift is kept before the box may shift up
    // Gearbox: forward ratios, the reverse ratio and the final drive.
    std::vector<float> GearRatios{3.2f, 2.0f, 1.4f, 1.0f};
    float ReverseRatio = 3.4f;
    float FinalDrive = 20.0f;
    // Brakes, in newtons at the ground for the whole vehicle.
    float BrakeForce = 22000.0f;
    float HandbrakeForce = 16000.0f;
    float RollingResistance = 0.03f; // times the weight, against the motion
    float EngineBraking = 900.0f;    // N per m/s when coasting in gear
    // Steering.
    float MaxSteerAngle = 35.0f;   // degrees, at a standstill
    float SteerAtTopSpeed = 0.35f; // fraction of the lock left at top speed
    // Road-speed governor: drive fades out over the last 2 km/h below it (the gearing alone
    // tops out near 34 km/h). Also the speed at which the steering lock is least.
    float TopSpeedKmh = 36.0f;
    float ReverseTopSpeedKmh = 11.0f;
    float SteerInSpeed = 2.2f; // per second, keyboard and buttons
    float SteerOutSpeed = 3.5f;

    void StartEngine();
    void StopEngine();
    bool IsEngineRunning() const { return engineRunning_; }

    // Semi-automatic: the driver picks drive, neutral or reverse; the box shifts the forward
    // ratios. Off (automatic): holding brake at a standstill selects reverse, throttle drive.
    void SetSemiAutomaticGear(bool on) { semiAutomatic_ = on; }
    bool SemiAutomaticGear() const { return semiAutomatic_; }
    void ShiftTo(GearDirection direction);
    // One position towards reverse (drive, neutral, reverse) or towards drive.
    void ShiftDown();
    void ShiftUp();
    GearDirection Direction() const { return direction_; }
    // -1 reverse, 0 neutral, 1.. the forward gear.
    int CurrentGear() const;

    // Pedals and steering for the next steps, held until changed: throttle and brake 0..1,
    // steer -1..1 (eased like the keyboard unless `direct`).
    void SetInputs(float throttle, float brake, float steer, bool handbrake = false,
                   bool direct = false);
    void SetInputs(const VehicleInputs& in) {
        SetInputs(in.Throttle, in.Brake, in.Steer, in.Handbrake, in.DirectSteer);
    }
    // A component deriving from VehicleInputSource, asked every fixed step while it is alive and
    // enabled. Without one (or with null), the last SetInputs holds.
    void SetInputSource(Component* source);

    // As applied in the last step.
    float ThrottleInput() const { return throttle_; } // 0..1
    float BrakeInput() const { return brake_; }
    float SteerInput() const { return steer_; } // -1..1
    float SpeedKmh() const;                     // signed: negative backwards
    float EngineRpm() const { return rpm_; }

    // "All Audio Sources" and its engine loop, made at creation.
    Ref<GameObject> AudioSources() const { return audioRoot_; }
    Ref<AudioSource> EngineSound() const { return engineSound_; }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;

private:
    // What one fixed step works with.
    struct Pedals {
        float Gas = 0.0f;  // the pedal that drives (the brake pedal, backing up in automatic)
        float Stop = 0.0f; // the pedal that brakes
    };
    struct WheelLayout {
        int Motors = 0;
        int Handbrakes = 0;
        float MotorRadius = 0.5f; // the driven wheels' mean, m (0.5 without any)
        float Count = 1.0f;
    };
    struct Forces {
        float Motor = 0.0f; // N at the ground, for all driven wheels
        float Brake = 0.0f; // N at the ground, for all wheels
        bool EngineBraking = false;
    };

    void ReadSource();
    // Engine and gearbox for one step: the force at the driven wheels, the engine speed.
    float EngineDrive(float speed, float gas, float wheelRadius, float dt);
    void SetDirection(GearDirection d);
    void EaseSteering(float dt);
    Pedals SelectDirection(float speed);
    static WheelLayout Layout(const std::vector<WheelCollider*>& wheels);
    Forces Drivetrain(const Pedals& pedals, float speed, const WheelLayout& layout, float weight,
                      float dt);
    void HoldAndRoll(Rigidbody& rb, const Pedals& pedals, float speed, float weight);
    void ApplyToWheels(const std::vector<WheelCollider*>& wheels, const WheelLayout& layout,
                       const Forces& forces, float stop, float speed, float dt);

    RaycastWheels wheels_;
    Ref<Rigidbody> body_;
    Ref<GameObject> audioRoot_;
    Ref<AudioSource> engineSound_;
    Ref<Component> inputSource_;
    bool engineRunning_ = false;
    bool semiAutomatic_ = false;
    GearDirection direction_ = GearDirection::Drive;
    Gearbox gearbox_;
    float load_ = 0.0f, lastDrive_ = 0.0f, lastSpeed_ = 0.0f;
    float throttleIn_ = 0.0f, brakeIn_ = 0.0f, steerIn_ = 0.0f;
    bool handbrakeIn_ = false, steerDirect_ = false;
    float throttle_ = 0.0f, brake_ = 0.0f, steer_ = 0.0f;
    float rpm_ = 0.0f;
    std::vector<std::function<void(GearDirection)>> listeners_;
};

} // namespace hh
