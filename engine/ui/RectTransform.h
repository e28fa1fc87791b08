// SPDX-License-Identifier: GPL-3.0-or-later
// Placement of a UI element inside its parent's rectangle: anchors, pivot and size. The element's
// position is its object's local position (x, y in canvas units, y up, from the anchors' reference
// point to the pivot) and its scale and rotation are the object's own, so any tween of local x or
// of scale moves or pops the element.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hh {

class RectTransform : public Component {
public:
    // Fractions of the parent's rectangle, 0..1 from its bottom-left. Equal anchors pin a point;
    // different ones stretch the element with the parent.
    Vec2 AnchorMin{0.5f, 0.5f};
    Vec2 AnchorMax{0.5f, 0.5f};
    // The point the element turns, scales and is placed by, as a fraction of its own size.
    Vec2 Pivot{0.5f, 0.5f};
    // Size added to the span of the anchors (the whole size when the anchors meet).
    Vec2 SizeDelta{100.0f, 100.0f};

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);

    // Fills the parent exactly: anchors at the corners, no extra size, no offset.
    void Stretch();
    // Pins the pivot to one point of the parent with a fixed size.
    void Place(Vec2 anchor, Vec2 size, Vec2 position = Vec2(0.0f));

    void Describe(StateList& out) const override;
};

} // namespace hh
