// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/CloudNoise.h"

#include "engine/core/Bands.h"
#include "engine/render/Noise.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>

namespace hh {
namespace {

std::vector<MipLevel> PaintCloudLevels() {
    // The texture spans the cloud plane's [-20, 20] each way, as the sky shader reads it; 1024
    // texels over 40 units keep the finest octave (8 cells a unit) smooth.
    constexpr int n = kCloudNoiseSize;
    MipLevel top;
    top.Width = top.Height = n;
    top.Pixels.resize(static_cast<size_t>(n) * n);
    auto rows = [&](int first, int last) {
        for (int y = first; y < last; ++y)
            for (int x = 0; x < n; ++x) {
                const float u = ((x + 0.5f) / n * 2.0f - 1.0f) * 20.0f;
                const float v = ((y + 0.5f) / n * 2.0f - 1.0f) * 20.0f;
                const float f = FractalNoise(u, v, 4, 0, 0xC10D5u);
                top.Pixels[static_cast<size_t>(y) * n + x] =
                    static_cast<uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
            }
    };
    InBands(n, 8, rows);
    std::vector<MipLevel> levels;
    levels.push_back(std::move(top));
    for (MipLevel& m : MipLevelsBelow(levels[0].Pixels.data(), n, n, 1))
        levels.push_back(std::move(m));
    return levels;
}

std::mutex g_cloudMutex;
std::shared_future<std::vector<MipLevel>> g_cloudLevels;

} // namespace

void PaintCloudNoiseAhead() {
    std::lock_guard<std::mutex> lock(g_cloudMutex);
    if (!g_cloudLevels.valid())
        g_cloudLevels = std::async(std::launch::async, PaintCloudLevels).share();
}

const std::vector<MipLevel>& CloudNoiseLevels() {
    PaintCloudNoiseAhead();
    std::shared_future<std::vector<MipLevel>> levels;
    {
        std::lock_guard<std::mutex> lock(g_cloudMutex);
        levels = g_cloudLevels;
    }
    // The shared state lives as long as g_cloudLevels, which is never replaced once set.
    return levels.get();
}

} // namespace hh
