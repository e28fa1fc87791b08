// SPDX-License-Identifier: GPL-3.0-or-later
// Placement of a GameObject: local position, rotation and scale relative to its parent, the
// parent/children links, and the world-space views of them. The world views are kept until the
// transform or an ancestor changes: scenery that never moves is not multiplied out again by
// every reader (renderer, physics, UI) in every frame.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& Owner() const { return owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Changed();
    }
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) {
        localRotation_ = glm::normalize(q);
        Changed();
    }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Changed();
    }
    Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
    // Scale of the whole chain, ignoring any shear a rotated parent would add.
    Vec3 LossyScale() const;

    Vec3 Forward() const { return Rotation() * kForward; }
    Vec3 Right() const { return Rotation() * kRight; }
    Vec3 Up() const { return Rotation() * kUp; }

    Mat4 LocalMatrix() const;
    Mat4 LocalToWorld() const;
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    Vec3 TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
    Vec3 InverseTransformPoint(Vec3 world) const {
        return Vec3(WorldToLocal() * Vec4(world, 1.0f));
    }
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }

    void Translate(Vec3 worldOffset) { SetPosition(Position() + worldOffset); }
    // Turns about the object's own axes by Euler degrees.
    void Rotate(Vec3 localEulerDegrees) {
        SetLocalRotation(localRotation_ * QuatFromEuler(localEulerDegrees));
    }
    // Turns so that the forward axis points at `target`.
    void LookAt(Vec3 target, Vec3 worldUp = kUp);
    // Orbits `point` about `axis` by `degrees`, turning the object with the orbit.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);

    Transform* Parent() const { return parent_; }
    // keepWorld: keep the world placement (the local values change); otherwise keep the local
    // values. Refused with an assertion if it would make a cycle.
    void SetParent(Transform* parent, bool keepWorld = true);
    Transform& Root();
    const std::vector<Transform*>& Children() const { return children_; }
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // A direct child by name, or a path of names joined by '/' ("Panel/Button").
    Transform* Find(std::string_view path) const;
    // Depth-first search of all descendants by name.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform& ancestor) const;
    // Names from the root, joined by '/'.
    std::string Path() const;

private:
    friend class GameObject;
    friend class Engine;
    void DetachFromParent();
    // Forgets the world views here and below. A stale transform has only stale descendants
    // (a view is made from its parent's, made first), so the walk stops at one.
    void Changed() {
        if (fresh_ != 0)
            MarkStale();
    }
    void MarkStale();
    enum Fresh : uint8_t { kWorldMatrix = 1, kWorldRotation = 2, kLossyScale = 4 };

    GameObject& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable uint8_t fresh_ = 0;
    mutable Mat4 world_{1.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 lossyScale_{1.0f};
};

} // namespace hh
