// SPDX-License-Identifier: GPL-3.0-or-later
// Colliders: the shapes bodies collide with. A collider belongs to the nearest enabled Rigidbody
// on its object or an ancestor (several colliders under one body make a compound); without one it
// is static scenery. IsTrigger turns it into a volume that reports overlaps and pushes nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hh {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderState;
}

// What a collider's shape is, in its object's local space before scale. Compared step by step so
// that editing a public field reshapes the collider without a call.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule, Mesh, Terrain };
    Kind Type = Kind::Box;
    Vec3 Size{1.0f}; // box: full extents; terrain: world extent x, unused, z
    float Radius = 0.5f;
    float Height = 2.0f;      // capsule: end to end, caps included
    int Axis = 1;             // capsule: 0 x, 1 y, 2 z
    uint64_t DataVersion = 0; // meshes and heightfields: bumped when their data changes
    bool operator==(const ShapeDesc&) const = default;
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool IsTrigger = false;
    Vec3 Center{0.0f};
    float Friction = 0.6f;
    float Restitution = 0.0f;

    const std::string& Tag() const;
    // The body this collider moves with, or nullptr for static scenery.
    Rigidbody* AttachedRigidbody() const;
    virtual ShapeDesc Shape() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct detail::ColliderState;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<detail::ColliderState> state_;
};

class BoxCollider : public Collider {
public:
    Vec3 Size{1.0f};
    ShapeDesc Shape() const override;
};

class SphereCollider : public Collider {
public:
    float Radius = 0.5f;
    ShapeDesc Shape() const override;
};

class CapsuleCollider : public Collider {
public:
    float Radius = 0.5f;
    float Height = 2.0f;
    int Direction = 1; // 0 x, 1 y, 2 z
    ShapeDesc Shape() const override;
};

// A static triangle mesh (scenery only: on a dynamic body it is left out, with a warning).
class MeshCollider : public Collider {
public:
    void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
    const std::vector<Vec3>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    ShapeDesc Shape() const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<uint32_t> indices_;
    uint64_t version_ = 0;
};

// A heightfield whose corner is the object's position, spanning +x and +z. Heights are in world
// units, row by row along z: Heights[z * SamplesX + x].
class TerrainCollider : public Collider {
public:
    void SetHeights(int samplesX, int samplesZ, std::vector<float> heights, float sizeX,
                    float sizeZ);
    int SamplesX() const { return samplesX_; }
    int SamplesZ() const { return samplesZ_; }
    const std::vector<float>& Heights() const { return heights_; }
    float SizeX() const { return sizeX_; }
    float SizeZ() const { return sizeZ_; }
    // Height of the surface at a world x/z inside the terrain (bilinear), in world units.
    float HeightAt(float worldX, float worldZ) const;
    ShapeDesc Shape() const override;

private:
    int samplesX_ = 0;
    int samplesZ_ = 0;
    std::vector<float> heights_;
    float sizeX_ = 0.0f;
    float sizeZ_ = 0.0f;
    uint64_t version_ = 0;
};

} // namespace hh
