// SPDX-License-Identifier: GPL-3.0-or-later
// The physics world: Bullet's dynamics world, the bookkeeping that keeps it in step with the
// object tree, and the contact and trigger events read from it after each step.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletBridge.h"
#include "engine/physics/TerrainEdges.h"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace hh {

// Null for a hit that was never filled in. For a collider on a child of a body this is the child's
// own object; the body's object is reached through HitBody.
GameObject* RaycastHit::Object() const {
    return HitCollider ? &HitCollider->Owner() : nullptr;
}

// OtherCollider is dereferenced when there is no body, so a Collision needs at least that pointer
// set. DeliverContact fills it on both of the views it builds.
GameObject& Collision::OtherObject() const {
    return OtherBody ? OtherBody->Owner() : OtherCollider->Owner();
}

const std::string& Collision::OtherTag() const {
    return OtherObject().Tag;
}

using detail::BodyState;
using detail::ColliderState;
using detail::FromBt;
using detail::SimRef;
using detail::ToBt;

namespace {
// Declared ahead of its definition because the constructor of Impl below installs it as Bullet's
// contact callback.
bool AdjustInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0,
                         int index0, const btCollisionObjectWrapper* w1, int part1, int index1);
} // namespace

// Member order matters here: World is given pointers to the four members before it, so it must be
// built after them and destroyed before them. C++ builds members in declaration order and destroys
// them in reverse, which gives exactly that.
struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration Config;
    btCollisionDispatcher Dispatcher{&Config};
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    btDiscreteDynamicsWorld World{&Dispatcher, &Broadphase, &Solver, &Config};

    std::vector<Collider*> Colliders; // enabled, on active objects
    std::vector<Rigidbody*> Bodies;
    // Not owned. Simulate calls these before and after Bullet's step, and RemoveBody tells them
    // about a body that is leaving.
    std::vector<detail::StepHook*> Hooks;

    // Pairs seen touching/overlapping, keyed by the two sides (a body stands for its compound).
    struct TriggerPair {
        Ref<Collider> Trigger;
        Ref<Collider> Other;
        Ref<Rigidbody> OtherBody;
        // The number of the last step that reported this pair. After a step's scan, a pair whose
        // number is not the current steps_ was not found again and has ended.
        uint64_t Seen = 0;
    };
    struct ContactPair {
        uint64_t Seen = 0;
    };
    // The key is the trigger first, then the other side, so its order carries meaning. Contacts
    // has no such roles and sorts its two addresses instead, so one pair cannot be stored twice
    // the other way round.
    std::map<std::pair<const void*, const void*>, TriggerPair> Triggers;
    std::map<std::pair<const void*, const void*>, ContactPair> Contacts;
    // Overlaps ended by a collider or body leaving, told at the next step.
    std::vector<TriggerPair> PendingExits;
    // Scratch of a compound's child poses and shapes, kept so a step's check allocates nothing.
    std::vector<btTransform> ScratchPoses;
    std::vector<btCollisionShape*> ScratchShapes;

    // Forgets every pair `key` (a collider or a body) is part of, so a later object at the same
    // address starts afresh; the overlaps it leaves end with an exit.
    void DropPairs(const void* key) {
        // Erasing returns the next iterator, so the loop advances by itself only when it keeps an
        // entry. Trigger pairs are copied to PendingExits before they go; contacts are dropped
        // silently, since no event marks the end of a contact.
        for (auto it = Triggers.begin(); it != Triggers.end();) {
            if (it->first.first == key || it->first.second == key) {
                PendingExits.push_back(it->second);
                it = Triggers.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = Contacts.begin(); it != Contacts.end();) {
            if (it->first.first == key || it->first.second == key)
                it = Contacts.erase(it);
            else
                ++it;
        }
    }

    Impl() {
        World.setGravity(btVector3(0, -9.81f, 0));
        // Joints between a heavy tractor and a light trailer need more than the default 10.
        World.getSolverInfo().m_numIterations = 20;
        // This is a global of Bullet, not a setting of this world. Bullet calls it for new contact
        // points where one of the objects has CF_CUSTOM_MATERIAL_CALLBACK, a flag
        // RebuildColliderObject sets on surfaces with edge info.
        gContactAddedCallback = AdjustInternalEdges;
        // Scenery does not move by itself: its bounds are refreshed when code moves it.
        World.setForceUpdateAllAabbs(false);
        // Ghost volumes need their overlaps even against resting bodies.
        World.getDispatchInfo().m_allowedCcdPenetration = 0.0001f;
    }
};

namespace {

// Compares axis by axis, not by distance. A NaN on either side makes the comparisons false, so
// such a position counts as different.
bool Near(Vec3 a, Vec3 b, float eps) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps &&
           std::fabs(a.z - b.z) <= eps;
}
// A quaternion and its negative are the same rotation, hence the absolute value. The dot product
// is the cosine of half the angle between them: with eps 1e-6, half the angle may reach about
// 0.0014 rad, so rotations up to roughly 0.16 degrees apart count as equal.
bool Near(Quat a, Quat b, float eps) {
    return std::fabs(glm::dot(a, b)) >= 1.0f - eps;
}

// Counts every ancestor, with or without a body: a root object has depth 0 and its grandchild
// depth 2.
int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent())
        ++d;
    return d;
}

// Triangle surfaces have edges inside a flat face that bodies sliding across would catch on;
// Bullet's edge info lets the contact callback below correct those contact normals.
void SmoothInternalEdges(ColliderState& s) {
    // The shape keeps a plain pointer to this map, so the map has to live at least as long as the
    // shape. BuildShape resets them in that order.
    s.EdgeInfo = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(static_cast<btBvhTriangleMeshShape*>(s.Shape.get()),
                               s.EdgeInfo.get());
}
// A height field's edge info is made where contacts first reach it (see TerrainEdges).
void SmoothInternalEdges(ColliderState& s, const detail::HeightfieldSource& field) {
    s.EdgeInfo = std::make_unique<btTriangleInfoMap>();
    // The helper is built on the shape, the height samples and the edge map, all held in the same
    // ColliderState. That is why BuildShape drops FieldEdges before the others.
    s.FieldEdges = std::make_unique<detail::TerrainEdges>(
        *static_cast<btHeightfieldTerrainShape*>(s.Shape.get()), field, *s.EdgeInfo);
}

bool AdjustInternalEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0,
                         int index0, const btCollisionObjectWrapper* w1, int part1, int index1) {
    // For a height field the edge info of the touched triangle must exist before the adjustment
    // below reads it. The lookup goes through the collision object's shape, the whole field,
    // because the wrapper itself may stand for a single triangle.
    if (auto* edges = detail::TerrainEdges::Of(w0->getCollisionObject()->getCollisionShape()))
        edges->Ensure(part0, index0);
    if (auto* edges = detail::TerrainEdges::Of(w1->getCollisionObject()->getCollisionShape()))
        edges->Ensure(part1, index1);
    // Either side may be the triangle surface; the utility ignores the call otherwise.
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1);
    // The utility takes its first wrapper as the triangle surface, with that side's part and
    // index. The two calls therefore swap the sides together with their numbers; mixing them would
    // look up another triangle's edges.
    btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0);
    return true;
}

