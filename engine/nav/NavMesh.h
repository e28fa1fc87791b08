// SPDX-License-Identifier: GPL-3.0-or-later
// A navigation mesh built from walkable triangles, tiled so that obstacles can be carved into it
// and taken out again while the game runs.
#pragma once

#include "engine/core/Math.h"
#include "engine/nav/NavGeometry.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace hh {

// What the mesh is built for: one agent size, and the resolution of the voxel grid behind it.
struct NavMeshBuildSettings {
    float CellSize = 0.3f;   // horizontal voxel size (m)
    float CellHeight = 0.2f; // vertical voxel size (m)
    float AgentRadius = 0.5f;
    float AgentHeight = 2.0f;
    float AgentMaxClimb = 0.4f;  // highest step an agent walks up (m)
    float AgentMaxSlope = 45.0f; // steepest walkable slope (degrees)
    int TileSize = 48;           // cells along a tile's side; obstacles rebuild whole tiles
    float MaxEdgeLength = 12.0f; // m
    float MaxSimplificationError = 1.3f;
    int MinRegionSize = 8; // cells along the side of the smallest island kept
    int MergeRegionSize = 20;
    int MaxObstacles = 256;
};

using NavObstacleId = uint32_t; // 0 = none
// An obstacle standing where the mesh has no tiles: nothing to carve, nothing held.
inline constexpr NavObstacleId kObstacleOffMesh = 0xFFFFFFFFu;

class NavMesh {
public:
    // Builds a mesh over the geometry's bounds. Empty geometry or a failure inside the builder
    // gives nullptr and a log line.
    static std::unique_ptr<NavMesh> Build(const NavGeometry& geometry,
                                          const NavMeshBuildSettings& settings = {});
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavMeshBuildSettings& Settings() const;
    int TileCount() const;
    int PolygonCount() const;

    // Obstacles carve the mesh, widened by the agent radius so that agents keep clear of them.
    // Changes take effect at the next Commit(). 0 when the obstacle table is full.
    NavObstacleId AddCylinder(Vec3 baseCenter, float radius, float height);
    NavObstacleId AddBox(Vec3 center, Vec3 halfExtents, float yawRadians);
    void RemoveObstacle(NavObstacleId id);
    int ObstacleCount() const;
    // Rebuilds every tile touched by the obstacle changes since the last call.
    void Commit();

    // The nearest point on the mesh within `halfExtents` of `point`.
    std::optional<Vec3> ClosestPoint(Vec3 point, Vec3 halfExtents = Vec3(2.0f, 4.0f, 2.0f)) const;
    // Length of the shortest path over the mesh (partial paths count as none).
    std::optional<float> PathDistance(Vec3 from, Vec3 to) const;

    // The Detour objects, for the crowd in NavMeshSystem (opaque above engine/nav).
    struct Detail;
    Detail& Internals() const { return *detail_; }

private:
    NavMesh();
    std::unique_ptr<Detail> detail_;
};

} // namespace hh
