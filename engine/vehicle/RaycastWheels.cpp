// SPDX-License-Identifier: GPL-3.0-or-later
// RaycastWheels on btRaycastVehicle: wheel rays skip the body itself and trigger volumes, the
// vehicle is rebuilt when its wheels change, and wheel state is copied back after each step.
#include "engine/vehicle/RaycastWheels.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletBridge.h"
#include "engine/vehicle/WheelCollider.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>

namespace hh {

using detail::FromBt;
using detail::ToBt;

namespace {

// Runs a body's wheels on Bullet's vehicle action, in step with the physics world. Use only
// records the body and wheels and registers a hook; the Bullet vehicle is created in PreStep,
// which compares fresh setups with those last built, rebuilds on a difference and then writes
// steering, motor force and brake. PostStep copies contact, suspension and rotation back into the
// wheels and poses their visuals. Built and the vehicle share one index order, so they are
// replaced and dropped together.
struct WheelRaycaster : btVehicleRaycaster {
    btDynamicsWorld* World = nullptr;
    const btCollisionObject* Self = nullptr;

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& a, const btVector3& b, const btCollisionObject* self)
            : ClosestRayResultCallback(a, b), self_(self) {
            Boxes.From = a;
            Boxes.To = b;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == self_ || detail::IsGhost(o) || !btRigidBody::upcast(o) ||
                !o->hasContactResponse())
                return false;
            // An object that Take accepts is withheld from Bullet's own ray test and kept in
            // Boxes, so castRay has to merge the two results.
            return !Boxes.Take(o);
        }
        const btCollisionObject* self_;
        mutable detail::ExactBoxHits Boxes;
    };

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        Callback cb(from, to, Self);
        World->rayTest(from, to, cb);
        const btCollisionObject* hit = cb.hasHit() ? cb.m_collisionObject : nullptr;
        btScalar fraction = cb.m_closestHitFraction;
        btVector3 normal = cb.m_hitNormalWorld;
        // Fractions run from 0 at the ray's start to 1 at its end, so the nearer surface wins: a
        // box at 0.4 replaces a Bullet hit at 0.6.
        if (cb.Boxes.Object && (!hit || cb.Boxes.Fraction < fraction)) {
            hit = cb.Boxes.Object;
            fraction = cb.Boxes.Fraction;
            normal = cb.Boxes.Normal;
        }
        const btRigidBody* body = hit ? btRigidBody::upcast(hit) : nullptr;
        if (!body)
            return nullptr;
        result.m_hitPointInWorld = from.lerp(to, fraction);
        result.m_hitNormalInWorld = normal.normalized();
        result.m_distFraction = fraction;
        return const_cast<btRigidBody*>(body);
    }
};

// Everything that forces a rebuild when it changes. Steering angle, motor force and brake stay
// out, since PreStep writes them into the existing vehicle.
struct WheelSetup {
    WheelCollider* Wheel;
    Vec3 Centre; // object space of the body
    float Radius, Rest, Travel, Stiffness, Compression, Relaxation, Slip, Roll;
    bool Steer;
    float BodyMass; // the suspension's force cap follows it
    bool operator==(const WheelSetup&) const = default;
};

} // namespace

struct RaycastWheels::Impl : detail::StepHook {
    PhysicsWorld* World = nullptr;
    Ref<Rigidbody> Body;
    std::vector<Ref<WheelCollider>> Wheels;
    std::vector<WheelSetup> Built;
    btRaycastVehicle::btVehicleTuning Tuning;
    // The vehicle keeps a pointer to this raycaster, so it must live at least as long as Vehicle.
    WheelRaycaster Raycaster;
    std::unique_ptr<btRaycastVehicle> Vehicle;
    bool Registered = false;

    void Drop() {
        // The world holds a bare pointer to the action, so it is taken out before the vehicle is
        // freed.
        if (Vehicle && World)
            detail::DynamicsWorld(*World).removeAction(Vehicle.get());
        Vehicle.reset();
        Built.clear();
    }

