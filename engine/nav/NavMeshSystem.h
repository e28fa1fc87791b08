// SPDX-License-Identifier: GPL-3.0-or-later
// The engine system behind navigation: owns the scene's navigation mesh and the crowd that moves
// every agent over it, carves obstacles, and steps the crowd on game time after the frame's
// updates (so it stands still while the time scale is 0).
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMesh.h"

#include <memory>
#include <vector>

namespace hh {

class NavMeshAgent;
class NavMeshObstacle;
class NavMeshSurface;

struct NavCrowdSettings {
    int MaxAgents = 256;
    float MaxAgentRadius = 2.0f; // sizes the crowd's neighbour grid; larger agents still work
};

class NavMeshSystem : public System {
public:
    SystemStage Stage() const override { return SystemStage::GameUpdate; }
    explicit NavMeshSystem(NavCrowdSettings settings = {});
    ~NavMeshSystem() override;

    // The current engine's navigation system, added on first use. Call it from start-up or a
    // scene builder, never from inside another system's callback.
    static NavMeshSystem& Install();
    // The current engine's system, or nullptr.
    static NavMeshSystem* Find();

    // Settings of the meshes built from the scene's surfaces.
    NavMeshBuildSettings SurfaceSettings;

    // Replaces the mesh with one of this geometry (agents and obstacles move onto the new one).
    // False, with a log line, when the geometry gives no mesh; the old one is dropped either way.
    // A mesh built this way stays until the next Build or Clear, whatever surfaces do.
    bool Build(const NavGeometry& geometry, const NavMeshBuildSettings& settings = {});
    // Builds from every NavMeshSurface in the loaded scenes now. Otherwise that happens by
    // itself in the update after surfaces were enabled or disabled (a scene built, a level
    // switched on), unless the mesh came from Build.
    bool BuildFromScene();
    void Clear();
    NavMesh* Mesh() const { return mesh_.get(); }

    int AgentsOnMesh() const;

    void AfterUpdate() override;
    void FixedStep(double step) override;
    // A scene's mesh goes with the scene.
    void SceneUnloading() override { Clear(); }

private:
    friend class NavMeshAgent;
    friend class NavMeshObstacle;
    friend class NavMeshSurface;
    struct Crowd;

    void SurfacesChanged(NavMeshSurface* surface, bool enabled);
    void Add(NavMeshAgent* agent);
    void Remove(NavMeshAgent* agent);
    void Add(NavMeshObstacle* obstacle);
    void Remove(NavMeshObstacle* obstacle);
    float ComputeRemaining(const NavMeshAgent& agent) const;
    // No more than the distance along the path (the straight line between its ends); 0 when
    // unknown.
    float RemainingAtLeast(const NavMeshAgent& agent) const;

    void SyncObstacle(NavMeshObstacle& obstacle);
    void Uncarve(NavMeshObstacle& obstacle);
    void Place(NavMeshAgent& agent, Vec3 position);
    void Unplace(NavMeshAgent& agent);
    void PrepareAgent(NavMeshAgent& agent);
    void RequestDestination(NavMeshAgent& agent);
    void ReadBack(NavMeshAgent& agent, double dt);
    void RebuildIfChanged();

    NavCrowdSettings crowdSettings_;
    std::unique_ptr<NavMesh> mesh_;
    std::unique_ptr<Crowd> crowd_;
    uint64_t generation_ = 0; // bumped with every mesh, so stale obstacle ids are never removed
    bool manualMesh_ = false; // built from given geometry: surfaces leave it alone
    bool surfacesChanged_ = false;
    std::vector<Ref<NavMeshSurface>> surfaces_;
    std::vector<Ref<NavMeshAgent>> agents_;
    std::vector<Ref<NavMeshObstacle>> obstacles_;
};

} // namespace hh
