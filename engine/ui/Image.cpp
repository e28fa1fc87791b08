// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Image.h"

#include <cmath>
#include <limits>

namespace hh {

// Turns images into textured quads in the frame's draw list. Image::Populate takes the texture
// coordinates from its sprite, trims them and the rectangle to the fill amount, and hands both to
// AddQuad. AddQuad moves the corners into window pixels, drops quads wholly off screen, and
// appends vertices, indices and a draw command. List must be set before the call.
void UiDrawContext::AddQuad(const TexturePtr& texture, Vec2 min, Vec2 max, Vec2 uvTopLeft,
                            Vec2 uvBottomRight, Vec4 color) const {
    UiDrawList& list = *List;
    // Top-left, top-right, bottom-right, bottom-left (the element frame is y up).
    const Vec2 frame[4] = {{min.x, max.y}, {max.x, max.y}, {max.x, min.y}, {min.x, min.y}};
    Vec2 at[4];
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (int i = 0; i < 4; ++i) {
        const Vec4 p = Matrix * Vec4(frame[i], 0.0f, 1.0f);
        at[i] = Vec2(p.x, p.y);
        lo = glm::min(lo, at[i]);
        hi = glm::max(hi, at[i]);
    }
    // Leaving before anything is appended keeps the list consistent. The box covers all four
    // transformed corners, so a rotated quad is judged by its full extent.
    if (Screen.x > 0.0f && (hi.x < 0.0f || hi.y < 0.0f || lo.x > Screen.x || lo.y > Screen.y))
        return;
    const auto base = static_cast<uint32_t>(list.Vertices.size());
    const Vec2 uv[4] = {
        uvTopLeft, {uvBottomRight.x, uvTopLeft.y}, uvBottomRight, {uvTopLeft.x, uvBottomRight.y}};
    for (int i = 0; i < 4; ++i)
        list.Vertices.push_back(UiVertex{at[i], uv[i], color});
    const auto first = static_cast<uint32_t>(list.Indices.size());
    // Indices count from the start of the whole list: with base 8 they are 8, 9, 10 and 8, 10, 11.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        list.Indices.push_back(base + i);
    // Consecutive quads of one texture share a command.
    if (!list.Commands.empty() && list.Commands.back().Texture == texture &&
        !list.Commands.back().Clip) {
        // The six new indices sit at the end of the list, so lengthening the last command covers
        // them. A command with a clip is not extended, as it would clip this quad too.
        list.Commands.back().IndexCount += 6;
    } else {
        UiDrawCommand c;
        c.Texture = texture;
        c.FirstIndex = first;
        c.IndexCount = 6;
        list.Commands.push_back(std::move(c));
    }
}

Vec2 Sprite::UvTopLeft() const {
    // A rectangle without area selects the whole texture, from 0 here to 1 in UvBottomRight.
    // Otherwise Rect is x, y, width, height in texels: (64, 32, 64, 32) on a 256x128 texture runs
    // from (0.25, 0.25) to (0.5, 0.5).
    if (!Texture || Rect.z <= 0.0f || Rect.w <= 0.0f || Texture->Width() <= 0)
        return Vec2(0.0f);
    return Vec2(Rect.x / static_cast<float>(Texture->Width()),
                Rect.y / static_cast<float>(Texture->Height()));
}

Vec2 Sprite::UvBottomRight() const {
    if (!Texture || Rect.z <= 0.0f || Rect.w <= 0.0f || Texture->Width() <= 0)
        return Vec2(1.0f);
    return Vec2((Rect.x + Rect.z) / static_cast<float>(Texture->Width()),
                (Rect.y + Rect.w) / static_cast<float>(Texture->Height()));
}

void Image::SetFillAmount(float amount) {
    // NaN is tested first because comparisons with it are false, which a clamp may let through.
    fill_ = std::isnan(amount) ? 0.0f : Clamp(amount, 0.0f, 1.0f);
}

void Image::Populate(const UiDrawContext& context) const {
    Vec2 min = context.RectMin;
    Vec2 max = context.RectMax;
    Vec2 uv0 = Sprite.UvTopLeft();
    Vec2 uv1 = Sprite.UvBottomRight();
    if (Type == ImageType::Filled) {
        if (fill_ <= 0.0f)
            return;
        // Rectangle and texture shrink by the same fraction, so the picture is cut off, not
        // squeezed. At fill 0.25 a 200 wide image keeps 0 to 50 from the left, or 150 to 200
        // otherwise.
        const float width = (max.x - min.x) * fill_;
        const float uvWidth = (uv1.x - uv0.x) * fill_;
        if (Origin == FillOrigin::Left) {
            max.x = min.x + width;
            uv1.x = uv0.x + uvWidth;
        } else {
            min.x = max.x - width;
            uv0.x = uv1.x - uvWidth;
        }
    }
    context.AddQuad(Sprite.Texture, min, max, uv0, uv1, DrawColor());
}

void Image::Describe(StateList& out) const {
    out.push_back({"Enabled", Enabled()});
    // Populate ignores the fill for other types, so it is reported only here.
    if (Type == ImageType::Filled)
        out.push_back({"FillAmount", static_cast<double>(fill_)});
    if (Sprite.Texture && !Sprite.Texture->Name.empty())
        out.push_back({"Sprite", Sprite.Texture->Name});
}

} // namespace hh
