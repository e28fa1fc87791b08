// SPDX-License-Identifier: GPL-3.0-or-later
// ConfigurableJoint on Bullet's 6-DOF spring constraint. Built before the step once both bodies
// are in the simulation, rebuilt when a setting changes, dropped when either body leaves.
#include "engine/physics/ConfigurableJoint.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletBridge.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <optional>

namespace hh {

using detail::FromBt;
using detail::ToBt;

namespace {
// Snapshot of everything a constraint is built from. PreStep compares it by value with the one
// last built, so editing a public field is noticed without a setter.
struct Settings {
    Rigidbody* Own = nullptr;
    Rigidbody* Connected = nullptr;
    bool Auto = true;
    Vec3 Anchor{0.0f};
    Vec3 ConnectedAnchor{0.0f}; // only compared when Auto is off
    // Motion and Drives run linear x, y, z and then angular x, y, z, the axis numbering Bullet
    // uses. Limits holds linear, low x, high x, y, z, so Build reads it by those positions.
    JointMotion Motion[6]{};
    float Limits[5]{};
    JointDrive Drives[6];
    bool operator==(const Settings&) const = default;
};
} // namespace

struct ConfigurableJoint::Impl : detail::StepHook {
    explicit Impl(ConfigurableJoint& j) : Joint(j) {}
    ConfigurableJoint& Joint;
    PhysicsWorld* World = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> Constraint;
    // Set only at the end of Build and cleared by Drop, so it has a value exactly when a finished
    // constraint is in the world.
    std::optional<Settings> Built;
    // The bodies' relative turn at the first build: the rest the angular limits measure from.
    std::optional<Quat> RestTurn;
    Rigidbody* RestOwn = nullptr;
    Rigidbody* RestConnected = nullptr;

    Settings Current(Rigidbody* own, Rigidbody* connected) const {
        Settings s;
        s.Own = own;
        s.Connected = connected;
        s.Auto = Joint.AutoConfigureConnectedAnchor;
        s.Anchor = Joint.Anchor;
        // With Auto on, Build writes this field itself after the snapshot is taken; copying it
        // here would make that write look like an edit on the next step.
        if (!s.Auto)
            s.ConnectedAnchor = Joint.ConnectedAnchor;
        const JointMotion m[6] = {Joint.XMotion,        Joint.YMotion,        Joint.ZMotion,
                                  Joint.AngularXMotion, Joint.AngularYMotion, Joint.AngularZMotion};
        std::copy(m, m + 6, s.Motion);
        const float l[5] = {Joint.LinearLimit, Joint.LowAngularXLimit, Joint.HighAngularXLimit,
                            Joint.AngularYLimit, Joint.AngularZLimit};
        std::copy(l, l + 5, s.Limits);
        const JointDrive d[6] = {Joint.XDrive,        Joint.YDrive,        Joint.ZDrive,
                                 Joint.AngularXDrive, Joint.AngularYDrive, Joint.AngularZDrive};
        std::copy(d, d + 6, s.Drives);
        return s;
    }

    // The world holds a plain pointer to the constraint, so it is removed there before being
    // freed. Calling this with nothing built is harmless. RestTurn is kept, so a rebuild after an
    // edit still measures angles from the same rest.
    void Drop() {
        if (Constraint && World)
            detail::DynamicsWorld(*World).removeConstraint(Constraint.get());
        Constraint.reset();
        Built.reset();
    }

    void PreStep() override {
        Rigidbody* own = Joint.Owner().GetComponent<Rigidbody>();
        btRigidBody* a = own ? detail::BulletBody(*own) : nullptr;
        Rigidbody* connected = Joint.ConnectedBody.Get();
        btRigidBody* b = connected ? detail::BulletBody(*connected) : nullptr;
        // No connected body is valid and joins to the world; a connected body that is not
        // simulated yet is not, and the joint waits for it.
        if (!a || (connected && !b) || connected == own) {
            Drop();
            return;
        }
        const Settings s = Current(own, connected);
        if (Built && *Built == s)
            return;
        Drop();
        Build(*own, *a, connected, b, s);
    }

