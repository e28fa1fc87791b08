// SPDX-License-Identifier: GPL-3.0-or-later
// Tileable value noise and fractal sums of it, for textures and terrain made in code.
#pragma once

#include <cstdint>

namespace hh {

// Smooth noise in 0..1 at (x, y), repeating every `period` units in both directions
// (period 0: no repeat). Deterministic for a seed.
float ValueNoise(float x, float y, int period, uint32_t seed);
// Sum of `octaves` layers of noise, each twice the frequency and `gain` the amplitude of the last,
// normalised to 0..1. Tileable when `period` > 0.
float FractalNoise(float x, float y, int octaves, int period, uint32_t seed, float gain = 0.5f);
// A hash of integers to 0..1.
float Hash01(int x, int y, uint32_t seed);

} // namespace hh