// A collider's shape in world units about its own local origin.
void BuildShape(ColliderState& s, const Collider& c, const ShapeDesc& d, Vec3 scale) {
    // Users go before what they use: the edge helper before the shape, the shape before the edge
    // map, mesh and heights it points into. Callers must already have taken any collision object
    // with the old shape out of the world. An early return below leaves Shape null, which RoleOf
    // turns into the role None.
    s.FieldEdges.reset();
    s.Shape.reset();
    s.EdgeInfo.reset();
    s.Mesh.reset();
    s.HeightData.clear();
    s.ShapeOffset = Vec3(0.0f);
    const Vec3 a = glm::abs(scale);
    switch (d.Type) {
    case ShapeDesc::Kind::Box:
        // Bullet wants half extents: a size of 1 at scale 3 gives 1.5. The floor of 0.001 keeps a
        // box flattened by a zero size or scale from losing its thickness altogether.
        s.Shape = std::make_unique<btBoxShape>(ToBt(glm::max(d.Size * a * 0.5f, Vec3(0.001f))));
        break;
    case ShapeDesc::Kind::Sphere: {
        // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 2,
        // 1) becomes 1.
        const float r = d.Radius * std::max(a.x, std::max(a.y, a.z));
        s.Shape = std::make_unique<btSphereShape>(std::max(r, 0.001f));
        break;
    }
    case ShapeDesc::Kind::Capsule: {
        const int axis = std::clamp(d.Axis, 0, 2);
        const float along = a[axis];
        // The two axes across the capsule are found by wrapping round: for axis 2 they are 0 and
        // 1. The larger of their scales sets the radius, since the cross-section must stay round.
        const float across = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
        const float r = std::max(d.Radius * across, 0.001f);
        // Height spans the whole capsule including its caps, while Bullet takes the distance
        // between the cap centres. Radius 0.5 and height 2 leave 1; radius 0.5 and height 0.8
        // would leave -0.2, which is clamped to 0 and gives a plain sphere.
        const float cyl = std::max(d.Height * along - 2.0f * r, 0.0f);
        if (axis == 0)
            s.Shape = std::make_unique<btCapsuleShapeX>(r, cyl);
        else if (axis == 2)
            s.Shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
        else
            s.Shape = std::make_unique<btCapsuleShape>(r, cyl);
        break;
    }
    case ShapeDesc::Kind::Mesh: {
        const auto& mc = static_cast<const MeshCollider&>(c);
        const auto& v = mc.Vertices();
        const auto& idx = mc.Indices();
        if (idx.size() < 3)
            return;
        s.Mesh = std::make_unique<btTriangleMesh>();
        // Leftover indices that do not fill a triangle are ignored: seven indices give two
        // triangles.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size())
                continue; // a bad index drops its triangle, not the mesh
            // Vertices take the signed scale, unlike the other kinds, which use its absolute
            // value. A mesh under a negative scale is therefore mirrored, as its object is.
            s.Mesh->addTriangle(ToBt(v[idx[i]] * scale), ToBt(v[idx[i + 1]] * scale),
                                ToBt(v[idx[i + 2]] * scale));
        }
        if (s.Mesh->getNumTriangles() == 0) {
            s.Mesh.reset();
            return;
        }
        // The shape reads the triangles from s.Mesh in place, so the mesh must outlive it.
        s.Shape = std::make_unique<btBvhTriangleMeshShape>(s.Mesh.get(), true);
        SmoothInternalEdges(s);
        break;
    }
    case ShapeDesc::Kind::Terrain: {
        const auto& tc = static_cast<const TerrainCollider&>(c);
        const int nx = tc.SamplesX(), nz = tc.SamplesZ();
        // The grid needs at least one cell each way and exactly one height per sample. Anything
        // else leaves the collider without a shape.
        if (nx < 2 || nz < 2 || static_cast<int>(tc.Heights().size()) != nx * nz)
            return;
        s.HeightData.resize(tc.Heights().size());
        float lo = tc.Heights()[0], hi = lo;
        for (size_t i = 0; i < tc.Heights().size(); ++i) {
            s.HeightData[i] = tc.Heights()[i] * a.y;
            lo = std::min(lo, s.HeightData[i]);
            hi = std::max(hi, s.HeightData[i]);
        }
        // A level field would have bounds of no thickness. Heights that are all 5 get the range 5
        // to 5.01.
        if (hi - lo < 0.01f)
            hi = lo + 0.01f;
        // Bullet does not copy the samples: the shape keeps reading s.HeightData, so that vector
        // must not be resized or freed while the shape exists. The heights already carry the
        // vertical scale, which is why the local scaling below leaves y at 1.
        auto hf = std::make_unique<btHeightfieldTerrainShape>(nx, nz, s.HeightData.data(), 1.0f, lo,
                                                              hi, 1, PHY_FLOAT, false);
        // Samples sit on cell corners, so there is one cell fewer than samples: 101 samples over
        // 100 units are 1 unit apart.
        const float sx = tc.SizeX() * a.x / static_cast<float>(nx - 1);
        const float sz = tc.SizeZ() * a.z / static_cast<float>(nz - 1);
        hf->setLocalScaling(btVector3(sx, 1.0f, sz));
        // Bullet centres the field on its bounding box; ours starts at the object's corner.
        s.ShapeOffset = Vec3(tc.SizeX() * a.x * 0.5f, (lo + hi) * 0.5f, tc.SizeZ() * a.z * 0.5f);
        s.Shape = std::move(hf);
        SmoothInternalEdges(s, {s.HeightData.data(), nx, nz, lo, hi, sx, sz});
        break;
    }
    }
}

// World position and rotation of a collider's shape (its centre offset applied; scale is in the
// shape).
struct ShapePlace {
    Vec3 Position;
    Quat Rotation;
};
// The collider's Center is in the object's units and gets its scale, while ShapeOffset was worked
// out in scaled units by BuildShape and must not be scaled again. A Center of (0, 1, 0) at scale 2
// lies 2 units from the object along its own up axis, turned with the object.
ShapePlace ColliderWorldPlace(const Collider& c, const ColliderState& s) {
    const Transform& t = c.Owner().GetTransform();
    const Quat r = t.Rotation();
    const Vec3 local = c.Center * t.LossyScale();
    return {t.Position() + r * (local + s.ShapeOffset), r};
}

btTransform ColliderWorldPose(const Collider& c, const ColliderState& s) {
    const ShapePlace place = ColliderWorldPlace(c, s);
    return ToBt(place.Position, place.Rotation);
}

struct BodyFilter {
    int Group;
    int Mask;
};
// Bullet pairs two objects only when each one's group is in the other's mask. A placeholder's
// empty mask thus pairs with nothing, a dynamic body's -1 accepts every group, and kinematic and
// static bodies ignore each other. Since Bullet takes the filter when a body is added, a change of
// placeholder state needs the body removed and added again.
BodyFilter FilterFor(const Rigidbody& rb, bool placeholder) {
    if (placeholder)
        return {detail::kGroupDynamic, 0};
    switch (rb.Type()) {
    case BodyType::Kinematic:
        return {detail::kGroupKinematic, detail::kGroupDynamic | detail::kGroupTrigger};
    case BodyType::Static:
        return {detail::kGroupStatic, detail::kGroupDynamic};
    case BodyType::Dynamic:
        break;
    }
    return {detail::kGroupDynamic, -1};
}

