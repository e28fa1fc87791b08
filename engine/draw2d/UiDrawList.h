// SPDX-License-Identifier: GPL-3.0-or-later
// What the UI toolkit hands the renderer each frame: textured, coloured triangles in window
// pixels (origin top-left), in drawing order, grouped into commands by texture and clip rectangle.
// It sits below both ui (which fills it) and render (which draws it), and knows a texture only as
// the handle both of them share.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace hh {

class Texture; // engine/render/Texture.h
using TexturePtr = std::shared_ptr<Texture>;

struct UiVertex {
    Vec2 Position; // window pixels, origin top-left, y down
    Vec2 Uv;
    Vec4 Color; // straight (not premultiplied) RGBA, 0..1
};

struct UiDrawCommand {
    TexturePtr Texture; // empty: plain colour (a white texel)
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
    bool Clip = false;
    Vec4 ClipRect{0.0f}; // x, y, width, height in window pixels, when Clip
};

struct UiDrawList {
    std::vector<UiVertex> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<UiDrawCommand> Commands;

    void Clear() {
        Vertices.clear();
        Indices.clear();
        Commands.clear();
    }
};

} // namespace hh
