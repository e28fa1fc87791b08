// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Noise.h"

#include <cmath>

namespace hh {

// These functions build repeatable noise in layers, with no stored state. Hash01 mixes a lattice
// point and seed in wrapping unsigned arithmetic and scales the low 24 bits to 0..1, both ends
// included. ValueNoise blends the hashes of a cell's four corners, and FractalNoise sums octaves
// of that and divides by the total weight.
float Hash01(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

float ValueNoise(float x, float y, int period, uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    int x1 = x0 + 1, y1 = y0 + 1;
    if (period > 0) {
        // One division per axis: the cell after a wrapped one is the next, or 0 at the end.
        auto wrap = [period](int v) {
            // The remainder takes the sign of v, so -1 with period 8 gives -1 and is lifted to 7.
            const int r = v % period;
            return r < 0 ? r + period : r;
        };
        x0 = wrap(x0);
        y0 = wrap(y0);
        x1 = x0 + 1 == period ? 0 : x0 + 1;
        y1 = y0 + 1 == period ? 0 : y0 + 1;
    }
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3.0f - 2.0f * tx);
    ty = ty * ty * (3.0f - 2.0f * ty);
    const float a = Hash01(x0, y0, seed), b = Hash01(x1, y0, seed);
    const float c = Hash01(x0, y1, seed), d = Hash01(x1, y1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float FractalNoise(float x, float y, int octaves, int period, uint32_t seed, float gain) {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    float freq = 1.0f;
    for (int o = 0; o < octaves; ++o) {
        // The period grows with the frequency so every octave repeats over the same span: period 4
        // at frequency 4 is 16 cells.
        const int p = period > 0 ? period * static_cast<int>(freq) : 0;
        sum += ValueNoise(x * freq, y * freq, p, seed + static_cast<uint32_t>(o) * 101u) * amp;
        norm += amp;
        amp *= gain;
        freq *= 2.0f;
    }
    return norm > 0.0f ? sum / norm : 0.0f;
}

} // namespace hh
