// SPDX-License-Identifier: GPL-3.0-or-later
// The sky's cloud noise: fractal value noise over the cloud plane, one byte a texel with its
// mip levels, painted once per process on threads of its own so that the first cloudy frame
// finds it made (a software GL driver took longer to draw it than the CPU takes to paint it).
#pragma once

#include "engine/render/MipChain.h"

#include <vector>

namespace hh {

// Texels a side of the noise's top level.
constexpr int kCloudNoiseSize = 1024;

// Starts the painting if it has not started yet; returns at once.
void PaintCloudNoiseAhead();
// The painted levels, largest first (kCloudNoiseSize square, then each half as large); waits for
// the painting when it is still under way, or paints it here when it never started.
const std::vector<MipLevel>& CloudNoiseLevels();

} // namespace hh
