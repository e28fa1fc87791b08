// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Random.h"

#include <random>

namespace hh {
namespace {
// The fixed starting seed gives the same sequence each run until Seed is called; both Range
// overloads draw from this one generator.
std::mt19937& Generator() {
    static std::mt19937 gen(20261223u);
    return gen;
}
} // namespace

void Random::Seed(uint32_t seed) {
    Generator().seed(seed);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min + 1)
        return min;
    // The distribution includes both ends, hence the minus one: Range(0, 3) yields 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(Generator());
}

float Random::Range(float min, float max) {
    if (max <= min)
        return min;
    return std::uniform_real_distribution<float>(min, max)(Generator());
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

} // namespace hh
