// Pictures of the driving HUD, drawn in code at start-up: white shapes with soft edges on a clear
// ground, tinted by the images that show them.
#pragma once

#include "engine/ui/Image.h"

namespace hud_art {

hh::Sprite Disc();       // a filled circle
hh::Sprite Ring();       // a circle's rim
hh::Sprite Wheel();      // a steering wheel: rim, three spokes, hub
hh::Sprite ArrowLeft();  // a solid triangle pointing left
hh::Sprite ArrowRight(); // and right
hh::Sprite RoundedBox(); // a rounded square, for stretched buttons and panels

} // namespace hud_art
