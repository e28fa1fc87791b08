// SPDX-License-Identifier: GPL-3.0-or-later
// Icons of the driving HUD and the menu, drawn in code at start-up: white shapes with soft edges
// on a clear ground, tinted by the images that show them.
#pragma once

#include "engine/ui/Image.h"

namespace hud_art {

hh::Sprite Disc();       // a filled circle
hh::Sprite Ring();       // a circle's rim
hh::Sprite Wheel();      // a steering wheel: rim, three spokes, hub
hh::Sprite ArrowLeft();  // a solid triangle pointing left
hh::Sprite ArrowRight(); // and right
hh::Sprite RoundedBox(); // a rounded square, for stretched buttons and panels

// Icons where a picture says more than a word.
hh::Sprite Camera();    // a camera body with its lens: change the view
hh::Sprite Headlight(); // a lamp with its beams: lights on or off
hh::Sprite Pause();     // two upright bars
hh::Sprite Horn();      // a flared horn with sound waves
hh::Sprite Padlock();   // a closed padlock: a locked level
hh::Sprite Star();      // a five-pointed star: a level's rating
hh::Sprite Coin();      // a coin with a rim and a star struck in its face: the player's coins

} // namespace hud_art
