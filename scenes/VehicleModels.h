// The look of the six tractors and three trailers, built from meshes in code, so the showroom's
// stand shows the very models the driving scene drives. Visual only (no bodies or colliders);
// +Z is forward, the ground is at y = 0.
#pragma once

#include "engine/core/GameObject.h"

namespace vehicle_models {

constexpr int kTractorCount = 6;
constexpr int kTrailerCount = 3;

// Tractor `index` (catalog order, the proportions of the driving scene's tractors) as an object
// named "Tractor<index+1>" under `parent`; null for an index outside the catalog.
hh::GameObject* BuildTractorModel(int index, hh::GameObject* parent = nullptr);
// Trailer `index` as "Trailer<index+1>", with a load of hay bales on its bed.
hh::GameObject* BuildTrailerModel(int index, hh::GameObject* parent = nullptr);

// The meshes of one tractor or trailer under an existing object (the driving scene's vehicles
// add their bodies and controls around them).
void AddTractorMeshes(int index, hh::GameObject& root);
void AddTrailerMeshes(int index, hh::GameObject& root);

} // namespace vehicle_models
