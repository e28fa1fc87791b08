// SPDX-License-Identifier: GPL-3.0-or-later
// The looks of the six tractors and three trailers, built from meshes in code: the driving
// scene puts them over its physics rigs and the showroom's stand shows the very same models.
// Visual only (no bodies or colliders); +Z is forward. The designs live in scenes/art.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "state/MachineTable.h"

#include <array>

namespace vehicle_models {

using ::kTractorCount;
using ::kTrailerCount;

// The name a player sees for tractor or trailer `index` (catalog order); empty outside it.
const char* TractorDisplayName(int index);
const char* TrailerDisplayName(int index);

// The "Looks" object of tractor or trailer `index` (catalog order) under `parent`, placed about
// the rig's origin (the driving scene's body centre); null for an index outside the catalog.
hh::GameObject* BuildTractorLooks(int index, hh::GameObject* parent);
hh::GameObject* BuildTrailerLooks(int index, hh::GameObject* parent);

// How far below the rig's origin the wheels touch the ground.
constexpr float kTractorGroundDepth = 0.95f;
constexpr float kTrailerGroundDepth = 0.88f;

// A stand-alone model named "Tractor<index+1>" / "Trailer<index+1>" under `parent`, standing on
// its wheels at the parent's origin: the showroom's models.
hh::GameObject* BuildTractorModel(int index, hh::GameObject* parent = nullptr);
hh::GameObject* BuildTrailerModel(int index, hh::GameObject* parent = nullptr);

} // namespace vehicle_models
