// SPDX-License-Identifier: GPL-3.0-or-later
// Rigidbody: settings kept here and pushed into the Bullet body whenever it exists.
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletBridge.h"

#include <algorithm>
#include <cmath>

namespace hh {

using detail::FromBt;
using detail::ToBt;

// Setters store their value in a field and most then call Apply, which derives the Bullet body's
// whole configuration from the fields again, so it can run repeatedly and settings made before a
// body exists are kept. Velocities, forces and torques skip the fields and go straight to the
// body, so they are dropped when there is no body or the type isn't Dynamic. Pose reads convert
// from Bullet's mass-centre frame to the object's origin, and fall back to the transform while the
// body is outside the world.
Rigidbody::Rigidbody() : state_(std::make_unique<detail::BodyState>()) {}

Rigidbody::~Rigidbody() = default;

void Rigidbody::OnEnable() {
    PhysicsWorld::Of(Engine::Current()).AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (world_)
        world_->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (world_)
        world_->RemoveBody(*this);
    world_ = nullptr;
}

void Rigidbody::SetMass(float kg) {
    // Bullet treats zero mass as immovable, so SetMass(0) stores 0.0001 and a dynamic body stays
    // dynamic.
    mass_ = std::max(kg, 1e-4f);
    Apply();
}

void Rigidbody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0f);
    Apply();
}

void Rigidbody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    Apply();
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    Apply();
}

void Rigidbody::SetType(BodyType type) {
    if (type == type_)
        return;
    type_ = type;
    if (world_ && state_->InWorld) {
        // The broadphase filter depends on the type: re-enter the world.
        world_->RemoveBody(*this);
        // Goes through world_ after RemoveBody, so RemoveBody must leave that pointer set.
        world_->AddBody(*this);
    }
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
    if (local == centerOfMass_)
        return;
    // Read the pose before centerOfMass_ changes, because PhysicsPosition subtracts it. With
    // Bullet's origin at x = 5, no rotation and an old centre of 1, the object is at 4; reading
    // after a change to 2 would give 3.
    const Vec3 pos = PhysicsPosition();
    const Quat rot = PhysicsRotation();
    centerOfMass_ = local;
    state_->NeedsRebuild = true;
    if (state_->Body) {
        // Same object pose, shifted mass centre.
        const btTransform pose = detail::BodyFromObject(*this, pos, rot);
        state_->Body->setWorldTransform(pose);
        // Bullet keeps a separate transform for interpolation; left alone, it would still describe
        // the old mass centre.
        state_->Body->setInterpolationWorldTransform(pose);
    }
}

Vec3 Rigidbody::WorldCenterOfMass() const {
    return PhysicsPosition() + PhysicsRotation() * centerOfMass_;
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    constraints_ = constraints;
    Apply();
}

namespace {
// Drag as "fraction of velocity lost per second of drag" -> Bullet's damping factor.
float Damping(float drag) {
    // Bullet scales velocity by (1 - damping)^dt, so the per-step loss is converted to a
    // per-second one, assuming 0.02 s steps. Drag 1 keeps 0.98 per step, 0.98^50 = 0.364 per
    // second, giving damping 0.636. Drag of 50 or more gives 1, a full stop.
    const float dt = 0.02f;
    const float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}
} // namespace

