// SPDX-License-Identifier: GPL-3.0-or-later
// The crowd: placing agents on the mesh, handing them their destinations, stepping DetourCrowd
// on game time and writing the result back to the objects; and carving obstacles.
#include "engine/nav/NavMeshSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshDetail.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace hh {
namespace {

// Keeps the mesh, the crowd and the registered agents, obstacles and surfaces in step with each
// other. A fixed step rebuilds the mesh if surfaces changed, carves and commits obstacles,
// prepares the agents, updates the crowd, and copies positions and routes back to the objects.
// That order lets agents be placed and routed on a mesh that is already carved. Crowd indices and
// obstacle ids are valid for one mesh only, so Clear resets them, and generation_ changes with
// each new mesh so that an old obstacle id can be told apart.
constexpr float kPi = 3.14159265358979f;
// Large frames are split so that steering and avoidance never take one huge leap.
constexpr double kMaxCrowdStep = 1.0 / 20.0;
constexpr int kMaxStraightPath = 256;
// How far from the mesh an agent or a destination may be and still be snapped onto it.
const float kSnapExtents[3] = {2.0f, 4.0f, 2.0f};

// Heading about the up axis: 0 faces +z and a quarter turn faces +x. Only x and z of the forward
// vector count, so its vertical part is ignored.
float YawOf(Quat q) {
    const Vec3 f = q * kForward;
    return std::atan2(f.x, f.z);
}

// Brings a difference of headings into the range -pi to pi, so that turns go the short way round:
// from -170 to 170 degrees is 340, which becomes -20.
float WrapAngle(float a) {
    while (a > kPi)
        a -= 2.0f * kPi;
    while (a < -kPi)
        a += 2.0f * kPi;
    return a;
}

} // namespace

struct NavMeshSystem::Crowd {
    // May be null when the allocation fails; Build checks it before use.
    dtCrowd* Detour = dtAllocCrowd();
    ~Crowd() { dtFreeCrowd(Detour); }
};

NavMeshSystem::NavMeshSystem(NavCrowdSettings settings) : crowdSettings_(settings) {}

NavMeshSystem::~NavMeshSystem() {
    Clear();
}

NavMeshSystem& NavMeshSystem::Install() {
    Engine& engine = Engine::Current();
    if (NavMeshSystem* s = engine.GetSystem<NavMeshSystem>())
        return *s;
    return engine.AddSystem<NavMeshSystem>();
}

NavMeshSystem* NavMeshSystem::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetSystem<NavMeshSystem>() : nullptr;
}

bool NavMeshSystem::Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings) {
    // The old mesh is dropped before the new one is tried, so a failed build leaves no mesh at
    // all.
    Clear();
    // Must follow Clear, which resets the flag. While it is set, surface changes do not replace
    // this mesh.
    manualMesh_ = true;
    mesh_ = NavMesh::Build(geometry, settings);
    if (!mesh_)
        return false;
    ++generation_;
    crowd_ = std::make_unique<Crowd>();
    const int maxAgents = std::max(1, crowdSettings_.MaxAgents);
    if (!crowd_->Detour ||
        !crowd_->Detour->init(maxAgents, crowdSettings_.MaxAgentRadius, mesh_->Internals().Mesh)) {
        Log::Error("NavMeshSystem: could not create the crowd");
        crowd_.reset();
        mesh_.reset();
        return false;
    }
    dtQueryFilter* filter = crowd_->Detour->getEditableFilter(0);
    // Matches the flag given to walkable polygons; the crowd's path searches accept only polygons
    // carrying it.
    filter->setIncludeFlags(kWalkableFlag);
    filter->setExcludeFlags(0);
    // Everything registered comes onto the new mesh in the next update.
    return true;
}

