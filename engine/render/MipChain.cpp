#include "engine/render/MipChain.h"

#include <algorithm>

namespace hh {

MipLevel HalveLevel(const uint8_t* pixels, int width, int height) {
    MipLevel out;
    out.Width = std::max(width / 2, 1);
    out.Height = std::max(height / 2, 1);
    out.Pixels.resize(static_cast<size_t>(out.Width) * out.Height * 4);
    for (int y = 0; y < out.Height; ++y) {
        const int y0 = std::min(y * 2, height - 1), y1 = std::min(y * 2 + 1, height - 1);
        for (int x = 0; x < out.Width; ++x) {
            const int x0 = std::min(x * 2, width - 1), x1 = std::min(x * 2 + 1, width - 1);
            const uint8_t* a = pixels + (static_cast<size_t>(y0) * width + x0) * 4;
            const uint8_t* b = pixels + (static_cast<size_t>(y0) * width + x1) * 4;
            const uint8_t* c = pixels + (static_cast<size_t>(y1) * width + x0) * 4;
            const uint8_t* d = pixels + (static_cast<size_t>(y1) * width + x1) * 4;
            uint8_t* o = &out.Pixels[(static_cast<size_t>(y) * out.Width + x) * 4];
            for (int k = 0; k < 4; ++k)
                o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
    return out;
}

std::vector<MipLevel> MipLevelsBelow(const uint8_t* pixels, int width, int height) {
    std::vector<MipLevel> levels;
    const uint8_t* src = pixels;
    int w = width, h = height;
    while (w > 1 || h > 1) {
        levels.push_back(HalveLevel(src, w, h));
        src = levels.back().Pixels.data();
        w = levels.back().Width;
        h = levels.back().Height;
    }
    return levels;
}

} // namespace hh
