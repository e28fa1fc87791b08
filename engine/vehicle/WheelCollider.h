// SPDX-License-Identifier: GPL-3.0-or-later
// WheelCollider: one wheel of a vehicle, on a child object placed where the wheel's centre sits
// with its suspension at rest. The vehicle or trailer controller above it drives, steers and
// brakes it; the wheel reports ground contact and spin back.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace hh {

class GameObject;

class WheelCollider : public Component {
public:
    float Radius = 0.5f;
    float SuspensionRestLength = 0.3f; // metres of travel above the rest position
    float MaxSuspensionTravel = 0.3f;  // metres
    // Spring and dampers per kilogram of the body they carry (Bullet's raycast wheel units):
    // force = body mass * (Stiffness * compression - Damping * suspension speed).
    float SuspensionStiffness = 30.0f;
    float DampingCompression = 4.0f;
    float DampingRelaxation = 5.0f;
    float FrictionSlip = 1.5f;  // grip: times the wheel's load
    float RollInfluence = 0.1f; // 0..1: how much cornering force rolls the body
    bool Steer = false;         // turned by the steering
    bool Motor = false;         // driven by the engine
    bool Handbrake = false;     // held by the handbrake
    Ref<GameObject> Visual;     // optional: placed and spun like the wheel

    // Set by the controller each fixed step.
    float SteerAngle = 0.0f;   // degrees, positive to the right
    float MotorForce = 0.0f;   // newtons at the contact, positive forward
    float BrakeImpulse = 0.0f; // newton-seconds per step the wheel may spend stopping

    // Read back after each step.
    bool IsGrounded() const { return grounded_; }
    float SuspensionLength() const { return suspensionLength_; } // 0..rest+travel
    float SpinSpeed() const { return spin_; }                    // radians per second
    Vec3 ContactPoint() const { return contact_; }

    bool operator==(const WheelCollider&) const = delete;

private:
    friend class RaycastWheels;
    bool grounded_ = false;
    float suspensionLength_ = 0.0f;
    float spin_ = 0.0f;
    float rotation_ = 0.0f;
    Vec3 contact_{0.0f};
};

} // namespace hh