bool NavMeshSystem::BuildFromScene() {
    // Consumed before building, so a scene that fails to build is not tried again on every step,
    // only after the next surface change.
    surfacesChanged_ = false;
    const bool built = Build(CollectWalkableGeometry(), SurfaceSettings);
    // Build marks its mesh as manual; undoing that lets later surface changes trigger a rebuild.
    manualMesh_ = false;
    return built;
}

void NavMeshSystem::SurfacesChanged(NavMeshSurface* surface, bool enabled) {
    // The surface is taken out even when it is being enabled, so that it is never listed twice.
    std::erase_if(surfaces_, [surface](const Ref<NavMeshSurface>& r) {
        return !r.Get() || r.Get() == surface;
    });
    if (enabled)
        surfaces_.emplace_back(surface);
    // Only a flag is set, so many surfaces coming or going together cost one rebuild.
    surfacesChanged_ = true;
}

void NavMeshSystem::Clear() {
    // The indices die with the crowd. Agents that have a destination go back to Pending, so that
    // they ask for their path again on the next mesh.
    for (auto& ref : agents_) {
        if (NavMeshAgent* a = ref.Get()) {
            a->crowdIndex_ = -1;
            a->placementFailed_ = false;
            if (a->hasDestination_) {
                a->requestPending_ = true;
                a->route_ = NavMeshAgent::Route::Pending;
            }
        }
    }
    for (auto& ref : obstacles_) {
        if (NavMeshObstacle* o = ref.Get())
            o->carvedId_ = 0;
    }
    // The crowd was initialised with the mesh's Detour object, so it goes before the mesh.
    crowd_.reset();
    mesh_.reset();
    manualMesh_ = false;
}

int NavMeshSystem::AgentsOnMesh() const {
    int n = 0;
    for (const auto& ref : agents_) {
        if (const NavMeshAgent* a = ref.Get(); a && a->crowdIndex_ >= 0)
            ++n;
    }
    return n;
}

void NavMeshSystem::Add(NavMeshAgent* agent) {
    for (const auto& ref : agents_) {
        if (ref.Get() == agent)
            return;
    }
    agents_.emplace_back(agent);
    agent->lastWritten_ = agent->GetTransform().Position();
    // An agent enabled again with a destination from before resumes its journey.
    if (agent->hasDestination_) {
        agent->requestPending_ = true;
        agent->route_ = NavMeshAgent::Route::Pending;
    }
}

void NavMeshSystem::Remove(NavMeshAgent* agent) {
    // The crowd slot is freed first, while the crowd still knows the agent by its index.
    Unplace(*agent);
    agents_.erase(std::remove_if(
                      agents_.begin(), agents_.end(),
                      [agent](const Ref<NavMeshAgent>& r) { return r.Get() == agent || !r.Get(); }),
                  agents_.end());
}

void NavMeshSystem::Add(NavMeshObstacle* obstacle) {
    for (const auto& ref : obstacles_) {
        if (ref.Get() == obstacle)
            return;
    }
    obstacles_.emplace_back(obstacle);
}

void NavMeshSystem::Remove(NavMeshObstacle* obstacle) {
    Uncarve(*obstacle);
    // Taken out of the mesh now, not at the next update: whoever disabled it may ask for a path
    // through the place it stood before the crowd runs again.
    if (mesh_)
        mesh_->Commit();
    obstacles_.erase(std::remove_if(obstacles_.begin(), obstacles_.end(),
                                    [obstacle](const Ref<NavMeshObstacle>& r) {
                                        return r.Get() == obstacle || !r.Get();
                                    }),
                     obstacles_.end());
}

void NavMeshSystem::Uncarve(NavMeshObstacle& o) {
    // An id is handed back only to the mesh that issued it; in a newer mesh the same number could
    // belong to another obstacle.
    if (o.carvedId_ != 0 && mesh_ && o.carvedGeneration_ == generation_)
        mesh_->RemoveObstacle(o.carvedId_);
    o.carvedId_ = 0;
}

