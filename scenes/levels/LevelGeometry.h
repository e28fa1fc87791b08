// SPDX-License-Identifier: GPL-3.0-or-later
// Ground-plane geometry of level content: box footprints, distances from a route to them, route
// lengths. Shared by the level checks, the scene builder and the autopilot.
#pragma once

#include "scenes/levels/LevelData.h"

#include <vector>

// A box's footprint on the ground plane: centre, half extents along its own axes, and its yaw.
struct Footprint {
    hh::Vec2 Center{0.0f};
    hh::Vec2 HalfSize{0.5f};
    float YawDegrees = 0.0f;
};

Footprint FootprintOf(const LevelBox& box);
Footprint FootprintOf(hh::Vec2 center, hh::Vec2 size, float yawDegrees);

// (x, z) into the footprint's own axes (x right, y forward).
hh::Vec2 ToFootprintLocal(const Footprint& f, hh::Vec2 p);
bool Contains(const Footprint& f, hh::Vec2 p, float margin = 0.0f);
// Distance on the ground from a point or a segment to the footprint; 0 when touching or inside.
float Distance(const Footprint& f, hh::Vec2 p);
float Distance(const Footprint& f, hh::Vec2 a, hh::Vec2 b);
// Smallest distance from any segment of a polyline to the footprint.
float Distance(const Footprint& f, const std::vector<hh::Vec2>& polyline);
// Whether two footprints overlap, or come closer than `margin` (separating axes).
bool Overlaps(const Footprint& a, const Footprint& b, float margin = 0.0f);
// Whether some segment of the polyline crosses the footprint.
bool Crosses(const Footprint& f, const std::vector<hh::Vec2>& polyline);

std::vector<hh::Vec2> GroundPoints(const std::vector<LevelPoint>& points);
float PolylineLength(const std::vector<hh::Vec2>& polyline);
inline hh::Vec2 Ground(const LevelPoint& p) {
    return {p.X, p.Z};
}