void Deliver(GameObject* o, const std::function<void(Component&)>& call) {
    if (!o || o->IsPendingDestroy() || !o->ActiveInHierarchy())
        return;
    // The callbacks may add, remove or destroy components, so the list is copied as weak
    // references first. Each one is looked up and its enabled state asked again just before its
    // own call.
    std::vector<Ref<Component>> comps;
    for (const auto& c : o->Components())
        comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.Get();
        if (!c || !c->IsActiveAndEnabled())
            continue;
        // Colliders and bodies are the source of these events and are not told about them.
        if (dynamic_cast<Collider*>(c) || dynamic_cast<Rigidbody*>(c))
            continue;
        call(*c);
    }
}

// The objects that hear about a collider's contacts: its own, and its body's when that differs.
std::vector<GameObject*> Listeners(Collider* c, Rigidbody* body) {
    std::vector<GameObject*> out{&c->Owner()};
    // A body on the collider's own object must not be listed twice, or its components would hear
    // the same event twice.
    if (body && &body->Owner() != &c->Owner())
        out.push_back(&body->Owner());
    return out;
}

} // namespace

namespace detail {

btDiscreteDynamicsWorld& DynamicsWorld(PhysicsWorld& world) {
    return world.Internal().World;
}
// Adding a hook again changes nothing, so it still runs once per step.
void AddHook(PhysicsWorld& world, StepHook* hook) {
    auto& h = world.Internal().Hooks;
    if (std::find(h.begin(), h.end(), hook) == h.end())
        h.push_back(hook);
}
void RemoveHook(PhysicsWorld& world, StepHook* hook) {
    auto& h = world.Internal().Hooks;
    h.erase(std::remove(h.begin(), h.end(), hook), h.end());
}
// Null while the body is not in the world, even if its Bullet object is still kept for a later
// return.
btRigidBody* BulletBody(const Rigidbody& body) {
    BodyState* s = body.State();
    return s && s->InWorld ? s->Body.get() : nullptr;
}
// Bullet places a body by its centre of mass, the object tree by the object's origin. An unrotated
// object at the origin with its centre of mass at (0, -0.5, 0) gives a Bullet body at (0, -0.5,
// 0). WriteBack undoes the same sum.
btTransform BodyFromObject(const Rigidbody& body, Vec3 position, Quat rotation) {
    return ToBt(position + rotation * body.CenterOfMass(), rotation);
}
// Tests the ray against a box by clipping it to the three pairs of faces in the box's own frame.
// True means the object has been dealt with, hit or miss, and Bullet need not test it; false
// leaves it to Bullet. A compound is not taken even if it holds a single box, since its own shape
// type is compound. Between calls, Fraction, Object and Normal keep the nearest hit so far.
bool ExactBoxHits::Take(const btCollisionObject* object) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
        return false;
    const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    const btTransform& t = object->getWorldTransform();
    const btVector3 a = t.invXform(From), b = t.invXform(To);
    const btVector3 d = b - a;
    btScalar enter = -1e30f, leave = 1e30f;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Also avoids dividing by a vanishing component. A ray parallel to this pair of faces and
        // between them is not limited by it.
        if (std::fabs(d[i]) < 1e-9f) {
            if (a[i] < -h[i] || a[i] > h[i])
                return true; // parallel to this slab and outside it: a miss
            continue;
        }
        // Fractions of the ray where it crosses the two faces. With half extent 1 and a ray from
        // -5 to 5 these are 0.4 and 0.6. The ray is inside the box from the latest entry over the
        // axes to the earliest exit, and the axis of that latest entry names the face that was
        // hit.
        btScalar t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
        if (t0 > t1)
            std::swap(t0, t1);
        if (t0 > enter) {
            enter = t0;
            axis = i;
        }
        leave = std::min(leave, t1);
    }
    // A ray starting inside a box does not hit it, as with Bullet's convex shapes.
    if (axis < 0 || enter < 0.0f || enter > leave || enter > 1.0f || enter >= Fraction)
        return true;
    btVector3 n(0, 0, 0);
    // The face looks back against the ray: moving towards +x it meets the -x face, whose normal is
    // -1 along x.
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    Fraction = enter;
    Object = object;
    Normal = t.getBasis() * n;
    return true;
}

// True for objects a solid probe should pass through: those without a reference of ours, triggers,
// and bodies with nothing but their placeholder sphere.
bool IsGhost(const btCollisionObject* object) {
    const auto* ref = static_cast<const SimRef*>(object->getUserPointer());
    return !ref || ref->Trigger || ref->Placeholder;
}

} // namespace detail

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving their engine's systems must not reach back into a dead world.
    for (Collider* c : impl_->Colliders) {
        // The collision objects belong to the colliders' states and may live on after the world,
        // so they are taken out of it while it still exists.
        if (c->state_ && c->state_->Object)
            impl_->World.removeCollisionObject(c->state_->Object.get());
        c->world_ = nullptr;
    }
    for (Rigidbody* b : impl_->Bodies) {
        if (b->state_ && b->state_->InWorld)
            impl_->World.removeRigidBody(b->state_->Body.get());
        // From here BulletBody answers null for this body.
        if (b->state_)
            b->state_->InWorld = false;
        b->world_ = nullptr;
    }
}

// May be called repeatedly: a world already in the engine is returned as it is.
PhysicsWorld& PhysicsWorld::Install(Engine& engine) {
    if (PhysicsWorld* w = engine.GetSystem<PhysicsWorld>())
        return *w;
    return engine.AddSystem<PhysicsWorld>();
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    PhysicsWorld* w = engine.GetSystem<PhysicsWorld>();
    HH_ASSERT(w != nullptr, "no PhysicsWorld in this engine: call PhysicsWorld::Install(engine) at "
                            "start-up, before the first collider or body");
    return *w;
}

Vec3 PhysicsWorld::Gravity() const {
    return FromBt(impl_->World.getGravity());
}

float PhysicsWorld::InterpolationAlpha() const {
    return static_cast<float>(Engine::Current().FixedStepProgress());
}