void NavMeshSystem::SyncObstacle(NavMeshObstacle& o) {
    const Transform& t = o.GetTransform();
    // Absolute values keep the extents positive on mirrored objects.
    const Vec3 scale = glm::abs(t.LossyScale());
    const Vec3 center = t.TransformPoint(o.Center);
    const float yaw = YawOf(t.Rotation());
    // A box stores half sizes. A cylinder stores its radius in x and half its height in y, with z
    // left at 0: radius 0.5 and height 2 under scale (2, 1, 3) give (1.5, 1, 0).
    Vec3 extents;
    if (o.Shape == NavMeshObstacleShape::Box)
        extents = glm::abs(o.Size) * scale * 0.5f;
    else
        extents = Vec3(std::abs(o.Radius) * std::max(scale.x, scale.z),
                       std::abs(o.Height) * scale.y * 0.5f, 0.0f);

    // The comparison is with the pose last carved, not with the last step, so slow drift adds up
    // until it passes the threshold.
    if (o.carvedId_ != 0 && o.carvedGeneration_ == generation_ && o.carvedShape_ == o.Shape) {
        // Angle times arm approximates how far the outer edge has swung: with an arm of 2 m and a
        // threshold of 0.1 m, a box is carved again after turning more than 0.05 radians.
        const float arm = std::max(extents.x, extents.z);
        const bool moved = glm::length(center - o.carvedCenter_) > o.MoveThreshold;
        const bool turned = o.Shape == NavMeshObstacleShape::Box &&
                            std::abs(WrapAngle(yaw - o.carvedYaw_)) * arm > o.MoveThreshold;
        const bool resized = glm::length(extents - o.carvedExtents_) > 1e-4f;
        if (!moved && !turned && !resized)
            return;
    }
    Uncarve(o);
    // A full obstacle table gives 0, so the early return above is skipped and carving is tried
    // again next step. kObstacleOffMesh is not 0, so such an obstacle waits until it moves, turns
    // or changes size. The cylinder is lowered by half its height because AddCylinder takes the
    // centre of the base.
    if (o.Shape == NavMeshObstacleShape::Box)
        o.carvedId_ = mesh_->AddBox(center, extents, yaw);
    else
        o.carvedId_ =
            mesh_->AddCylinder(center - Vec3(0.0f, extents.y, 0.0f), extents.x, extents.y * 2.0f);
    o.carvedGeneration_ = generation_;
    o.carvedShape_ = o.Shape;
    o.carvedCenter_ = center;
    o.carvedExtents_ = extents;
    o.carvedYaw_ = yaw;
}

void NavMeshSystem::Place(NavMeshAgent& a, Vec3 position) {
    const NavMesh::Detail& d = mesh_->Internals();
    // The mesh is searched at the agent's foot: an origin at height 1 with a BaseOffset of 1 looks
    // around height 0. The offset is added back once the point is found.
    const Vec3 foot = position - Vec3(0.0f, a.BaseOffset, 0.0f);
    const float p[3] = {foot.x, foot.y, foot.z};
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(d.Query->findNearestPoly(p, kSnapExtents, &d.Filter, &ref, nearest)) ||
        ref == 0) {
        // Placement is tried again on every step, so the warning is given only when the failure
        // begins.
        if (!a.placementFailed_)
            Log::Warning("NavMeshAgent '" + a.Owner().Name +
                         "' is not close enough to the navigation mesh to be placed on it");
        a.placementFailed_ = true;
        return;
    }
    // Radius and height are enough to add the agent; PrepareAgent sets the remaining parameters
    // before the crowd is updated.
    dtCrowdAgentParams params{};
    params.radius = a.Radius;
    params.height = a.Height;
    const int idx = crowd_->Detour->addAgent(nearest, &params);
    if (idx < 0) {
        if (!a.placementFailed_)
            Log::Warning("NavMeshAgent '" + a.Owner().Name + "': the crowd is full");
        a.placementFailed_ = true;
        return;
    }
    a.placementFailed_ = false;
    a.crowdIndex_ = idx;
    a.velocity_ = Vec3(0.0f);
    // The object stands where the crowd put it, so the next update does not take it for a warp.
    const Vec3 placed = Vec3(nearest[0], nearest[1] + a.BaseOffset, nearest[2]);
    a.GetTransform().SetPosition(placed);
    a.lastWritten_ = placed;
    // A fresh crowd slot has no target, so the destination must be requested again, also after a
    // warp.
    if (a.hasDestination_)
        a.requestPending_ = true;
}

