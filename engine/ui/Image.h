// SPDX-License-Identifier: GPL-3.0-or-later
// Images: a sprite (or plain colour) filling the element's rectangle, whole or filled part way
// (loading bars, stat bars). A disabled image is neither drawn nor hit.
#pragma once

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

#include <string>

namespace hh {

// A part of a texture; an empty rect means the whole texture.
struct Sprite {
    TexturePtr Texture;
    Vec4 Rect{0.0f};  // x, y, width, height in pixels from the texture's top-left
    Vec2 Pivot{0.5f}; // as a fraction of the rect; images place sprites by their own rect

    // A sprite over the whole picture (a downloaded one, say), pivot at its centre. The empty
    // rect keeps it whole even if the picture's pixels are later replaced at another size.
    static Sprite FromTexture(TexturePtr texture) {
        Sprite s;
        s.Texture = std::move(texture);
        return s;
    }
    bool Empty() const { return !Texture; }
    // uv of the top-left and bottom-right corners.
    Vec2 UvTopLeft() const;
    Vec2 UvBottomRight() const;
};

enum class ImageType { Simple, Filled };
enum class FillOrigin { Left, Right }; // horizontal fill grows from this side

class Image : public Graphic {
public:
    hh::Sprite Sprite;
    ImageType Type = ImageType::Simple;
    FillOrigin Origin = FillOrigin::Left;

    // 0..1, clamped; used when Type is Filled.
    float FillAmount() const { return fill_; }
    void SetFillAmount(float amount);

    void Populate(const UiDrawContext& context) const override;
    void Describe(StateList& out) const override;

private:
    float fill_ = 1.0f;
};

} // namespace hh
