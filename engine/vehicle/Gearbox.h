// SPDX-License-Identifier: GPL-3.0-or-later
// Gearbox: the tractor's engine torque curve and the choice of forward gear. It shifts up when
// the next gear can still pull the load the tractor feels, or, with the pedal down, when the next
// gear pulls as hard at this speed (so a climb runs in the gear that gives it the most, and a
// loaded rig on a steep grade stays low instead of hunting); it keeps some drive while the clutch
// takes up a shift, and holds a downshift for a while so that a climb is not given up at once.
#pragma once

#include <span>

namespace hh {

// Torque is flat up to PeakTorqueRpm, then falls to nothing at GovernedRpm.
struct EngineCurve {
    float MaxTorque = 300.0f; // N*m
    float IdleRpm = 800.0f;
    float PeakTorqueRpm = 1800.0f;
    float GovernedRpm = 2350.0f;

    float TorqueAt(float rpm) const;
};

struct GearboxSettings {
    std::span<const float> Ratios; // forward, first gear first
    float FinalDrive = 20.0f;
    float ShiftUpRpm = 2050.0f;
    float ShiftDownRpm = 1150.0f;
    float ShiftTime = 0.4f;     // seconds the clutch takes to engage the new gear
    float ShiftDrive = 0.6f;    // fraction of the drive kept while it does
    float DownshiftHold = 2.5f; // seconds after a downshift before the next upshift
    float UpshiftMargin = 1.1f; // the next gear must pull this much more than the load
    // Pedal down, the next gear takes over once it pulls this share of this one at the same
    // speed; a lower gear takes back only when it pulls this much more again (no hunting).
    float StrongerMargin = 1.0f;
    float DownshiftMargin = 1.06f;
    float HoldMargin = 1.08f; // ... and only into a gear that pulls this much more than the load
    float StrongerFor = 0.6f; // seconds all that must hold
};

// What the gearbox sees in one fixed step of driving forward.
struct GearboxStep {
    float Speed = 0.0f;       // m/s along the tractor's forward axis
    float WheelRadius = 0.5f; // m, of the driven wheels
    float Throttle = 0.0f;    // 0..1
    float Load = 0.0f;        // N the tractor pulls against (grade, rolling, trailer), estimated
};

class Gearbox {
public:
    // Back to first gear, clutch engaging (a change of direction).
    void Engage(const GearboxSettings& s);
    // Picks the gear for this step and counts the shift time down.
    void Update(const GearboxSettings& s, const EngineCurve& engine, const GearboxStep& step,
                float dt);
    int Gear() const { return gear_; } // 1..
    bool Shifting() const { return shiftTimer_ > 0.0f; }
    // Engine speed the wheels turn it at in `gear` (1..), not below nothing.
    static float DrivenRpm(const GearboxSettings& s, int gear, float speed, float wheelRadius);
    // Force at the ground at full throttle in `gear` at road speed `speed`.
    static float PullAt(const GearboxSettings& s, const EngineCurve& engine, int gear, float speed,
                        float wheelRadius);

private:
    int gear_ = 1;
    float shiftTimer_ = 0.0f;
    float holdTimer_ = 0.0f;
    float strongerFor_ = 0.0f; // how long the next gear has pulled harder
};

} // namespace hh
