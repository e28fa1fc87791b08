#include "engine/render/Texture.h"

#include "engine/core/Assert.h"

namespace hh {

std::shared_ptr<Texture> Texture::FromRgba(int width, int height, std::vector<uint8_t> rgba,
                                           std::string name) {
    auto t = std::make_shared<Texture>();
    t->Name = std::move(name);
    t->SetPixels(width, height, std::move(rgba));
    return t;
}

std::shared_ptr<Texture> Texture::Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                                        std::string name) {
    return FromRgba(1, 1, {r, g, b, a}, std::move(name));
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    HH_ASSERT(width >= 0 && height >= 0 &&
                  rgba.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4,
              "texture pixels must be width x height RGBA8");
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
}

} // namespace hh
