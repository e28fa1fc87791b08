// SPDX-License-Identifier: GPL-3.0-or-later
// Triangle meshes made in code: positions, normals and UVs, with builders for the shapes the game
// needs. The renderer uploads a mesh when it first draws it and again after Version changes.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hh {

// Numbers meshes and terrains as they are made (see Mesh::Serial).
uint64_t NextGeometrySerial();

struct MeshVertex {
    Vec3 Position{0.0f};
    Vec3 Normal{0.0f, 1.0f, 0.0f};
    Vec2 Uv{0.0f};
};

class Mesh {
public:
    std::string Name;
    std::vector<MeshVertex> Vertices;
    std::vector<uint32_t> Indices; // triangles, counter-clockwise seen from outside

    // Call after editing Vertices or Indices: refreshes the bounds and the GPU copy.
    void MarkChanged();
    uint64_t Version() const { return version_; }
    // A number no other mesh made in this process has: one made at a freed one's address, with
    // the same version, is still told apart.
    uint64_t Serial() const { return serial_; }
    Vec3 BoundsMin() const { return min_; }
    Vec3 BoundsMax() const { return max_; }
    // Smooth normals from the triangles (area weighted).
    void RecalculateNormals();

    // Renderer bookkeeping.
    uint32_t GpuVao = 0, GpuVbo = 0, GpuIbo = 0;
    uint64_t GpuVersion = 0;
    uint32_t GpuIndexCount = 0; // 0 when the indices were unusable (out of range)

    // Centred on the origin. UVs span 0..1 per face, unless uvPerUnit > 0 (then 1 per that
    // many units, so textures keep their scale on long boxes).
    static std::shared_ptr<Mesh> Box(Vec3 size = Vec3(1.0f), float uvPerUnit = 0.0f);
    // Along Y, centred on the origin, capped at both ends.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1.0f,
                                          int segments = 24);
    // Along Y from the origin up to `height`; the base has a cap.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 24);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int rings = 16, int segments = 24);
    // In the XZ plane facing +Y, centred on the origin, UVs repeat `uvRepeat` times across.
    static std::shared_ptr<Mesh> Plane(Vec2 size = Vec2(10.0f), int cells = 1,
                                       float uvRepeat = 1.0f);
    // A grid of (resolution x resolution) vertices covering `size` in X and Z from the origin,
    // with heights from height(x, z) in world units; UVs 0..1 across the whole grid.
    static std::shared_ptr<Mesh> Heightfield(int resolution, Vec2 size,
                                             const std::function<float(float, float)>& height);

private:
    uint64_t version_ = 1;
    uint64_t serial_ = NextGeometrySerial();
    Vec3 min_{0.0f}, max_{0.0f};
};

using MeshPtr = std::shared_ptr<Mesh>;

// Moves vertices by a pose: positions by the matrix, normals by its inverse transpose (kept unit
// length), for meshes merged out of posed parts.
struct VertexPose {
    explicit VertexPose(const Mat4& pose);
    MeshVertex operator()(const MeshVertex& v) const;
    Mat4 Pose;
    glm::mat3 NormalMatrix;
    bool Mirrored; // the pose turns triangles inside out: their winding must be reversed
};

} // namespace hh