void NavMeshSystem::Unplace(NavMeshAgent& a) {
    if (a.crowdIndex_ >= 0 && crowd_)
        crowd_->Detour->removeAgent(a.crowdIndex_);
    a.crowdIndex_ = -1;
}

void NavMeshSystem::RequestDestination(NavMeshAgent& a) {
    // Cleared before the attempt, so an unreachable destination is reported once instead of on
    // every step. The agent must already have a crowd index.
    a.requestPending_ = false;
    a.remainingKnown_ = false;
    dtCrowd& crowd = *crowd_->Detour;
    if (!a.hasDestination_) {
        crowd.resetMoveTarget(a.crowdIndex_);
        a.route_ = NavMeshAgent::Route::None;
        return;
    }
    const NavMesh::Detail& d = mesh_->Internals();
    const float p[3] = {a.destination_.x, a.destination_.y, a.destination_.z};
    dtPolyRef ref = 0;
    float nearest[3];
    // Fails when the query fails, when no polygon lies within the snap range (ref stays 0), or
    // when the crowd refuses the target.
    if (dtStatusFailed(d.Query->findNearestPoly(p, kSnapExtents, &d.Filter, &ref, nearest)) ||
        ref == 0 || !crowd.requestMoveTarget(a.crowdIndex_, ref, nearest)) {
        Log::Warning("NavMeshAgent '" + a.Owner().Name +
                     "': the destination is not on the navigation mesh");
        // Without this the agent would keep walking to its previous target.
        crowd.resetMoveTarget(a.crowdIndex_);
        a.route_ = NavMeshAgent::Route::Failed;
        return;
    }
    a.route_ = NavMeshAgent::Route::Pending;
}

void NavMeshSystem::PrepareAgent(NavMeshAgent& a) {
    dtCrowd& crowd = *crowd_->Detour;
    const Vec3 now = a.GetTransform().Position();
    // Moved by someone else (a teleport, a respawn): take the agent off and put it down there.
    if (a.crowdIndex_ >= 0 && (a.warpRequested_ || glm::length(now - a.lastWritten_) > 1e-3f))
        Unplace(a);
    a.warpRequested_ = false;
    if (a.crowdIndex_ < 0) {
        // An agent left off the mesh comes through here on every step, and so joins as soon as it
        // or the mesh is in reach.
        Place(a, now);
        if (a.crowdIndex_ < 0)
            return;
    }
    if (a.requestPending_)
        RequestDestination(a);

    // Starts from the agent's current parameters, so the fields not set below keep their values.
    dtCrowdAgentParams params = crowd.getAgent(a.crowdIndex_)->params;
    // The public fields may hold zero or negative values; the crowd gets a small positive size
    // instead.
    params.radius = std::max(0.01f, a.Radius);
    params.height = std::max(0.01f, a.Height);
    params.maxAcceleration = std::max(0.0f, a.Acceleration);
    params.maxSpeed = std::max(0.0f, a.Speed);
    // Both ranges grow with the agent: a radius of 0.5 gives 6 m and 15 m.
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = 2.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.AvoidOtherAgents)
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 3;
    // Selects filter 0, the one Build set up.
    params.queryFilterType = 0;

    const dtCrowdAgent* ag = crowd.getAgent(a.crowdIndex_);
    // Only the top speed drops to zero. The target is kept, so the route stays Valid and the agent
    // sets off again if it is pushed out of range.
    if (a.StoppingDistance > 0.0f && a.route_ == NavMeshAgent::Route::Valid &&
        a.RemainingDistance() <= a.StoppingDistance) {
        params.maxSpeed = 0.0f;
    } else if (!a.AutoBraking && ag->ncorners > 0 &&
               (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        // The crowd always slows an agent within two radii of its goal, by distance over that
        // range; raising the top speed by the inverse keeps the agent at its own speed.
        const float slowDown = params.radius * 2.0f;
        // Applies only when the last known corner is the goal itself. With a radius of 0.5 the
        // range is 1 m; at 0.25 m the top speed is multiplied by 4 and the crowd's factor of 0.25
        // cancels it. The floor of a twentieth of the range caps the factor at 20 and avoids
        // dividing by zero at the goal.
        const float dist = dtVdist2D(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]);
        if (dist < slowDown)
            params.maxSpeed *= slowDown / std::max(dist, slowDown * 0.05f);
    }
    crowd.updateAgentParameters(a.crowdIndex_, &params);
}