// --- registration -------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    // The state is made once and kept when the collider is disabled and enabled again. No shape or
    // collision object is made here; that waits for the next SyncColliders.
    if (!c.state_) {
        c.state_ = std::make_unique<ColliderState>();
        c.state_->Owner = &c;
    }
    c.world_ = this;
    if (std::find(impl_->Colliders.begin(), impl_->Colliders.end(), &c) == impl_->Colliders.end())
        impl_->Colliders.push_back(&c);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    auto& v = impl_->Colliders;
    v.erase(std::remove(v.begin(), v.end(), &c), v.end());
    // This finds pairs keyed by the collider itself. Pairs of a collider inside a compound are
    // keyed by the body and stay until the body leaves or the touch ends.
    impl_->DropPairs(&c);
    if (ColliderState* s = c.state_.get()) {
        if (s->Object) {
            impl_->World.removeCollisionObject(s->Object.get());
            s->Object.reset();
        }
        if (s->Body && s->Body->State())
            s->Body->State()->NeedsRebuild = true;
        // With the role back at None, a collider added again gets a new collision object even if
        // its shape has not changed.
        s->CurrentRole = ColliderState::Role::None;
        s->Body = nullptr;
    }
    // A compound still holding this collider's shape must drop it before the shape goes.
    for (Rigidbody* b : impl_->Bodies) {
        BodyState* bs = b->state_.get();
        if (std::find(bs->Children.begin(), bs->Children.end(), &c) == bs->Children.end())
            continue;
        // The shape may be freed soon after this call, so the compound cannot wait for the next
        // sync. The body falls back to its placeholder at once, and its remaining children return
        // when NeedsRebuild is handled in the next step.
        bs->NeedsRebuild = true;
        // Taken out before the shape changes so that Bullet drops the pairs and contacts it holds
        // for the old children.
        if (bs->InWorld)
            impl_->World.removeRigidBody(bs->Body.get());
        bs->Compound = std::make_unique<btCompoundShape>();
        bs->Compound->addChildShape(btTransform::getIdentity(), bs->PlaceholderShape.get());
        bs->Body->setCollisionShape(bs->Compound.get());
        bs->Ref.Placeholder = true;
        bs->Children.clear();
        bs->ChildShapes.clear();
        bs->ChildPoses.clear();
        if (bs->InWorld) {
            const BodyFilter f = FilterFor(*b, true);
            impl_->World.addRigidBody(bs->Body.get(), f.Group, f.Mask);
        }
    }
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    BodyState& s = *b.state_;
    s.Owner = &b;
    s.Ref.Body = &b;
    if (!s.Body) {
        s.PlaceholderShape = std::make_unique<btSphereShape>(0.05f);
        s.Compound = std::make_unique<btCompoundShape>();
        s.Compound->addChildShape(btTransform::getIdentity(), s.PlaceholderShape.get());
        btRigidBody::btRigidBodyConstructionInfo info(b.Mass(), nullptr, s.Compound.get());
        s.Body = std::make_unique<btRigidBody>(info);
        // Queries and contacts find their way back through this pointer, so the BodyState must
        // stay at its address while the body exists.
        s.Body->setUserPointer(&s.Ref);
        s.Ref.Placeholder = true;
    }
    const Transform& t = b.Owner().GetTransform();
    const btTransform pose = detail::BodyFromObject(b, t.Position(), t.Rotation());
    s.Body->setWorldTransform(pose);
    s.Body->setInterpolationWorldTransform(pose);
    // Recording the pose just given to Bullet lets PlaceBody see an object that has not moved.
    // Clearing HasPoses makes WriteBack start a new pair of poses, so nothing is blended from
    // where the body was before it left.
    s.WrittenPosition = t.Position();
    s.WrittenRotation = t.Rotation();
    s.HasWritten = true;
    s.HasPoses = false;
    s.NeedsRebuild = true;
    b.world_ = this;
    b.Apply();
    const BodyFilter f = FilterFor(b, s.Ref.Placeholder);
    impl_->World.addRigidBody(s.Body.get(), f.Group, f.Mask);
    s.InWorld = true;
    if (std::find(impl_->Bodies.begin(), impl_->Bodies.end(), &b) == impl_->Bodies.end())
        impl_->Bodies.push_back(&b);
    // Colliders that were static scenery move into this body's compound at the next sync.
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    // Hooks hear of the removal while the body is still in the world and BulletBody still finds
    // it. The list is copied because a hook may unregister itself in the call.
    for (detail::StepHook* h : std::vector<detail::StepHook*>(impl_->Hooks))
        h->BodyRemoving(b);
    BodyState& s = *b.state_;
    if (s.InWorld)
        impl_->World.removeRigidBody(s.Body.get());
    s.InWorld = false;
    impl_->DropPairs(&b);
    s.ShowingInterpolated = false;
    auto& v = impl_->Bodies;
    v.erase(std::remove(v.begin(), v.end(), &b), v.end());
    // These colliders must not keep a pointer to the leaving body. With the role at None, the next
    // sync gives those still enabled a new place, for example as static scenery.
    for (Collider* c : impl_->Colliders) {
        if (c->state_->Body == &b)
            c->state_->Body = nullptr, c->state_->CurrentRole = ColliderState::Role::None;
    }
}

// --- queries
// --------------------------------------------------------------------------------------

namespace {
// A ray query in two parts: plain boxes are solved by ExactBoxHits while Bullet is still
// filtering, and everything else goes through Bullet's own test. Raycast merges the two nearest
// hits afterwards.
struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
    ClosestHit(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), triggers_(triggers) {
        Boxes.From = from;
        Boxes.To = to;
    }
    // Bullet asks this before testing an object, which makes it the place to take boxes out of its
    // hands. The method is const in Bullet, hence the mutable Boxes.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* ref = static_cast<const SimRef*>(o->getUserPointer());
        if (!ref || ref->Placeholder)
            return false;
        if (ref->Trigger && !triggers_)
            return false;
        return !Boxes.Take(o);
    }
    mutable detail::ExactBoxHits Boxes;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // For a compound the child's index comes as the triangle index.
        ChildIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
    int ChildIndex = -1;
    bool triggers_;
};

// A collider with its own object is named directly. For a body the index picks from Children,
// which is kept in the order the compound's shapes were added. An index out of range falls back to
// the first child, and a body without children gives null.
Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
    const auto* ref = static_cast<const SimRef*>(o->getUserPointer());
    if (!ref)
        return nullptr;
    if (ref->Shape)
        return ref->Shape;
    if (ref->Body && ref->Body->State()) {
        const auto& kids = ref->Body->State()->Children;
        if (childIndex >= 0 && childIndex < static_cast<int>(kids.size()))
            return kids[childIndex];
        return kids.empty() ? nullptr : kids.front();
    }
    return nullptr;
}
} // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           QueryTriggers triggers) const {
    // The direction need not be of unit length; it is normalised and maxDistance sets the reach.
    // The tests below are written as negated comparisons so that NaN fails them, and the origin's
    // components are summed because one bad value spoils the sum. When the answer is false, hit is
    // left untouched.
    const float len = glm::length(direction);
    // A ray from bad numbers (a NaN pose) finds nothing rather than something at random.
    if (!(len > 1e-6f) || !std::isfinite(len) || !(maxDistance > 0.0f) ||
        !std::isfinite(maxDistance) || !std::isfinite(origin.x + origin.y + origin.z))
        return false;
    const Vec3 dir = direction / len;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    ClosestHit cb(from, to, triggers == QueryTriggers::Collide);
    // GJK is exact to the millimetre on convex children; short probes need that.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->World.rayTest(from, to, cb);
    // The box hit wins if Bullet found nothing or something farther away. Both fractions are
    // measured along the same ray, so they compare directly.
    if (cb.Boxes.Object && (!cb.hasHit() || cb.Boxes.Fraction < cb.m_closestHitFraction)) {
        cb.m_collisionObject = cb.Boxes.Object;
        cb.m_closestHitFraction = cb.Boxes.Fraction;
        cb.m_hitNormalWorld = cb.Boxes.Normal;
        cb.m_hitPointWorld = from.lerp(to, cb.Boxes.Fraction);
        cb.ChildIndex = -1;
    }
    if (!cb.m_collisionObject)
        return false;
    Collider* c = ColliderOf(cb.m_collisionObject, cb.ChildIndex);
    if (!c)
        return false;
    hit.Point = FromBt(cb.m_hitPointWorld);
    hit.Normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
    // The ray is maxDistance long, so a fraction of 0.4 on a 50 unit ray is 20 units.
    hit.Distance = cb.m_closestHitFraction * maxDistance;
    hit.HitCollider = c;
    const auto* ref = static_cast<const SimRef*>(cb.m_collisionObject->getUserPointer());
    // The reference exists here, because ClosestHit turns away objects without one.
    hit.HitBody = ref->Body;
    return true;
}

// --- the step
// ---------------------------------------------------------------------------------------

