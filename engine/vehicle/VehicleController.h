// VehicleController: the tractor's driving model on the Rigidbody of its object and the
// WheelColliders below it. An engine with a torque curve and a governor, a gearbox that shifts
// its forward ratios by itself (drive, neutral, reverse chosen by the driver, or by the pedals
// when fully automatic), brakes, handbrake, steering that eases in and gives less lock at speed,
// and the engine loop sound whose pitch follows engine speed.
//
// Input comes from the keyboard (arrows or WASD, space handbrake, Q/E shift down/up), a game
// controller (triggers, left stick, A handbrake, shoulders shift), and the on-screen controls
// that the HUD writes into OnScreen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/RaycastWheels.h"

#include <functional>
#include <memory>
#include <vector>

namespace hh {

class AudioSource;
class Rigidbody;
class WheelCollider;

enum class GearDirection { Drive, Neutral, Reverse };

// What the HUD's on-screen controls hold this frame.
struct OnScreenControls {
    bool Throttle = false;
    bool Brake = false;
    bool Left = false; // touch-screen buttons (mobile control type 0)
    bool Right = false;
    bool Handbrake = false;
    float SteeringWheel = 0.0f; // -1 full left .. 1 full right (mobile control type 2)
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
    float ShiftTime = 0.4f; // seconds without drive while a shift happens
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
    float SteerInSpeed = 2.2f; // per second, keyboard and buttons
    float SteerOutSpeed = 3.5f;

    OnScreenControls OnScreen;
    // Off in tests and scripted runs that drive through SetInputs.
    bool ReadDeviceInput = true;

    void StartEngine();
    void StopEngine();
    bool IsEngineRunning() const { return engineRunning_; }

    // Semi-automatic: the driver picks drive, neutral or reverse; the box shifts the forward
    // ratios. Off (automatic): holding brake at a standstill selects reverse, throttle drive.
    void SetSemiAutomaticGear(bool on) { semiAutomatic_ = on; }
    bool SemiAutomaticGear() const { return semiAutomatic_; }
    void ShiftTo(GearDirection direction);
    GearDirection Direction() const { return direction_; }
    // -1 reverse, 0 neutral, 1.. the forward gear.
    int CurrentGear() const;

    // Pedals and steering for the next steps, for scripts and tests (ReadDeviceInput off):
    // throttle and brake 0..1, steer -1..1 (eased like the keyboard unless `direct`).
    void SetInputs(float throttle, float brake, float steer, bool handbrake = false,
                   bool direct = false);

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
    void ReadDevices();
    void SetDirection(GearDirection d);

    RaycastWheels wheels_;
    Ref<Rigidbody> body_;
    Ref<GameObject> audioRoot_;
    Ref<AudioSource> engineSound_;
    bool engineRunning_ = false;
    bool semiAutomatic_ = false;
    GearDirection direction_ = GearDirection::Drive;
    int gear_ = 1;
    float shiftTimer_ = 0.0f;
    float throttleIn_ = 0.0f, brakeIn_ = 0.0f, steerIn_ = 0.0f;
    bool handbrakeIn_ = false, steerDirect_ = false;
    float throttle_ = 0.0f, brake_ = 0.0f, steer_ = 0.0f;
    float rpm_ = 0.0f;
    std::vector<std::function<void(GearDirection)>> listeners_;
};

} // namespace hh