void NavMeshSystem::ReadBack(NavMeshAgent& a, double dt) {
    const dtCrowdAgent* ag = crowd_->Detour->getAgent(a.crowdIndex_);
    // The cached distance was measured from the position before this step.
    a.remainingKnown_ = false;
    switch (ag->targetState) {
    case DT_CROWDAGENT_TARGET_VALID:
        if (a.hasDestination_)
            a.route_ = NavMeshAgent::Route::Valid;
        break;
    case DT_CROWDAGENT_TARGET_FAILED:
        a.route_ = NavMeshAgent::Route::Failed;
        break;
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
        if (a.hasDestination_)
            a.route_ = NavMeshAgent::Route::Pending;
        break;
    // An agent without a target keeps its route as it is, so a Failed set by RequestDestination
    // survives.
    default:
        break;
    }
    a.velocity_ = Vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
    Transform& t = a.GetTransform();
    const Vec3 pos(ag->npos[0], ag->npos[1] + a.BaseOffset, ag->npos[2]);
    t.SetPosition(pos);
    // Remembered so that PrepareAgent can tell a move made by anyone else from this one.
    a.lastWritten_ = pos;

    const Vec2 flat(a.velocity_.x, a.velocity_.z);
    // At a near standstill the direction of the velocity means little, so the object keeps its
    // heading.
    if (dt > 0.0 && glm::length(flat) > 0.05f) {
        const float current = YawOf(t.Rotation());
        // flat.y holds the z velocity, so this angle follows the same convention as YawOf.
        const float wanted = std::atan2(flat.x, flat.y);
        // At 120 degrees per second, a step of 0.02 s turns the object by at most 2.4 degrees.
        const float maxTurn = a.AngularSpeed * kPi / 180.0f * static_cast<float>(dt);
        const float delta = std::clamp(WrapAngle(wanted - current), -maxTurn, maxTurn);
        // The rotation is rebuilt from yaw alone, so a moving agent stands upright.
        t.SetRotation(glm::angleAxis(current + delta, kUp));
    }
}

float NavMeshSystem::ComputeRemaining(const NavMeshAgent& a) const {
    constexpr float kUnknown = std::numeric_limits<float>::infinity();
    if (!crowd_ || a.crowdIndex_ < 0)
        return kUnknown;
    const dtCrowdAgent* ag = crowd_->Detour->getAgent(a.crowdIndex_);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return kUnknown;
    const dtPathCorridor& corridor = ag->corridor;
    if (corridor.getPathCount() == 0)
        return kUnknown;
    // Room for 256 corners of three floats, about 3 KB of stack.
    float pts[kMaxStraightPath * 3];
    int npts = 0;
    // Pulls the corridor's chain of polygons into a line of corner points, whose segments are then
    // added up.
    const dtStatus st = mesh_->Internals().Query->findStraightPath(
        corridor.getPos(), corridor.getTarget(), corridor.getPath(), corridor.getPathCount(), pts,
        nullptr, nullptr, &npts, kMaxStraightPath);
    if (dtStatusFailed(st) || npts == 0)
        return kUnknown;
    float length = 0.0f;
    for (int i = 1; i < npts; ++i)
        length += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
    return length;
}

