// SPDX-License-Identifier: GPL-3.0-or-later
// A picture in memory: RGBA8 pixels, made in code or decoded from a download. The renderer
// uploads it to the GPU when it first draws it (and again after the pixels change), so textures
// can be made, swapped and tested without a GL context. A painted texture knows its size at
// once and paints its pixels only when they are first read: a run that draws nothing (headless)
// never pays for them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hh {

class Texture {
public:
    // Pixels several textures may share; a texture that changes its own replaces them.
    using SharedPixels = std::shared_ptr<const std::vector<uint8_t>>;

    std::string Name;

    static std::shared_ptr<Texture> FromRgba(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name = {});
    // A width x height texture whose pixels `paint` makes on the first read of Pixels(); it
    // must return width * height RGBA8 pixels.
    static std::shared_ptr<Texture>
    Painted(int width, int height, std::function<SharedPixels()> paint, std::string name = {});
    // White, with one byte of coverage per pixel as its alpha: a font's glyphs, at a quarter of
    // the memory of the same in RGBA8 (here and on the GPU), drawn exactly alike.
    static std::shared_ptr<Texture>
    FromCoverage(int width, int height, std::vector<uint8_t> coverage, std::string name = {});
    // A 1x1 texture of one colour (components 0..255).
    static std::shared_ptr<Texture> Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255,
                                          std::string name = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Paints a painted texture first (on the calling thread). RGBA8, or one byte of coverage
    // per pixel for a coverage texture.
    const std::vector<uint8_t>& Pixels() const;
    bool IsCoverage() const { return coverage_; }
    // False while a painted texture's pixels are still unmade.
    bool HasPixels() const { return !paint_; }
    // Replaces the pixels (RGBA8, also for a coverage texture, which then is one no more); the GPU
    // copy is refreshed before the next draw.
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    uint64_t Version() const { return version_; }

    // Renderer bookkeeping: the GPU object and the version it holds.
    uint32_t GpuHandle = 0;
    uint64_t GpuVersion = 0;
    bool Repeat = true;  // wrap mode: repeat (terrain, road) or clamp (UI, sprites)
    bool Mipmaps = true; // false for UI and font atlases

private:
    int width_ = 0;
    int height_ = 0;
    bool coverage_ = false;
    // Painting on first read changes neither the size nor the version: the pixels are the ones
    // the texture stood for from the start.
    mutable SharedPixels pixels_;
    mutable std::function<SharedPixels()> paint_;
    uint64_t version_ = 1;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace hh
