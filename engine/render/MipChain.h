// SPDX-License-Identifier: GPL-3.0-or-later
// The smaller levels of a texture, made on the CPU: a software GL driver makes them by drawing
// each level with a program of its own, which costs far more at a level's first frame than
// averaging the pixels here.
#pragma once

#include <cstdint>
#include <vector>

namespace hh {

struct MipLevel {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels; // Width * Height texels of `channels` bytes (RGBA8 by default)
};

// The level below a width x height picture of `channels` bytes a texel: each side halved
// (rounded down, at least 1), each texel the mean of the 2 x 2 block above it (of what is left
// of the block at an odd edge).
MipLevel HalveLevel(const uint8_t* pixels, int width, int height, int channels = 4);

// Every level below the picture down to 1 x 1, largest first (none for a 1 x 1 picture).
std::vector<MipLevel> MipLevelsBelow(const uint8_t* pixels, int width, int height,
                                     int channels = 4);

} // namespace hh
