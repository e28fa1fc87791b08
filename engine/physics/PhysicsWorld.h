// SPDX-License-Identifier: GPL-3.0-or-later
// The physics world: an engine system that steps the simulation at the fixed step, keeps bodies
// and colliders in step with their objects, and delivers the step's contacts afterwards.
//
// Per fixed step: objects' placements go into the simulation (teleports, kinematic moves, static
// scenery moved by code), the world steps, dynamic bodies write their poses back (parents before
// children), then collision enters and trigger enter/stay/exit are delivered to the components of
// both objects involved, and to the body's object when the collider sits on a child.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

#include <cstdint>
#include <memory>

namespace hh {

class Collider;
class Rigidbody;

class PhysicsWorld : public System {
public:
    SystemStage Stage() const override { return SystemStage::Physics; }
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The engine's world, added if it has none yet. Call at set-up, outside a frame.
    static PhysicsWorld& Install(Engine& engine);
    // Asserts when it was never installed.
    static PhysicsWorld& Of(Engine& engine);
    static PhysicsWorld& Current() { return Of(Engine::Current()); }

    Vec3 Gravity() const;

    // The first collider along the ray within maxDistance. `direction` need not be unit length.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                 QueryTriggers triggers = QueryTriggers::Ignore) const;

    uint64_t StepCount() const { return steps_; }
    // How far the current frame is into the next fixed step, 0..1 (the engine's accumulator).
    float InterpolationAlpha() const;

    void FrameBegin() override;
    void FixedStep(double step) override;
    void AfterUpdate() override;
    void SceneUnloading() override;

    struct Impl;
    Impl& Internal() { return *impl_; }

private:
    friend class Collider;
    friend class Rigidbody;
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);

    // The stages of FixedStep, in order.
    struct TriggerEvent;
    struct ContactEvent;
    struct StepEvents;
    struct ManifoldView;
    void SyncColliders();
    void SyncCollider(Collider& c);
    void SyncBodies();
    void RebuildCompoundIfChanged(Rigidbody& b);
    void PlaceBody(Rigidbody& b);
    void Simulate(double step);
    void WriteBack();
    void CollectEvents(StepEvents& out);
    void CollectOverlap(const ManifoldView& m, StepEvents& out);
    void CollectContact(const ManifoldView& m, StepEvents& out);
    void DeliverEvents(const StepEvents& events);
    void DeliverContact(const ContactEvent& e);
    void DeliverTrigger(const TriggerEvent& e);

    std::unique_ptr<Impl> impl_;
    uint64_t steps_ = 0;
};

// Game-side shorthand for queries on the current engine's world.
struct Physics {
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                        QueryTriggers triggers = QueryTriggers::Ignore) {
        return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, hit, triggers);
    }
};

} // namespace hh