void Rigidbody::Apply() {
    btRigidBody* b = state_->Body.get();
    if (!b)
        return;
    // Both type bits are cleared first so that none survives from an earlier type.
    int flags = b->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    const bool moving = type_ == BodyType::Dynamic;
    if (type_ == BodyType::Kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (type_ == BodyType::Static)
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    b->setCollisionFlags(flags);
    if (moving) {
        btVector3 inertia(0, 0, 0);
        if (auto* shape = b->getCollisionShape())
            shape->calculateLocalInertia(mass_, inertia);
        // Inertia depends on the shape as well as the mass, so Apply has to run again after either
        // changes.
        b->setMassProps(mass_, inertia);
    } else {
        b->setMassProps(0.0f, btVector3(0, 0, 0));
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    }
    // setMassProps sets only the local inertia; the world-space tensor must be recomputed from it.
    b->updateInertiaTensor();
    b->setDamping(Damping(drag_), Damping(angularDrag_));
    const btVector3 g =
        world_ ? detail::DynamicsWorld(*world_).getGravity() : btVector3(0, -9.81f, 0);
    // Without the flag, Bullet overwrites a body's own gravity with the world's when the body is
    // added or world gravity changes, so zeroing the vector alone wouldn't last.
    if (useGravity_) {
        b->setFlags(b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(g);
    } else {
        b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(btVector3(0, 0, 0));
    }
    // A frozen axis gets factor 0 and a free one 1: FreezePositionX alone gives (0, 1, 1).
    auto f = [&](RigidbodyConstraints flag) { return HasFlag(constraints_, flag) ? 0.0f : 1.0f; };
    b->setLinearFactor(btVector3(f(RigidbodyConstraints::FreezePositionX),
                                 f(RigidbodyConstraints::FreezePositionY),
                                 f(RigidbodyConstraints::FreezePositionZ)));
    b->setAngularFactor(btVector3(f(RigidbodyConstraints::FreezeRotationX),
                                  f(RigidbodyConstraints::FreezeRotationY),
                                  f(RigidbodyConstraints::FreezeRotationZ)));
    // Events and triggers must keep seeing bodies at rest; the game has few bodies.
    b->forceActivationState(DISABLE_DEACTIVATION);
}

Vec3 Rigidbody::Velocity() const {
    return state_->Body ? FromBt(state_->Body->getLinearVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetVelocity(Vec3 v) {
    // One NaN or infinite component makes the sum non-finite, so a single test covers all three.
    // The linear factor then removes velocity along frozen axes.
    if (state_->Body && type_ == BodyType::Dynamic && std::isfinite(v.x + v.y + v.z))
        state_->Body->setLinearVelocity(ToBt(v) * state_->Body->getLinearFactor());
}

Vec3 Rigidbody::AngularVelocity() const {
    return state_->Body ? FromBt(state_->Body->getAngularVelocity()) : Vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
    if (state_->Body && type_ == BodyType::Dynamic && std::isfinite(w.x + w.y + w.z))
        state_->Body->setAngularVelocity(ToBt(w) * state_->Body->getAngularFactor());
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    // Aiming at the mass centre leaves no lever arm, so the push adds no spin.
    AddForceAtPosition(force, WorldCenterOfMass(), mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    btRigidBody* b = state_->Body.get();
    if (!b || type_ != BodyType::Dynamic || !std::isfinite(force.x + force.y + force.z))
        return;
    // Bullet expects the point as a world-axis offset from the mass centre.
    const btVector3 rel = ToBt(worldPoint) - b->getCenterOfMassTransform().getOrigin();
    switch (mode) {
    case ForceMode::Force:
        b->applyForce(ToBt(force), rel);
        break;
    case ForceMode::Acceleration:
        // Bullet divides by mass, so multiplying first cancels it: acceleration 3 on mass 2
        // becomes force 6, and 6 / 2 = 3.
        b->applyForce(ToBt(force * mass_), rel);
        break;
    case ForceMode::Impulse:
        b->applyImpulse(ToBt(force), rel);
        break;
    case ForceMode::VelocityChange:
        b->applyImpulse(ToBt(force * mass_), rel);
        break;
    }
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    btRigidBody* b = state_->Body.get();
    if (!b || type_ != BodyType::Dynamic || !std::isfinite(torque.x + torque.y + torque.z))
        return;
    switch (mode) {
    case ForceMode::Force:
        b->applyTorque(ToBt(torque));
        break;
    case ForceMode::Acceleration:
        // Inverting the inverse tensor gives the world inertia, which cancels Bullet's own
        // division as mass does for forces.
        b->applyTorque(b->getInvInertiaTensorWorld().inverse() * ToBt(torque));
        break;
    case ForceMode::Impulse:
        b->applyTorqueImpulse(ToBt(torque));
        break;
    case ForceMode::VelocityChange:
        b->applyTorqueImpulse(b->getInvInertiaTensorWorld().inverse() * ToBt(torque));
        break;
    }
}

Vec3 Rigidbody::PhysicsPosition() const {
    if (state_->Body && state_->InWorld) {
        const btTransform& t = state_->Body->getWorldTransform();
        // Bullet's origin is the mass centre. With that at (5, 2, 0), a local centre of (1, 0, 0)
        // and a 90 degree turn about Z, the offset becomes (0, 1, 0) and the object sits at (5, 1,
        // 0).
        return FromBt(t.getOrigin()) - FromBt(t.getRotation()) * centerOfMass_;
    }
    return Owner().GetTransform().Position();
}

Quat Rigidbody::PhysicsRotation() const {
    if (state_->Body && state_->InWorld)
        return glm::normalize(FromBt(state_->Body->getWorldTransform().getRotation()));
    return Owner().GetTransform().Rotation();
}

Vec3 Rigidbody::InterpolatedPosition() const {
    if (!state_->HasPoses || !world_)
        return PhysicsPosition();
    // Blending between two finished steps never extrapolates, at the cost of trailing the latest
    // pose by up to one step: from 2 to 4 at alpha 0.25 gives 2.5.
    return glm::mix(state_->PreviousPosition, state_->CurrentPosition,
                    world_->InterpolationAlpha());
}

Quat Rigidbody::InterpolatedRotation() const {
    if (!state_->HasPoses || !world_)
        return PhysicsRotation();
    return glm::slerp(state_->PreviousRotation, state_->CurrentRotation,
                      world_->InterpolationAlpha());
}

} // namespace hh
