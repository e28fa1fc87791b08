// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's shared random generator: seedable, so tests and replays are repeatable.
#pragma once

#include <cstdint>

namespace hh {

class Random {
public:
    static void Seed(uint32_t seed);
    // A whole number from `min` up to but not including `maxExclusive`; `min` when the range is
    // empty.
    static int Range(int min, int maxExclusive);
    // A float from `min` to `max` inclusive.
    static float Range(float min, float max);
    static float Value(); // 0 to 1
};

} // namespace hh
