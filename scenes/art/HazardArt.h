// SPDX-License-Identifier: GPL-3.0-or-later
// How the elements a level places look: hurdles as what they are (a striped barrier, a stack of
// bales, a boulder, a row of cones), water with banks, mud a cargo must not touch, a painted
// parking bay that shows at night, a farm gate, and traffic cars with wheels and windows. The
// level builder keeps the colliders and triggers; these only add meshes inside them.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace art {

// Where a box of `size` lying on sloping ground goes: tilted to the plane through the ground
// under its four bottom corners, its bottom on that plane, so a long slab neither floats over a
// hollow nor digs into a rise. `yawDegrees` turns it about +Y first.
struct GroundPose {
    hh::Vec3 Position; // the box's centre
    hh::Vec3 Euler;    // degrees, the engine's order
};
GroundPose RestOnGround(const std::function<float(float, float)>& groundHeight, hh::Vec2 centre,
                        hh::Vec3 size, float yawDegrees, float maxTiltDegrees = 25.0f);

enum class HurdleStyle { Barrier, HayBales, Rock, Cones };
// The style a hurdle of this size reads best as: long and low a barrier, flat and wide cones,
// otherwise bales or a boulder by `variant` (alternating along a level).
HurdleStyle StyleFor(hh::Vec3 size, int variant);

// The style a level file names ("barrier", "bales", "rock", "cones"); empty for any other name.
std::optional<HurdleStyle> StyleNamed(std::string_view name);

// Meshes filling a hurdle volume of `size` centred on `volume`'s origin.
void DressHurdle(hh::GameObject* volume, hh::Vec3 size, HurdleStyle style);
// A water surface at `surfaceY` (in the volume's frame) with muddy banks round its edge.
void DressWater(hh::GameObject* volume, hh::Vec3 size, float surfaceY);
// Churned mud with ruts over the top of a fail surface, and warning posts at its corners. A
// surface laid in pieces that follow the ground names them: each gets its own mud.
struct FailTile {
    hh::GameObject* Tile;
    hh::Vec3 Size;
};
void DressFailSurface(hh::GameObject* volume, hh::Vec3 size,
                      const std::vector<FailTile>& tiles = {});
// A bay painted on the ground: a faint fill, bold edge lines that glow a little (readable at
// night), a stop bar at the far end and a "P" board. Under `parent`, at `centre`.
hh::GameObject* BuildParkingBay(hh::GameObject* parent, hh::Vec3 centre, hh::Vec3 size,
                                float yawDegrees);
// A five-bar farm gate leaf `width` long along +X from its hinge at the origin.
void DressGateLeaf(hh::GameObject* pivot, float width);
// A wooden gate post, 2.2 m tall, standing at the origin of `post`.
void DressGatePost(hh::GameObject* post);
// A car, 4.2 m long, standing at `car`'s origin facing +Z, paint `colour` of a few.
void DressCar(hh::GameObject* car, int colour);

} // namespace art