    // Wheels that have been destroyed are skipped, which shortens the list and so makes SameLayout
    // fail before a stale pointer in Built is used.
    std::vector<WheelSetup> Setups(Rigidbody& body) const {
        std::vector<WheelSetup> out;
        const Transform& bt = body.Owner().GetTransform();
        const Quat inv = glm::inverse(bt.Rotation());
        for (const auto& r : Wheels) {
            WheelCollider* w = r.Get();
            if (!w)
                continue;
            const Vec3 centre = inv * (w->GetTransform().Position() - bt.Position());
            out.push_back({w, centre, std::max(w->Radius, 0.01f),
                           std::max(w->SuspensionRestLength, 0.0f),
                           std::max(w->MaxSuspensionTravel, 0.0f), w->SuspensionStiffness,
                           w->DampingCompression, w->DampingRelaxation, w->FrictionSlip,
                           w->RollInfluence, w->Steer, body.Mass()});
        }
        return out;
    }

    bool SameLayout(const std::vector<WheelSetup>& setups) const {
        if (setups.size() != Built.size())
            return false;
        for (size_t i = 0; i < setups.size(); ++i) {
            // Compared with the setup last built, not with the previous step, so slow movement
            // adds up until it passes the tolerance and triggers a rebuild. Once the centres pass,
            // they are made equal so that == tests the other fields exactly.
            WheelSetup a = setups[i], b = Built[i];
            // Wheel positions drift by rounding as the body moves: compare them loosely.
            if (glm::length(a.Centre - b.Centre) > 1e-3f)
                return false;
            a.Centre = b.Centre;
            if (!(a == b))
                return false;
        }
        return true;
    }

    void Build(Rigidbody& body, btRigidBody& rb, const std::vector<WheelSetup>& setups) {
        Drop();
        Raycaster.World = &detail::DynamicsWorld(*World);
        Raycaster.Self = &rb;
        Vehicle = std::make_unique<btRaycastVehicle>(Tuning, &rb, &Raycaster);
        Vehicle->setCoordinateSystem(0, 1, 2);
        const btVector3 down(0, -1, 0), axle(-1, 0, 0);
        for (const WheelSetup& s : setups) {
            // Bullet measures from the centre of mass and hangs the wheel below this point, so it
            // lies one rest length above the wheel's centre. With centre height 0.5, centre of
            // mass 0.8 and rest length 0.3 it comes to 0.0, and the wheel at rest sits at -0.3,
            // its modelled place.
            const Vec3 connection = s.Centre - body.CenterOfMass() + Vec3(0, s.Rest, 0);
            btWheelInfo& info =
                Vehicle->addWheel(ToBt(connection), down, axle, s.Rest, s.Radius, Tuning, s.Steer);
            info.m_suspensionStiffness = s.Stiffness;
            info.m_wheelsDampingCompression = s.Compression;
            info.m_wheelsDampingRelaxation = s.Relaxation;
            info.m_frictionSlip = s.Slip;
            info.m_rollInfluence = s.Roll;
            // Bullet takes travel in centimetres: 0.2 m becomes 20.
            info.m_maxSuspensionTravelCm = s.Travel * 100.0f;
            // The default cap (6000 N) cannot carry a tractor.
            info.m_maxSuspensionForce = s.BodyMass * 9.81f * 4.0f;
        }
        detail::DynamicsWorld(*World).addAction(Vehicle.get());
        Built = setups;
    }

    void PreStep() override {
        Rigidbody* body = Body.Get();
        btRigidBody* rb = body ? detail::BulletBody(*body) : nullptr;
        if (!rb) {
            Drop();
            return;
        }
        const std::vector<WheelSetup> setups = Setups(*body);
        if (setups.empty()) {
            Drop();
            return;
        }
        // A different Bullet body behind the same Rigidbody also forces a rebuild, as the vehicle
        // points at the old one.
        if (!Vehicle || &Vehicle->getRigidBody()[0] != rb || !SameLayout(setups))
            Build(*body, *rb, setups);
        for (size_t i = 0; i < Built.size(); ++i) {
            WheelCollider* w = Built[i].Wheel;
            Vehicle->setSteeringValue(glm::radians(w->SteerAngle), static_cast<int>(i));
            Vehicle->applyEngineForce(w->MotorForce, static_cast<int>(i));
            Vehicle->setBrake(std::max(w->BrakeImpulse, 0.0f), static_cast<int>(i));
        }
    }