namespace {
// Bodies in the order their poses may be written: parents before children, so that writing a
// parent's world pose never moves a child that is already placed.
std::vector<Rigidbody*> ParentsFirst(const std::vector<Rigidbody*>& bodies) {
    // The sort is stable, so bodies at equal depth keep their order of registration and the result
    // is the same from step to step.
    std::vector<std::pair<int, Rigidbody*>> order;
    order.reserve(bodies.size());
    for (Rigidbody* b : bodies)
        order.emplace_back(Depth(b->Owner().GetTransform()), b);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Rigidbody*> out;
    out.reserve(order.size());
    for (auto& [depth, b] : order)
        out.push_back(b);
    return out;
}

// Untouched since we last wrote it: code has not moved the object meanwhile.
bool Untouched(Rigidbody& b, const BodyState& s) {
    // The small tolerances absorb rounding from reading a world pose back through the parents.
    // Movements by code below about 0.0001 units go unnoticed.
    const Transform& t = b.Owner().GetTransform();
    return Near(t.Position(), s.WrittenPosition, 1e-4f) &&
           Near(t.Rotation(), s.WrittenRotation, 1e-6f);
}
} // namespace

void PhysicsWorld::FrameBegin() {
    // Bodies showing their blended pose go back to the physics pose for the fixed steps and
    // Update, unless code moved them meanwhile. All tests first: a write moves the children.
    std::vector<Rigidbody*> restore;
    for (Rigidbody* b : ParentsFirst(impl_->Bodies)) {
        BodyState& s = *b->state_;
        if (s.ShowingInterpolated && Untouched(*b, s))
            restore.push_back(b);
        // Cleared even for bodies that code has moved. Their new pose stands, and PlaceBody later
        // takes it as a teleport.
        s.ShowingInterpolated = false;
    }
    for (Rigidbody* b : restore) {
        BodyState& s = *b->state_;
        Transform& t = b->Owner().GetTransform();
        t.SetPosition(s.CurrentPosition);
        t.SetRotation(s.CurrentRotation);
        s.WrittenPosition = t.Position();
        s.WrittenRotation = t.Rotation();
    }
    // A child written before its parent moved with it: record where everything now is.
    for (Rigidbody* b : restore) {
        BodyState& s = *b->state_;
        s.WrittenPosition = b->Owner().GetTransform().Position();
        s.WrittenRotation = b->Owner().GetTransform().Rotation();
    }
}

void PhysicsWorld::AfterUpdate() {
    const float alpha = InterpolationAlpha();
    std::vector<Rigidbody*> blend;
    for (Rigidbody* b : ParentsFirst(impl_->Bodies)) {
        BodyState& s = *b->state_;
        // A body moved by code since the last write is left out, so blending does not overwrite
        // the pose it was given. Kinematic and static bodies are not blended, as their objects
        // lead and the bodies follow.
        if (b->Interpolate && s.HasPoses && b->Type() == BodyType::Dynamic && Untouched(*b, s))
            blend.push_back(b);
    }
    for (Rigidbody* b : blend) {
        BodyState& s = *b->state_;
        Transform& t = b->Owner().GetTransform();
        // With alpha 0.25, a body that went from 1 to 2 in the last step is shown at 1.25. What is
        // drawn lags the physics by up to one step, but moves evenly between steps.
        t.SetPosition(glm::mix(s.PreviousPosition, s.CurrentPosition, alpha));
        t.SetRotation(glm::slerp(s.PreviousRotation, s.CurrentRotation, alpha));
        s.ShowingInterpolated = true;
    }
    for (Rigidbody* b : blend) {
        BodyState& s = *b->state_;
        // The blended pose is recorded as written, so FrameBegin can tell it from a move by code
        // and put the physics pose back.
        s.WrittenPosition = b->Owner().GetTransform().Position();
        s.WrittenRotation = b->Owner().GetTransform().Rotation();
    }
}

// Ends all pairs without telling anyone: exits still waiting are dropped too.
void PhysicsWorld::SceneUnloading() {
    impl_->Triggers.clear();
    impl_->Contacts.clear();
    impl_->PendingExits.clear();
}

// --- the fixed step ------------------------------------------------------------------------------

enum class TriggerEventKind { Enter, Stay, Exit };

// What a step found, delivered once the step is over.
struct PhysicsWorld::TriggerEvent {
    // Held as references that turn null when the object dies, because an earlier callback of the
    // same step may destroy either side.
    TriggerEventKind Kind;
    Ref<Collider> Volume, Other;
    Ref<Rigidbody> OtherBody;
};
struct PhysicsWorld::ContactEvent {
    Ref<Collider> A, B;
    Ref<Rigidbody> BodyA, BodyB;
    Vec3 Point, NormalOnB, VelA, VelB;
};
struct PhysicsWorld::StepEvents {
    std::vector<TriggerEvent> Triggers;
    std::vector<ContactEvent> Contacts;
};

// One touching pair as Bullet reports it, with our references of both sides.
struct PhysicsWorld::ManifoldView {
    // Plain pointers into Bullet's current contacts, meant for use while collecting and not to be
    // kept.
    btPersistentManifold* Manifold;
    const btCollisionObject* Object0;
    const btCollisionObject* Object1;
    const SimRef* Ref0;
    const SimRef* Ref1;

    // The first point at most `distance` apart, or -1.
    int FirstPointWithin(float distance) const {
        // Bullet keeps manifolds for pairs that are merely close. A positive distance is a gap and
        // a negative one a penetration, so a limit of 0 asks for real touching.
        for (int p = 0; p < Manifold->getNumContacts(); ++p) {
            if (Manifold->getContactPoint(p).getDistance() <= distance)
                return p;
        }
        return -1;
    }
};

void PhysicsWorld::FixedStep(double step) {
    // Counted first, so the number stamped on pairs in this step differs from that of the step
    // before.
    ++steps_;
    // The order is fixed: colliders first, since they fill the PendingChildren that SyncBodies
    // builds compounds from, and events collected in full before any is delivered, since a
    // callback may change the world being read.
    SyncColliders();
    SyncBodies();
    Simulate(step);
    WriteBack();
    StepEvents events;
    CollectEvents(events);
    DeliverEvents(events);
}

// 1. Colliders: shape, role and owner body.
void PhysicsWorld::SyncColliders() {
    for (Rigidbody* b : impl_->Bodies)
        b->state_->PendingChildren.clear();
    for (Collider* c : impl_->Colliders)
        SyncCollider(*c);
}

namespace {
// The first rule that fits decides. Being a trigger outranks belonging to a body, and simple
// shapes join their body's compound whatever its type. A mesh or terrain stays scenery without a
// body or under a static one, and is left out under a moving one.
ColliderState::Role RoleOf(Collider& c, const ColliderState& s, const ShapeDesc& desc,
                           Rigidbody* body, bool& warnMesh) {
    warnMesh = false;
    if (!s.Shape)
        return ColliderState::Role::None;
    if (c.IsTrigger)
        return ColliderState::Role::Trigger;
    if (body && desc.Type != ShapeDesc::Kind::Mesh && desc.Type != ShapeDesc::Kind::Terrain)
        return ColliderState::Role::Compound;
    if (body && body->Type() != BodyType::Static) {
        warnMesh = true;
        return ColliderState::Role::None;
    }
    return ColliderState::Role::Static;
}
} // namespace

