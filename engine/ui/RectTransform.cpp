// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"

namespace hh {

// Sets an element's anchors and size, and keeps its offset in the x and y of the object's local
// position, which is why Stretch and Place both finish through SetAnchoredPosition.
Vec2 RectTransform::AnchoredPosition() const {
    return Vec2(Owner().GetTransform().LocalPosition());
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
    Transform& t = Owner().GetTransform();
    // The old z is carried over, so moving an element leaves its depth alone.
    t.SetLocalPosition(Vec3(position, t.LocalPosition().z));
}

void RectTransform::Stretch() {
    AnchorMin = Vec2(0.0f);
    AnchorMax = Vec2(1.0f);
    SizeDelta = Vec2(0.0f);
    SetAnchoredPosition(Vec2(0.0f));
}

void RectTransform::Place(Vec2 anchor, Vec2 size, Vec2 position) {
    AnchorMin = AnchorMax = anchor;
    SizeDelta = size;
    SetAnchoredPosition(position);
}

void RectTransform::Describe(StateList& out) const {
    out.push_back({"SizeDelta", std::to_string(SizeDelta.x) + " " + std::to_string(SizeDelta.y)});
}

} // namespace hh