    void Build(Rigidbody& own, btRigidBody& a, Rigidbody* connected, btRigidBody* b,
               const Settings& s) {
        const Transform& ta = own.Owner().GetTransform();
        const Vec3 anchorWorld = ta.TransformPoint(Joint.Anchor);
        const Quat rotA = own.PhysicsRotation();
        const Vec3 comA = own.WorldCenterOfMass();
        Vec3 connectedWorld;
        if (Joint.AutoConfigureConnectedAnchor) {
            Joint.ConnectedAnchor =
                connected ? connected->Owner().GetTransform().InverseTransformPoint(anchorWorld)
                          : anchorWorld;
        }
        connectedWorld =
            connected ? connected->Owner().GetTransform().TransformPoint(Joint.ConnectedAnchor)
                      : Joint.ConnectedAnchor;
        const Quat rotB = connected ? connected->PhysicsRotation() : Quat(1, 0, 0, 0);
        const Vec3 comB = connected ? connected->WorldCenterOfMass() : Vec3(0.0f);
        // Only a change of either body takes a new rest. Changing a limit while the trailer is
        // turned 20 degrees therefore doesn't make 20 degrees the new zero.
        if (!RestTurn || RestOwn != &own || RestConnected != connected) {
            RestTurn = glm::inverse(rotB) * rotA;
            RestOwn = &own;
            RestConnected = connected;
        }
        // Bullet places frames relative to the centre of mass, not the object's origin: an anchor
        // 2 units along an axis with the centre of mass at 0.5 becomes 1.5.
        const btTransform frameA =
            ToBt(glm::inverse(rotA) * (anchorWorld - comA), Quat(1, 0, 0, 0));
        // Turning B's frame by RestTurn lines it up with A's at rest, since rotB * inverse(rotB) *
        // rotA is rotA, so the angles start at zero.
        const btTransform frameB = ToBt(glm::inverse(rotB) * (connectedWorld - comB), *RestTurn);
        btRigidBody& bodyB = b ? *b : btTypedConstraint::getFixedBody();
        Constraint =
            std::make_unique<btGeneric6DofSpring2Constraint>(a, bodyB, frameA, frameB, RO_XZY);
        auto& c = *Constraint;
        for (int i = 0; i < 3; ++i) {
            switch (s.Motion[i]) {
            case JointMotion::Locked:
                c.setLimit(i, 0, 0);
                break;
            case JointMotion::Limited:
                c.setLimit(i, -std::max(s.Limits[0], 0.0f), std::max(s.Limits[0], 0.0f));
                break;
            case JointMotion::Free:
                // A lower limit above the upper one is Bullet's way of marking an axis as free;
                // equal limits lock it.
                c.setLimit(i, 1, -1);
                break;
            }
        }
        // Angles are taken x, then z, then y: the middle one (z, roll) is the one the solver
        // keeps under 90 degrees, so yaw, which a towed trailer needs most, may go far.
        const float lo[3] = {glm::radians(std::min(s.Limits[1], s.Limits[2])),
                             -glm::radians(std::clamp(std::fabs(s.Limits[3]), 0.0f, 180.0f)),
                             -glm::radians(std::clamp(std::fabs(s.Limits[4]), 0.0f, 89.0f))};
        // Low and high x may be given in either order. For y and z the sign is dropped, so -45 and
        // 45 both give -45 to 45 degrees.
        const float hi[3] = {glm::radians(std::max(s.Limits[1], s.Limits[2])), -lo[1], -lo[2]};
        for (int i = 0; i < 3; ++i) {
            switch (s.Motion[3 + i]) {
            case JointMotion::Locked:
                c.setLimit(3 + i, 0, 0);
                break;
            case JointMotion::Limited:
                c.setLimit(3 + i, lo[i], hi[i]);
                break;
            case JointMotion::Free:
                c.setLimit(3 + i, 1, -1);
                break;
            }
        }
        // Locked axes pull back firmly: a towbar must not sag or stretch.
        for (int i = 0; i < 6; ++i) {
            if (s.Motion[i] == JointMotion::Locked) {
                c.setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, i);
                c.setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, i);
            }
        }
        for (int i = 0; i < 6; ++i) {
            const JointDrive& d = s.Drives[i];
            // A damper alone still goes on to enable the spring, because Bullet applies an axis's
            // damping only when its spring is on.
            if (d.Spring <= 0.0f && d.Damper <= 0.0f)
                continue;
            c.enableSpring(i, true);
            c.setStiffness(i, std::max(d.Spring, 0.0f));
            c.setDamping(i, std::max(d.Damper, 0.0f));
            c.setEquilibriumPoint(i, 0.0f);
        }
        // The true turns off collisions between the two joined bodies.
        detail::DynamicsWorld(*World).addConstraint(Constraint.get(), true);
        Built = s;
    }

    // Drops the constraint while the Bullet body it refers to still exists, and forgets the rest
    // turn, so a returning body gets a fresh one even at the same address.
    void BodyRemoving(Rigidbody& body) override {
        if (Built && (Built->Own == &body || Built->Connected == &body))
            Drop();
        if (RestOwn == &body || RestConnected == &body)
            RestTurn.reset();
    }
};

ConfigurableJoint::ConfigurableJoint() : impl_(std::make_unique<Impl>(*this)) {}

ConfigurableJoint::~ConfigurableJoint() {
    impl_->Drop();
}

bool ConfigurableJoint::IsBuilt() const {
    return impl_->Constraint != nullptr;
}

Vec3 ConfigurableJoint::CurrentConnectedAnchor() const {
    return ConnectedAnchor;
}

void ConfigurableJoint::OnEnable() {
    // World has to be set before the hook is added, since Build dereferences it during PreStep.
    impl_->World = &PhysicsWorld::Of(Engine::Current());
    detail::AddHook(*impl_->World, impl_.get());
}

void ConfigurableJoint::OnDisable() {
    impl_->Drop();
    if (impl_->World)
        detail::RemoveHook(*impl_->World, impl_.get());
}

void ConfigurableJoint::OnDestroy() {
    OnDisable();
    // The destructor calls Drop again later; with World null it no longer touches the physics
    // world.
    impl_->World = nullptr;
}

} // namespace hh