namespace {
// A static or trigger collider's own collision object, made again for its new role or shape.
// Compound children have none: their body's compound holds their shape.
void RebuildColliderObject(btDiscreteDynamicsWorld& world, Collider& c, ColliderState& s,
                           ColliderState::Role role) {
    // Bullet's world holds plain pointers to its objects, so the old one leaves the world before
    // it is freed.
    if (s.Object) {
        world.removeCollisionObject(s.Object.get());
        s.Object.reset();
    }
    s.CurrentRole = role;
    s.Ref = SimRef{};
    s.Ref.Shape = &c;
    if (role == ColliderState::Role::Static) {
        // Mass 0 is how Bullet marks a body as static.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, s.Shape.get());
        s.Object = std::make_unique<btRigidBody>(info);
        s.Object->forceActivationState(ISLAND_SLEEPING);
    } else if (role == ColliderState::Role::Trigger) {
        s.Object = std::make_unique<btCollisionObject>();
        s.Object->setCollisionShape(s.Shape.get());
        s.Object->setCollisionFlags(s.Object->getCollisionFlags() |
                                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Bullet skips a pair when both sides are inactive. A trigger that never sleeps keeps
        // reporting bodies that came to rest inside it.
        s.Object->forceActivationState(DISABLE_DEACTIVATION);
        s.Ref.Trigger = true;
    }
    if (!s.Object)
        return;
    if (s.EdgeInfo)
        s.Object->setCollisionFlags(s.Object->getCollisionFlags() |
                                    btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    s.Object->setUserPointer(&s.Ref);
    s.Object->setFriction(c.Friction);
    s.Object->setRestitution(c.Restitution);
    s.LastPose = ColliderWorldPose(c, s);
    s.HasChecked = false;
    s.Object->setWorldTransform(s.LastPose);
    // Scenery meets dynamic bodies alone. Triggers see dynamic and kinematic bodies, but not
    // scenery, static bodies or other triggers.
    if (role == ColliderState::Role::Static)
        world.addCollisionObject(s.Object.get(), detail::kGroupStatic, detail::kGroupDynamic);
    else
        world.addCollisionObject(s.Object.get(), detail::kGroupTrigger,
                                 detail::kGroupDynamic | detail::kGroupKinematic);
}
} // namespace

void PhysicsWorld::SyncCollider(Collider& c) {
    Impl& w = *impl_;
    ColliderState& s = *c.state_;
    const ShapeDesc desc = c.Shape();
    const Vec3 scale = c.Owner().GetTransform().LossyScale();
    Rigidbody* body = c.AttachedRigidbody();
    // A body that is not in the world counts as none, so its colliders then act as scenery or free
    // triggers.
    if (body && !(body->State() && body->State()->InWorld))
        body = nullptr;
    bool reshaped = false;
    // Building a shape is costly, above all for meshes and terrain, so it is done only when the
    // description or the scale has changed.
    if (!s.HasShape || !(desc == s.Desc) || !Near(scale, s.Scale, 1e-5f)) {
        if (s.Object) {
            w.World.removeCollisionObject(s.Object.get());
            s.Object.reset();
        }
        // The compound comparison goes by shape address, and a new shape may land at the address
        // of the old one. The flag forces the rebuild in that case too.
        if (s.Body && s.Body->State())
            s.Body->State()->NeedsRebuild = true;
        BuildShape(s, c, desc, scale);
        s.Desc = desc;
        s.Scale = scale;
        s.HasShape = true;
        reshaped = true;
    }
    bool warnMesh = false;
    const ColliderState::Role role = RoleOf(c, s, desc, body, warnMesh);
    if (warnMesh && !s.WarnedMesh)
        Log::Warning("a mesh or terrain collider on a moving body is left out: '" + c.Owner().Name +
                     "'");
    s.WarnedMesh = s.WarnedMesh || warnMesh;
    // A reshaped collider may keep its role, but its object was dropped above together with the
    // old shape, so it needs a new one either way.
    if (role != s.CurrentRole || reshaped)
        RebuildColliderObject(w.World, c, s, role);
    s.Body = body;
    if (role == ColliderState::Role::Compound) {
        body->State()->PendingChildren.push_back(&c);
    } else if (s.Object) {
        // Scenery moved by code, and triggers riding on bodies, follow their objects. Most of it
        // stands still, and is told so by its place alone.
        const ShapePlace place = ColliderWorldPlace(c, s);
        // The cheap exact comparison comes first; building and comparing Bullet transforms is left
        // for objects whose place has changed.
        if (!(s.HasChecked && place.Position == s.CheckedPosition &&
              place.Rotation == s.CheckedRotation)) {
            const btTransform pose = ToBt(place.Position, place.Rotation);
            if (!(pose.getOrigin() == s.LastPose.getOrigin()) ||
                !(pose.getRotation() == s.LastPose.getRotation())) {
                s.Object->setWorldTransform(pose);
                s.LastPose = pose;
                // Needed because Impl turns off the refresh of all bounds: without it a moved
                // piece of scenery would still be found at its old place.
                w.World.updateSingleAabb(s.Object.get());
            }
            s.CheckedPosition = place.Position;
            s.CheckedRotation = place.Rotation;
            s.HasChecked = true;
        }
    }
}

// 2. Bodies: compounds and poses.
void PhysicsWorld::SyncBodies() {
    for (Rigidbody* b : impl_->Bodies) {
        RebuildCompoundIfChanged(*b);
        PlaceBody(*b);
    }
}

void PhysicsWorld::RebuildCompoundIfChanged(Rigidbody& b) {
    Impl& w = *impl_;
    BodyState& s = *b.state_;
    const Transform& bt = b.Owner().GetTransform();
    const Vec3 bodyPos = bt.Position();
    const Quat invRot = glm::inverse(bt.Rotation());
    std::vector<btTransform>& poses = w.ScratchPoses;
    std::vector<btCollisionShape*>& shapes = w.ScratchShapes;
    poses.clear();
    shapes.clear();
    for (Collider* c : s.PendingChildren) {
        const btTransform world = ColliderWorldPose(*c, *c->state_);
        const Vec3 rel = invRot * (FromBt(world.getOrigin()) - bodyPos);
        const Quat relRot = invRot * FromBt(world.getRotation());
        // Child poses are relative to the centre of mass, which is the compound's origin. Without
        // rotation, a body at x 10 with its centre of mass at 0.5 and a collider at x 12 gives 12
        // - 10 - 0.5 = 1.5.
        poses.push_back(ToBt(rel - b.CenterOfMass(), relRot));
        shapes.push_back(c->state_->Shape.get());
    }
    bool changed = s.NeedsRebuild || s.PendingChildren != s.Children || shapes != s.ChildShapes;
    // Reached only when the child lists are equal, so ChildPoses has the same length and the index
    // fits. The comparison allows for rounding, since poses worked out anew from a moving body
    // differ slightly each step.
    for (size_t i = 0; !changed && i < poses.size(); ++i) {
        if (!Near(FromBt(poses[i].getOrigin()), FromBt(s.ChildPoses[i].getOrigin()), 1e-5f) ||
            !Near(FromBt(poses[i].getRotation()), FromBt(s.ChildPoses[i].getRotation()), 1e-7f))
            changed = true;
    }
    if (!changed)
        return;
    // Out of the world while its shape changes and back in at the end, where the filter is worked
    // out again because the placeholder may have come or gone.
    w.World.removeRigidBody(s.Body.get());
    s.Compound = std::make_unique<btCompoundShape>();
    for (size_t i = 0; i < shapes.size(); ++i)
        s.Compound->addChildShape(poses[i], shapes[i]);
    s.Ref.Placeholder = shapes.empty();
    if (shapes.empty())
        s.Compound->addChildShape(btTransform::getIdentity(), s.PlaceholderShape.get());
    s.Body->setCollisionShape(s.Compound.get());
    // Children must match the order of the shapes in the compound, as ColliderOf turns Bullet's
    // child index into a collider with it.
    s.Children = s.PendingChildren;
    s.ChildShapes = shapes;
    s.ChildPoses = poses;
    s.NeedsRebuild = false;
    // The body takes the plain average of its children: 0.4 and 0.8 give 0.6, whatever their
    // sizes. Without children the old values stay, which also avoids dividing by zero.
    float friction = 0.0f, restitution = 0.0f;
    for (Collider* c : s.Children) {
        friction += c->Friction;
        restitution += c->Restitution;
    }
    if (!s.Children.empty()) {
        s.Body->setFriction(friction / static_cast<float>(s.Children.size()));
        s.Body->setRestitution(restitution / static_cast<float>(s.Children.size()));
    }
    b.Apply();
    const BodyFilter f = FilterFor(b, s.Ref.Placeholder);
    w.World.addRigidBody(s.Body.get(), f.Group, f.Mask);
}

// A kinematic or static body follows its object; a dynamic one only when code has moved the
// object since the last write (a teleport).
void PhysicsWorld::PlaceBody(Rigidbody& b) {
    BodyState& s = *b.state_;
    const Transform& bt = b.Owner().GetTransform();
    const Vec3 bodyPos = bt.Position();
    const Quat bodyRot = bt.Rotation();
    const bool moved = !s.HasWritten || !Near(bodyPos, s.WrittenPosition, 1e-4f) ||
                       !Near(bodyRot, s.WrittenRotation, 1e-6f);
    // A kinematic body goes on even when its object stands still, so that Bullet is given its pose
    // in each step.
    if (b.Type() != BodyType::Kinematic && !moved)
        return;
    const btTransform pose = detail::BodyFromObject(b, bodyPos, bodyRot);
    s.Body->setWorldTransform(pose);
    // Bullet works out a kinematic body's velocity from the difference between its interpolation
    // pose and its new pose, so that one is left behind: 0.1 units in a step of 0.02 s make 5 per
    // second. For the other types both poses jump together, and a teleport leaves no trace of
    // motion.
    if (b.Type() != BodyType::Kinematic)
        s.Body->setInterpolationWorldTransform(pose);
    impl_->World.updateSingleAabb(s.Body.get());
    s.WrittenPosition = bodyPos;
    s.WrittenRotation = bodyRot;
    s.HasWritten = true;
    // A body placed for the first time, or teleported, is not blended from where it was.
    if (moved && (!s.HasPoses || b.Type() != BodyType::Kinematic)) {
        // WriteBack next moves Current into Previous, so a teleported body is blended from its new
        // place and not across the gap.
        s.PreviousPosition = s.CurrentPosition = bodyPos;
        s.PreviousRotation = s.CurrentRotation = bodyRot;
    }
}

// 3. Step, with the hooks (vehicles' wheels) on either side and the velocities before it, which
// contacts report.
void PhysicsWorld::Simulate(double step) {
    Impl& w = *impl_;
    // Iterates over a copy, so a hook may add or remove hooks during the call.
    for (detail::StepHook* h : std::vector<detail::StepHook*>(w.Hooks))
        h->PreStep();
    for (Rigidbody* b : w.Bodies) {
        BodyState& s = *b->state_;
        // Taken after the PreStep hooks, so their changes count, and before the solver, which
        // would already have stopped a body that hit a wall. CollectContact uses these for the
        // speed of impact.
        s.VelocityBefore = FromBt(s.Body->getLinearVelocity());
        s.AngularBefore = FromBt(s.Body->getAngularVelocity());
        s.CenterBefore = FromBt(s.Body->getCenterOfMassPosition());
    }
    // With 0 substeps Bullet advances once by exactly this time and keeps no remainder of its own;
    // the engine's fixed step does the timekeeping.
    w.World.stepSimulation(static_cast<btScalar>(step), 0);
    for (detail::StepHook* h : std::vector<detail::StepHook*>(w.Hooks))
        h->PostStep();
}

// 4. Write back, parents before children so a child under a moving body keeps its own pose.
void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : ParentsFirst(impl_->Bodies)) {
        BodyState& s = *b->state_;
        Transform& t = b->Owner().GetTransform();
        Vec3 pos;
        Quat rot;
        if (b->Type() == BodyType::Dynamic) {
            const btTransform& bw = s.Body->getWorldTransform();
            rot = glm::normalize(FromBt(bw.getRotation()));
            // The inverse of BodyFromObject: from the centre of mass back to the object's origin.
            pos = FromBt(bw.getOrigin()) - rot * b->CenterOfMass();
            t.SetPosition(pos);
            t.SetRotation(rot);
            // Read back from the transform, not copied from pos, so that later comparisons see the
            // same rounding.
            s.WrittenPosition = t.Position();
            s.WrittenRotation = t.Rotation();
            s.HasWritten = true;
        } else {
            pos = t.Position();
            rot = t.Rotation();
        }
        // The first time both poses are the same, so there is nothing to blend. Afterwards the
        // last pose moves to Previous before the new one is stored.
        if (!s.HasPoses) {
            s.PreviousPosition = pos;
            s.PreviousRotation = rot;
            s.HasPoses = true;
        } else {
            s.PreviousPosition = s.CurrentPosition;
            s.PreviousRotation = s.CurrentRotation;
        }
        s.CurrentPosition = pos;
        s.CurrentRotation = rot;
    }
}

