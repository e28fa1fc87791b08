// SPDX-License-Identifier: GPL-3.0-or-later
// Internal to the engine's physics and vehicle modules: the Bullet objects behind bodies and
// colliders, conversions, and the hooks through which joints and vehicles take part in a step.
// Only engine/physics and engine/vehicle sources include this.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TerrainEdges.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

class btHeightfieldTerrainShape;
struct btTriangleInfoMap;

namespace hh::detail {

inline btVector3 ToBt(Vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(Quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}

// Collision filter groups: what may touch what. Static scenery never pairs with static scenery or
// triggers (nothing would move), triggers see only moving bodies.
enum FilterGroup : int {
    kGroupDynamic = 1,
    kGroupStatic = 2,
    kGroupKinematic = 4,
    kGroupTrigger = 64,
};

// What a Bullet collision object stands for; its user pointer.
struct SimRef {
    Rigidbody* Body = nullptr; // a body's compound
    Collider* Shape = nullptr; // static scenery or a trigger
    bool Trigger = false;
    bool Placeholder = false; // a body with no solid collider yet: touches nothing
};

struct ColliderState {
    enum class Role { None, Compound, Static, Trigger };
    Collider* Owner = nullptr;
    ShapeDesc Desc;
    Vec3 Scale{1.0f};
    bool HasShape = false;
    std::unique_ptr<btCollisionShape> Shape;
    std::unique_ptr<btTriangleMesh> Mesh;
    std::unique_ptr<btTriangleInfoMap> EdgeInfo; // Shape's inner-edge data, if a surface
    std::unique_ptr<TerrainEdges> FieldEdges;    // fills EdgeInfo as contacts reach it
    std::vector<float> HeightData;               // the heightfield reads from here
    Vec3 ShapeOffset{0.0f}; // terrain: where Bullet's centred shape sits in object space
    std::unique_ptr<btCollisionObject> Object; // static scenery or trigger
    SimRef Ref;
    Role CurrentRole = Role::None;
    Rigidbody* Body = nullptr;
    btTransform LastPose = btTransform::getIdentity();
    // The world position and rotation LastPose was last checked against: the same again means
    // the same pose, found without Bullet's matrix-to-quaternion round trips.
    Vec3 CheckedPosition{0.0f};
    Quat CheckedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool HasChecked = false;
    bool WarnedMesh = false;
};

struct BodyState {
    Rigidbody* Owner = nullptr;
    std::unique_ptr<btRigidBody> Body;
    std::unique_ptr<btCompoundShape> Compound;
    std::unique_ptr<btSphereShape> PlaceholderShape;
    SimRef Ref;
    bool InWorld = false;
    bool NeedsRebuild = true;
    std::vector<Collider*> Children; // solid colliders, in compound order
    std::vector<btCollisionShape*> ChildShapes;
    std::vector<btTransform> ChildPoses;    // relative to the object, for change tests
    std::vector<Collider*> PendingChildren; // gathered during a sync
    // What was last written to the transform, to tell a teleport from our own write.
    Vec3 WrittenPosition{0.0f};
    Quat WrittenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool HasWritten = false;
    bool ShowingInterpolated = false;
    Vec3 PreviousPosition{0.0f}, CurrentPosition{0.0f};
    Quat PreviousRotation{1.0f, 0.0f, 0.0f, 0.0f}, CurrentRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool HasPoses = false;
    Vec3 VelocityBefore{0.0f}, AngularBefore{0.0f}, CenterBefore{0.0f};
};

// Joints and vehicles: called around each step while registered.
struct StepHook {
    virtual ~StepHook() = default;
    virtual void PreStep() {}
    virtual void PostStep() {}
    // The body leaves the simulation (disabled, inactive, destroyed): drop what refers to it now.
    virtual void BodyRemoving(Rigidbody&) {}
};

btDiscreteDynamicsWorld& DynamicsWorld(PhysicsWorld& world);
void AddHook(PhysicsWorld& world, StepHook* hook);
void RemoveHook(PhysicsWorld& world, StepHook* hook);
// The simulation body while it is in the world, else nullptr.
btRigidBody* BulletBody(const Rigidbody& body);
// Object pose -> body (centre of mass) pose and back.
btTransform BodyFromObject(const Rigidbody& body, Vec3 position, Quat rotation);
// Bullet's ray against a convex box is approximate: centimetres off on a large box, and it can
// miss a ground slab outright, which makes wheels bounce. Ray callbacks hand plain boxes to this
// exact slab test instead (from needsCollision, returning false to Bullet) and keep the nearer
// of its hit and Bullet's.
struct ExactBoxHits {
    btVector3 From, To;
    btScalar Fraction = 2.0f; // > 1: none
    const btCollisionObject* Object = nullptr;
    btVector3 Normal{0, 0, 0};
    // True when the object is a plain box (tested here); false: leave it to Bullet.
    bool Take(const btCollisionObject* object);
};
// True when a collision object is a trigger or a body placeholder (rays and wheels pass through).
bool IsGhost(const btCollisionObject* object);

} // namespace hh::detail
