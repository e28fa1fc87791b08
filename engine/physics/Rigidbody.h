// SPDX-License-Identifier: GPL-3.0-or-later
// Rigidbody: makes its object (and the colliders on it and its children) move under physics.
// Dynamic bodies are moved by the simulation and write their pose back to the transform; they
// simulate in world space even under a moving parent. Kinematic bodies follow their transform and
// push dynamic ones. Static bodies never move unless their transform is set.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

#include <memory>

namespace hh {

class PhysicsWorld;
namespace detail {
struct BodyState;
}

enum class BodyType { Dynamic, Kinematic, Static };

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return mass_; }
    void SetMass(float kg);
    // Linear and angular drag, per second (0 = none): velocity loses drag * dt of itself each step.
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool on);

    BodyType Type() const { return type_; }
    void SetType(BodyType type);
    bool IsKinematic() const { return type_ == BodyType::Kinematic; }
    void SetIsKinematic(bool on) { SetType(on ? BodyType::Kinematic : BodyType::Dynamic); }

    // In the object's local space; the origin unless set.
    Vec3 CenterOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(Vec3 local);
    Vec3 WorldCenterOfMass() const;

    RigidbodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);

    Vec3 Velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 AngularVelocity() const; // radians per second, world axes
    void SetAngularVelocity(Vec3 w);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    // The pose after the last physics step, and the pose blended between the last two steps by
    // how far the frame has gone into the next one (what cameras and drawing should follow).
    Vec3 PhysicsPosition() const;
    Quat PhysicsRotation() const;
    Vec3 InterpolatedPosition() const;
    Quat InterpolatedRotation() const;
    // When on, the transform shows the interpolated pose during LateUpdate and drawing, and the
    // physics pose during fixed steps and Update.
    bool Interpolate = false;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    detail::BodyState* State() const { return state_.get(); }

private:
    friend class PhysicsWorld;
    void Apply(); // pushes settings into the simulation body

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    BodyType type_ = BodyType::Dynamic;
    Vec3 centerOfMass_{0.0f};
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<detail::BodyState> state_;
};

} // namespace hh
