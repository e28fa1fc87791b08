// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Texture.h"

#include "engine/core/Assert.h"

namespace hh {

// Builds textures from ready bytes or from a painter that runs later, and hands them out as shared
// pointers. Ready RGBA8 goes through SetPixels, which checks its size; Pixels() runs a stored
// painter on the first read and keeps the result. A version number rises when pixels are set, so a
// GPU copy can be told to be stale.
std::shared_ptr<Texture> Texture::FromRgba(int width, int height, std::vector<uint8_t> rgba,
                                           std::string name) {
    auto t = std::make_shared<Texture>();
    t->Name = std::move(name);
    t->SetPixels(width, height, std::move(rgba));
    return t;
}

std::shared_ptr<Texture> Texture::Painted(int width, int height,
                                          std::function<SharedPixels()> paint, std::string name) {
    HH_ASSERT(width >= 0 && height >= 0 && paint, "a painted texture needs a size and a painter");
    auto t = std::make_shared<Texture>();
    t->Name = std::move(name);
    t->width_ = width;
    t->height_ = height;
    t->paint_ = std::move(paint);
    ++t->version_;
    return t;
}

std::shared_ptr<Texture> Texture::FromCoverage(int width, int height, std::vector<uint8_t> coverage,
                                               std::string name) {
    // One byte per pixel here, not four: a 16 x 16 glyph sheet takes 256 bytes.
    HH_ASSERT(width >= 0 && height >= 0 &&
                  coverage.size() == static_cast<size_t>(width) * static_cast<size_t>(height),
              "coverage must be one byte per pixel, width x height");
    auto t = std::make_shared<Texture>();
    t->Name = std::move(name);
    t->width_ = width;
    t->height_ = height;
    t->coverage_ = true;
    t->pixels_ = std::make_shared<const std::vector<uint8_t>>(std::move(coverage));
    ++t->version_;
    return t;
}

std::shared_ptr<Texture> Texture::Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                        std::string name) {
    return FromRgba(1, 1, {r, g, b, a}, std::move(name));
}

const std::vector<uint8_t>& Texture::Pixels() const {
    // A pending painter means the pixels are still unmade, so this const read may write the
    // mutable members.
    if (paint_) {
        SharedPixels painted = paint_();
        HH_ASSERT(painted && painted->size() ==
                                 static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4,
                  "a texture's painter must make width x height RGBA8 pixels");
        pixels_ = std::move(painted);
        // Dropping the painter makes HasPixels() true, frees what it captured and keeps later
        // reads from painting again.
        paint_ = nullptr;
    }
    // An empty texture still needs something to refer to after the call returns, hence the static.
    static const std::vector<uint8_t> kNone;
    return pixels_ ? *pixels_ : kNone;
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    HH_ASSERT(width >= 0 && height >= 0 &&
                  rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4,
              "texture pixels must be width x height RGBA8");
    width_ = width;
    height_ = height;
    coverage_ = false;
    // A painter left here would overwrite the new pixels on the next read.
    paint_ = nullptr;
    pixels_ = std::make_shared<const std::vector<uint8_t>>(std::move(rgba));
    ++version_;
}

} // namespace hh