    void PostStep() override {
        Rigidbody* body = Body.Get();
        if (!Vehicle || !body)
            return;
        const Transform& bt = body->Owner().GetTransform();
        for (size_t i = 0; i < Built.size(); ++i) {
            const btWheelInfo& info = Vehicle->getWheelInfo(static_cast<int>(i));
            WheelCollider* w = Built[i].Wheel;
            w->grounded_ = info.m_raycastInfo.m_isInContact;
            w->suspensionLength_ = info.m_raycastInfo.m_suspensionLength;
            // Radians turned in one step, made into radians per second: 0.2 over a 0.02 s step
            // gives 10.
            w->spin_ = info.m_deltaRotation / static_cast<float>(Engine::kFixedStep);
            w->rotation_ = info.m_rotation;
            w->contact_ = FromBt(info.m_raycastInfo.m_contactPointWS);
            if (GameObject* v = w->Visual.Get()) {
                // Placed in the body's frame, so that it rides along with the body's drawn pose.
                const Vec3 local =
                    Built[i].Centre + Vec3(0, Built[i].Rest - w->suspensionLength_, 0);
                // The roll about the axle applies first and the steering second; swapped, a
                // steered wheel would wobble. The minus matches the -X axle given to addWheel.
                const Quat turn = glm::angleAxis(glm::radians(w->SteerAngle), Vec3(0, 1, 0)) *
                                  glm::angleAxis(-w->rotation_, Vec3(1, 0, 0));
                v->GetTransform().SetPosition(bt.Position() + bt.Rotation() * local);
                v->GetTransform().SetRotation(bt.Rotation() * turn);
            }
        }
    }

    // The vehicle must go before its body does. Body and Wheels are kept, so PreStep builds again
    // if the body returns.
    void BodyRemoving(Rigidbody& body) override {
        if (Body.Get() == &body)
            Drop();
    }
};

RaycastWheels::RaycastWheels() : impl_(std::make_unique<Impl>()) {}

RaycastWheels::~RaycastWheels() {
    // Must run while impl_ is alive, because the world still holds it as a hook.
    Release();
}

std::vector<WheelCollider*> RaycastWheels::Collect(GameObject& root) {
    std::vector<WheelCollider*> out;
    std::vector<Transform*> stack{&root.GetTransform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject& o = t->Owner();
        if (!o.ActiveInHierarchy())
            continue;
        // A towed trailer parented under the tractor keeps its wheels to itself.
        if (&o != &root && o.GetComponent<Rigidbody>())
            continue;
        for (WheelCollider* w : o.GetComponents<WheelCollider>()) {
            if (w->Enabled())
                out.push_back(w);
        }
        const auto& kids = t->Children();
        // Pushed in reverse so that children pop in hierarchy order. A stable order matters, since
        // SameLayout compares index by index.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

void RaycastWheels::Use(Rigidbody& body, const std::vector<WheelCollider*>& wheels) {
    Impl& m = *impl_;
    if (!m.Registered) {
        m.World = &PhysicsWorld::Of(Engine::Current());
        detail::AddHook(*m.World, impl_.get());
        m.Registered = true;
    }
    m.Body = &body;
    m.Wheels.assign(wheels.begin(), wheels.end());
}

void RaycastWheels::Release() {
    Impl& m = *impl_;
    m.Drop();
    if (m.Registered && m.World)
        detail::RemoveHook(*m.World, impl_.get());
    m.Registered = false;
    // No PostStep will refresh these flags any more, so they are cleared here.
    for (auto& w : m.Wheels) {
        if (WheelCollider* wc = w.Get())
            wc->grounded_ = false;
    }
    m.Wheels.clear();
}

bool RaycastWheels::Active() const {
    // Turns true only once a PreStep has built the vehicle, not straight after Use.
    return impl_->Vehicle != nullptr;
}

int RaycastWheels::GroundedCount() const {
    int n = 0;
    for (const auto& w : impl_->Wheels) {
        if (WheelCollider* wc = w.Get())
            n += wc->IsGrounded();
    }
    return n;
}

} // namespace hh