// 5a. Contacts and overlaps: new ones, those going on, and those that ended.
void PhysicsWorld::CollectEvents(StepEvents& out) {
    Impl& w = *impl_;
    // Exits left over from removals come first, so a body removed and added again is told as exit,
    // then enter.
    for (const Impl::TriggerPair& p : w.PendingExits)
        out.Triggers.push_back({TriggerEventKind::Exit, p.Trigger, p.Other, p.OtherBody});
    w.PendingExits.clear();
    const int manifolds = w.Dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = w.Dispatcher.getManifoldByIndexInternal(i);
        const auto* o0 = static_cast<const btCollisionObject*>(m->getBody0());
        const auto* o1 = static_cast<const btCollisionObject*>(m->getBody1());
        const ManifoldView view{m, o0, o1, static_cast<const SimRef*>(o0->getUserPointer()),
                                static_cast<const SimRef*>(o1->getUserPointer())};
        if (!view.Ref0 || !view.Ref1 || view.Ref0->Placeholder || view.Ref1->Placeholder)
            continue;
        if (view.Ref0->Trigger || view.Ref1->Trigger)
            CollectOverlap(view, out);
        else
            CollectContact(view, out);
    }
    for (auto it = w.Triggers.begin(); it != w.Triggers.end();) {
        // Pairs stamped in this step go on; the others have separated and end here.
        if (it->second.Seen == steps_) {
            ++it;
            continue;
        }
        out.Triggers.push_back(
            {TriggerEventKind::Exit, it->second.Trigger, it->second.Other, it->second.OtherBody});
        it = w.Triggers.erase(it);
    }
    // Ended contacts are only forgotten. If the two sides touch again later, that is a new contact
    // with a new event.
    for (auto it = w.Contacts.begin(); it != w.Contacts.end();) {
        if (it->second.Seen == steps_)
            ++it;
        else
            it = w.Contacts.erase(it);
    }
}