float NavMeshSystem::RemainingAtLeast(const NavMeshAgent& a) const {
    // Zero is the answer for "not known": as a lower bound it rules nothing out, so the caller
    // goes on to the full computation.
    if (!crowd_ || a.crowdIndex_ < 0)
        return 0.0f;
    const dtCrowdAgent* ag = crowd_->Detour->getAgent(a.crowdIndex_);
    const dtPathCorridor& corridor = ag->corridor;
    const int n = corridor.getPathCount();
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || n == 0)
        return 0.0f;
    // The straight path runs between these two points, as findStraightPath clamps them.
    const dtNavMeshQuery& query = *mesh_->Internals().Query;
    float start[3], end[3];
    // Position and target are clamped to the first and last polygon of the corridor, so the bound
    // is measured between the same ends as the path.
    if (dtStatusFailed(
            query.closestPointOnPolyBoundary(corridor.getPath()[0], corridor.getPos(), start)) ||
        dtStatusFailed(
            query.closestPointOnPolyBoundary(corridor.getPath()[n - 1], corridor.getTarget(), end)))
        return 0.0f;
    return dtVdist(start, end);
}

void NavMeshSystem::AfterUpdate() {
    RebuildIfChanged();
}

void NavMeshSystem::RebuildIfChanged() {
    // Called from both AfterUpdate and FixedStep; whichever comes first consumes the flag. Under a
    // manual mesh the flag stays set and takes effect once Clear has dropped that mesh.
    if (surfacesChanged_ && !manualMesh_) {
        surfacesChanged_ = false;
        std::erase_if(surfaces_, [](const Ref<NavMeshSurface>& r) { return !r.Get(); });
        // The last surface gone (a scene left) leaves no mesh, and nothing to complain about.
        if (surfaces_.empty())
            Clear();
        else
            BuildFromScene();
    }
}

// The agents move on the fixed steps, before physics steps: the traffic is where it is at each
// step of a run whatever the frame rate.
void NavMeshSystem::FixedStep(double dt) {
    RebuildIfChanged();
    if (!mesh_ || !crowd_)
        return;
    // Drop handles of components destroyed without being disabled first.
    std::erase_if(agents_, [](const Ref<NavMeshAgent>& r) { return !r.Get(); });
    // The loops below dereference each handle unchecked and rely on this pruning.
    std::erase_if(obstacles_, [](const Ref<NavMeshObstacle>& r) { return !r.Get(); });

    for (auto& ref : obstacles_)
        SyncObstacle(*ref.Get());
    // One commit after all obstacles are synced, and before any agent searches the mesh.
    mesh_->Commit();

    for (auto& ref : agents_)
        PrepareAgent(*ref.Get());
    // With no time passing, agents are still placed and read back, but the crowd does not move.
    if (dt > 0.0) {
        // Rounding up keeps each part within the limit while the parts still add up to dt: 0.12 s
        // becomes 3 steps of 0.04 s.
        const int steps = static_cast<int>(std::ceil(dt / kMaxCrowdStep));
        const float step = static_cast<float>(dt / steps);
        for (int i = 0; i < steps; ++i)
            crowd_->Detour->update(step, nullptr);
    }
    for (auto& ref : agents_) {
        NavMeshAgent& a = *ref.Get();
        // Agents that could not be placed have no crowd entry to read.
        if (a.crowdIndex_ >= 0)
            ReadBack(a, dt);
    }
}

} // namespace hh
