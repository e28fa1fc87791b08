// The look of the six tractors and three trailers, built from meshes in code: the showroom's
// stand and the driving scene build the same models from here. Visual only (no bodies or
// colliders); +Z is forward, the ground is at y = 0, the tractor's hitch is at its rear.
#pragma once

#include "engine/core/GameObject.h"

namespace vehicle_models {

constexpr int kTractorCount = 6;
constexpr int kTrailerCount = 3;

// Tractor `index` (0-based catalog order) as an object named "Tractor<index+1>" under `parent`,
// or null for an index outside the catalog.
hh::GameObject* BuildTractorModel(int index, hh::GameObject* parent = nullptr);
// Trailer `index` as "Trailer<index+1>": a flatbed, a high-sided tipper, a tanker.
hh::GameObject* BuildTrailerModel(int index, hh::GameObject* parent = nullptr);

// Where a tractor's hitch pin and a trailer's drawbar eye sit in their own frames.
hh::Vec3 TractorHitchPoint(int index);
hh::Vec3 TrailerDrawbarPoint(int index);

} // namespace vehicle_models
