// SPDX-License-Identifier: GPL-3.0-or-later
// Colliders: registration with the world follows the component's enabled state and its object's
// activation; the shape itself is built by the world from Shape().
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletBridge.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace hh {

Collider::Collider() = default;
Collider::~Collider() = default;

const std::string& Collider::Tag() const {
    return Owner().Tag;
}

Rigidbody* Collider::AttachedRigidbody() const {
    for (Transform* t = &Owner().GetTransform(); t; t = t->Parent()) {
        for (const auto& c : t->Owner().Components()) {
            // Rigidbody is final: its exact type is the test, cheaper than a cast that looks
            // through every base, and this runs for every collider at every physics step. Its
            // type_info is one object (the class has a key function and the game links
            // statically), so the address is the test: type_info's != falls back to comparing
            // the names for every other component, which was most of this function's cost.
            if (&typeid(*c) != &typeid(Rigidbody))
                continue;
            auto* rb = static_cast<Rigidbody*>(c.get());
            if (rb->IsActiveAndEnabled() && !rb->Owner().IsPendingDestroy())
                return rb;
        }
    }
    return nullptr;
}

void Collider::OnEnable() {
    PhysicsWorld::Of(Engine::Current()).AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_)
        world_->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (world_)
        world_->RemoveCollider(*this);
    world_ = nullptr;
}

ShapeDesc BoxCollider::Shape() const {
    ShapeDesc d;
    d.Type = ShapeDesc::Kind::Box;
    d.Size = Size;
    return d;
}

ShapeDesc SphereCollider::Shape() const {
    ShapeDesc d;
    d.Type = ShapeDesc::Kind::Sphere;
    d.Radius = Radius;
    return d;
}

ShapeDesc CapsuleCollider::Shape() const {
    ShapeDesc d;
    d.Type = ShapeDesc::Kind::Capsule;
    d.Radius = Radius;
    d.Height = Height;
    d.Axis = Direction;
    return d;
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ++version_;
}

ShapeDesc MeshCollider::Shape() const {
    ShapeDesc d;
    d.Type = ShapeDesc::Kind::Mesh;
    d.DataVersion = version_;
    return d;
}

void TerrainCollider::SetHeights(int samplesX, int samplesZ, std::vector<float> heights,
                                 float sizeX, float sizeZ) {
    samplesX_ = samplesX;
    samplesZ_ = samplesZ;
    heights_ = std::move(heights);
    sizeX_ = sizeX;
    sizeZ_ = sizeZ;
    ++version_;
}

float TerrainCollider::HeightAt(float worldX, float worldZ) const {
    if (samplesX_ < 2 || samplesZ_ < 2 ||
        static_cast<int>(heights_.size()) != samplesX_ * samplesZ_ || sizeX_ <= 0 || sizeZ_ <= 0)
        return GetTransform().Position().y;
    const Vec3 origin = GetTransform().Position();
    const float fx = std::clamp((worldX - origin.x) / sizeX_, 0.0f, 1.0f) * (samplesX_ - 1);
    const float fz = std::clamp((worldZ - origin.z) / sizeZ_, 0.0f, 1.0f) * (samplesZ_ - 1);
    const int x0 = std::min(static_cast<int>(fx), samplesX_ - 2);
    const int z0 = std::min(static_cast<int>(fz), samplesZ_ - 2);
    const float tx = fx - x0, tz = fz - z0;
    auto h = [&](int x, int z) { return heights_[z * samplesX_ + x]; };
    const float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
    const float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
    return origin.y + a + (b - a) * tz;
}

ShapeDesc TerrainCollider::Shape() const {
    ShapeDesc d;
    d.Type = ShapeDesc::Kind::Terrain;
    d.Size = Vec3(sizeX_, 0.0f, sizeZ_);
    d.DataVersion = version_;
    return d;
}

} // namespace hh