// A trigger volume overlapping something: enter and stay the first step, stay after.
void PhysicsWorld::CollectOverlap(const ManifoldView& m, StepEvents& out) {
    Impl& w = *impl_;
    // Two triggers do not report each other.
    if (m.Ref0->Trigger && m.Ref1->Trigger)
        return;
    const SimRef* tr = m.Ref0->Trigger ? m.Ref0 : m.Ref1;
    const SimRef* other = m.Ref0->Trigger ? m.Ref1 : m.Ref0;
    const bool otherIs0 = other == m.Ref0;
    const int pt = m.FirstPointWithin(0.0f);
    if (pt < 0)
        return;
    // A body's own trigger does not report the body.
    if (other->Body && tr->Shape->state_ && tr->Shape->state_->Body == other->Body)
        return;
    const btManifoldPoint& mp = m.Manifold->getContactPoint(pt);
    // An object of its own names its collider; for a compound, the manifold's index for that side
    // picks the child.
    Collider* oc = other->Shape ? other->Shape
                                : ColliderOf(otherIs0 ? m.Object0 : m.Object1,
                                             otherIs0 ? mp.m_index0 : mp.m_index1);
    if (!oc)
        return;
    // Keyed by body where there is one, so a body with two colliders in the same volume enters
    // once and exits when the last of them is out.
    const void* otherKey =
        other->Body ? static_cast<const void*>(other->Body) : static_cast<const void*>(oc);
    auto key = std::make_pair(static_cast<const void*>(tr->Shape), otherKey);
    auto it = w.Triggers.find(key);
    if (it == w.Triggers.end()) {
        w.Triggers.emplace(key, Impl::TriggerPair{tr->Shape, oc, other->Body, steps_});
        out.Triggers.push_back({TriggerEventKind::Enter, tr->Shape, oc, other->Body});
        out.Triggers.push_back({TriggerEventKind::Stay, tr->Shape, oc, other->Body});
    } else if (it->second.Seen != steps_) {
        // A second collider of the same body in this step finds the stamp already set and adds
        // nothing, so there is one stay per step.
        it->second.Seen = steps_;
        // The collider first seen keeps standing for the pair until it is gone or disabled; then
        // the one touching now takes over, so that a later exit can still name a live one.
        if (!it->second.Other || !it->second.Other->IsActiveAndEnabled())
            it->second.Other = oc;
        out.Triggers.push_back(
            {TriggerEventKind::Stay, it->second.Trigger, it->second.Other, other->Body});
    }
}

// Two solid colliders touching: an event the first step they touch.
void PhysicsWorld::CollectContact(const ManifoldView& m, StepEvents& out) {
    Impl& w = *impl_;
    // A gap of up to 0.005 still counts as touching, so bodies resting with a tiny gap do not end
    // and restart their contact.
    const int pt = m.FirstPointWithin(0.005f);
    if (pt < 0)
        return;
    const btManifoldPoint& mp = m.Manifold->getContactPoint(pt);
    Collider* c0 = ColliderOf(m.Object0, mp.m_index0);
    Collider* c1 = ColliderOf(m.Object1, mp.m_index1);
    if (!c0 || !c1)
        return;
    const void* k0 = m.Ref0->Body ? static_cast<const void*>(m.Ref0->Body) : c0;
    const void* k1 = m.Ref1->Body ? static_cast<const void*>(m.Ref1->Body) : c1;
    // Bullet may report the sides in either order; sorting the addresses gives one key for both.
    auto key = k0 < k1 ? std::make_pair(k0, k1) : std::make_pair(k1, k0);
    auto it = w.Contacts.find(key);
    if (it != w.Contacts.end()) {
        it->second.Seen = steps_;
        return;
    }
    w.Contacts.emplace(key, Impl::ContactPair{steps_});
    // Velocities as they were before the step resolved the contact.
    const auto velocityBefore = [](Rigidbody* b, Vec3 point) {
        // The velocity of the body at the contact point, spin included. Turning at 2 rad/s about
        // y, a point 1 unit along x from the centre adds 2 per second along -z.
        const BodyState& s = *b->state_;
        return s.VelocityBefore + glm::cross(s.AngularBefore, point - s.CenterBefore);
    };
    ContactEvent e{c0,
                   c1,
                   m.Ref0->Body,
                   m.Ref1->Body,
                   FromBt(mp.getPositionWorldOnB()),
                   FromBt(mp.m_normalWorldOnB),
                   Vec3(0.0f),
                   Vec3(0.0f)};
    // A side without a body keeps zero velocity, as scenery does.
    if (m.Ref0->Body)
        e.VelA = velocityBefore(m.Ref0->Body, e.Point);
    if (m.Ref1->Body)
        e.VelB = velocityBefore(m.Ref1->Body, e.Point);
    out.Contacts.push_back(e);
}

// 5b. Callbacks, after the step: to both sides' objects, and to the body's object when the
// collider sits on a child. A side destroyed by an earlier callback hears nothing more.
void PhysicsWorld::DeliverEvents(const StepEvents& events) {
    for (const ContactEvent& e : events.Contacts)
        DeliverContact(e);
    for (const TriggerEvent& e : events.Triggers)
        DeliverTrigger(e);
}

void PhysicsWorld::DeliverContact(const ContactEvent& e) {
    Collider* a = e.A.Get();
    Collider* b = e.B.Get();
    if (!a || !b)
        return;
    // Bullet's normal points at body A from B.
    Collision toA{b, e.BodyB.Get(), e.Point, e.NormalOnB, e.VelB - e.VelA};
    // The same contact from the other side, with normal and velocity reversed. If A moves at 5
    // towards a resting B, A is told -5 and B is told 5.
    Collision toB{a, e.BodyA.Get(), e.Point, -e.NormalOnB, e.VelA - e.VelB};
    for (GameObject* o : Listeners(a, e.BodyA.Get()))
        Deliver(o, [&](Component& c) { c.OnCollisionEnter(toA); });
    // A's listeners may have destroyed either collider; then B's side is not told.
    if (!e.B.Get() || !e.A.Get())
        return;
    for (GameObject* o : Listeners(b, e.BodyB.Get()))
        Deliver(o, [&](Component& c) { c.OnCollisionEnter(toB); });
}

void PhysicsWorld::DeliverTrigger(const TriggerEvent& e) {
    Collider* tr = e.Volume.Get();
    // If either collider has been destroyed by now, the event is dropped, exits included.
    if (!tr || !e.Other.Get())
        return;
    const auto call = [kind = e.Kind](Component& c, Collider& with) {
        switch (kind) {
        case TriggerEventKind::Enter:
            c.OnTriggerEnter(with);
            break;
        case TriggerEventKind::Stay:
            c.OnTriggerStay(with);
            break;
        case TriggerEventKind::Exit:
            c.OnTriggerExit(with);
            break;
        }
    };
    for (GameObject* o : Listeners(tr, tr->AttachedRigidbody()))
        Deliver(o, [&](Component& c) {
            // Looked up again for each component, because the one called before may have destroyed
            // the other collider.
            if (Collider* with = e.Other.Get())
                call(c, *with);
        });
    if (!e.Volume.Get() || !e.Other.Get())
        return;
    // The other side's body is the one recorded when the event was found, while the volume's own
    // body was looked up just now.
    for (GameObject* o : Listeners(e.Other.Get(), e.OtherBody.Get()))
        Deliver(o, [&](Component& c) {
            if (Collider* with = e.Volume.Get())
                call(c, *with);
        });
}

} // namespace hh
