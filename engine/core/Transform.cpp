// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Transform.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace hh {

// Scale applies to a point first, then rotation, then translation.
Mat4 Transform::LocalMatrix() const {
    Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::LocalToWorld() const {
    // World values are computed on demand, one `fresh_` bit per cached value. A stale matrix pulls
    // its parent's, which may refresh further ancestors in turn.
    if (!(fresh_ & kWorldMatrix)) {
        world_ = parent_ ? parent_->LocalToWorld() * LocalMatrix() : LocalMatrix();
        fresh_ |= kWorldMatrix;
    }
    return world_;
}

Vec3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Changed();
}

Quat Transform::Rotation() const {
    if (!(fresh_ & kWorldRotation)) {
        worldRotation_ =
            parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
        fresh_ |= kWorldRotation;
    }
    return worldRotation_;
}

void Transform::SetRotation(Quat world) {
    world = glm::normalize(world);
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * world) : world;
    Changed();
}

// Scales multiply per axis and ignore rotation, so a rotated child under an unevenly scaled parent
// gets only an approximation.
Vec3 Transform::LossyScale() const {
    if (!(fresh_ & kLossyScale)) {
        lossyScale_ = parent_ ? parent_->LossyScale() * localScale_ : localScale_;
        fresh_ |= kLossyScale;
    }
    return lossyScale_;
}

// Cached world values build on those of the ancestors, so a change here must reach the children
// too.
void Transform::MarkStale() {
    fresh_ = 0;
    for (Transform* c : children_)
        c->Changed();
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    const Vec3 dir = target - Position();
    if (glm::length(dir) < 1e-6f)
        return;
    SetRotation(LookRotation(dir, worldUp));
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    if (glm::length(axis) < 1e-6f)
        return;
    const Quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // The offset from `point` is rotated, then the orientation by the same turn: 90 degrees about
    // kUp around the origin takes (1, 0, 0) to (0, 0, -1).
    SetPosition(point + q * (Position() - point));
    SetRotation(q * Rotation());
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_)
        return;
    // A cycle would keep the parent walks in Root and IsChildOf from ending.
    HH_ASSERT(parent != this && !(parent && parent->IsChildOf(*this)),
              "SetParent would make an object its own ancestor");
    // The world pose is read before detaching, since afterwards the same local values would
    // resolve against a different parent.
    const Vec3 pos = Position();
    const Quat rot = Rotation();
    const Vec3 scale = LossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(pos);
        SetRotation(rot);
        // Local scale is the world scale divided by the parent's: 6 under a parent of 2 becomes 3.
        // A zero parent axis cannot be divided by, so the world value is kept there.
        const Vec3 parentScale = parent_ ? parent_->LossyScale() : Vec3(1.0f);
        for (int i = 0; i < 3; ++i)
            localScale_[i] = parentScale[i] != 0.0f ? scale[i] / parentScale[i] : scale[i];
    }
    // `localScale_` was written directly after the setters ran, and without `keepWorld` no setter
    // ran at all, so the caches are dropped here.
    MarkStale();
    owner_.OnParentChanged();
}

void Transform::DetachFromParent() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    MarkStale();
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return children_[index];
}

// Each path segment names a direct child, so "Body/Arm" looks for Body here and then Arm below it.
// The first child with a matching name is followed without backtracking to a later namesake. An
// empty path gives null, not this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->owner_.Name == name) {
                next = c;
                break;
            }
        }
        if (!next)
            return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Transform*>(at);
}

// The search is depth-first: a match deep below the first child wins over a direct second child of
// that name.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* c : children_) {
        if (c->owner_.Name == name)
            return c;
        if (Transform* found = c->FindDeep(name))
            return found;
    }
    return nullptr;
}

// The walk starts at the parent, so a transform is not its own child; SetParent tests that case
// separately.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

// The result begins with the root's name, while Find starts at the children, so it cannot be
// passed unchanged to the root's Find.
std::string Transform::Path() const {
    return parent_ ? parent_->Path() + "/" + owner_.Name : owner_.Name;
}

} // namespace hh
