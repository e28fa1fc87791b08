// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures on the mode cards: each environment painted in code at start-up (sky, ground and
// what a player meets there), so the cards show where a mode is played before it is chosen.
#pragma once

#include "engine/ui/Image.h"
#include "state/LevelMode.h"

namespace mode_pictures {

inline constexpr int kWidth = 288, kHeight = 216; // the cards' picture window, 4:3

// The same picture every call for a mode (made once); opaque.
hh::Sprite Picture(LevelMode mode);

} // namespace mode_pictures
