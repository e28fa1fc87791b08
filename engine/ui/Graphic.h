// SPDX-License-Identifier: GPL-3.0-or-later
// What every drawn UI element shares: a colour, whether it catches the pointer, and how it turns
// itself into triangles of the frame's draw list.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/draw2d/UiDrawList.h"
#include "engine/render/Texture.h"

namespace hh {

// Where an element is drawn this frame: its rectangle in its own frame (canvas units, y up,
// origin at its pivot) and the matrix from that frame to window pixels.
struct UiDrawContext {
    UiDrawList* List = nullptr;
    Mat4 Matrix{1.0f};
    Vec2 RectMin{0.0f};
    Vec2 RectMax{0.0f};
    float CanvasScale = 1.0f; // window pixels per canvas unit
    // The window in pixels: quads wholly outside it are left out (a page slid off screen costs
    // nothing to draw). Zero: nothing is left out.
    Vec2 Screen{0.0f};

    // One quad from `min` to `max` in the element's frame; uv given for its top-left and
    // bottom-right corners (v = 0 is the texture's first row).
    void AddQuad(const TexturePtr& texture, Vec2 min, Vec2 max, Vec2 uvTopLeft, Vec2 uvBottomRight,
                 Vec4 color) const;
};

class Graphic : public Component {
public:
    Vec4 Color{1.0f};
    // Catches the pointer. Off for labels by default, so text never swallows a button's press.
    bool RaycastTarget = true;
    // Multiplies Color; set by the button or slider whose target this graphic is.
    Vec4 Tint{1.0f};

    Vec4 DrawColor() const { return Color * Tint; }
    virtual void Populate(const UiDrawContext& context) const = 0;
};

} // namespace hh
