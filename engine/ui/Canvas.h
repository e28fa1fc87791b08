// SPDX-License-Identifier: GPL-3.0-or-later
// The root of a UI tree. Its elements are laid out in canvas units on a reference resolution of
// 1920x1080 and scaled to the screen by a blend of the width and height ratios, so a wide phone
// screen (19.5:9) and a 16:9 monitor both show the whole layout.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hh {

class Canvas : public Component {
public:
    Vec2 ReferenceResolution{1920.0f, 1080.0f};
    // 0 scales by the width ratio, 1 by the height ratio, between blends them (geometrically).
    float MatchWidthOrHeight = 0.5f;
    // Canvases draw in ascending order, the later over the earlier, and take the pointer first.
    int SortOrder = 0;

    // Window pixels per canvas unit on a screen of `screen` pixels.
    static float ScaleFor(Vec2 screen, Vec2 reference, float match);
    // For the UI system's screen size (the reference resolution without one).
    float ScaleFactor() const;
    // The canvas's extent in canvas units.
    Vec2 Size() const;

    void OnEnable() override;
    void Describe(StateList& out) const override;
};

} // namespace hh
