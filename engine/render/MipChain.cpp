// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/MipChain.h"

#include <algorithm>

namespace hh {

// Shrinks a picture by averaging 2 x 2 blocks, and repeats that on its own output to make the
// chain of smaller levels. Pixels must be tightly packed rows, and both sides at least 1.
MipLevel HalveLevel(const uint8_t* pixels, int width, int height, int channels) {
    MipLevel out;
    out.Width = std::max(width / 2, 1);
    out.Height = std::max(height / 2, 1);
    out.Pixels.resize(static_cast<size_t>(out.Width) * out.Height * channels);
    for (int y = 0; y < out.Height; ++y) {
        // The limit matters once a side is 1: the same row is then read twice, which keeps the
        // divisor of 4 right.
        const int y0 = std::min(y * 2, height - 1), y1 = std::min(y * 2 + 1, height - 1);
        for (int x = 0; x < out.Width; ++x) {
            const int x0 = std::min(x * 2, width - 1), x1 = std::min(x * 2 + 1, width - 1);
            const auto at = [&](int px, int py) {
                return pixels + (static_cast<size_t>(py) * width + px) * channels;
            };
            const uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1), *d = at(x1, y1);
            uint8_t* o = &out.Pixels[(static_cast<size_t>(y) * out.Width + x) * channels];
            // Adding 2 rounds to nearest: 10, 10, 11, 11 gives 44 / 4 = 11.
            for (int k = 0; k < channels; ++k)
                o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
    return out;
}

std::vector<MipLevel> MipLevelsBelow(const uint8_t* pixels, int width, int height, int channels) {
    std::vector<MipLevel> levels;
    const uint8_t* src = pixels;
    int w = width, h = height;
    // Runs until both sides are 1: 8 x 2 gives 4 x 1, 2 x 1, 1 x 1.
    while (w > 1 || h > 1) {
        levels.push_back(HalveLevel(src, w, h, channels));
        src = levels.back().Pixels.data();
        w = levels.back().Width;
        h = levels.back().Height;
    }
    return levels;
}

} // namespace hh
