// SPDX-License-Identifier: GPL-3.0-or-later
// The three trailers (a wooden dropside, a flatbed with a headboard rack, a steel tipper) and the
// three cargo loads as a player knows them: round hay bales, a stack of logs, oil drums. Looks
// only; the trailer rig and each load's collider are the driving scene's.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "state/MachineTable.h"

#include <array>

namespace art {

constexpr int kTrailerDesigns = kTrailerCount; // names and weights: the machine table
constexpr int kCargoKinds = 3;

// Rig frame of the trailer: the bed's middle at the origin, +Z towards the hitch eye.
constexpr float kTrailerGroundY = -0.88f;
constexpr float kTrailerBedTop = 0.15f;
constexpr float kTrailerAxleZ = -0.3f, kTrailerTrack = 1.1f, kTrailerWheelRadius = 0.5f;
constexpr float kHitchEyeY = -0.35f, kHitchEyeZ = 3.45f;

struct TrailerArt {
    hh::GameObject* Looks = nullptr;
    std::array<hh::GameObject*, 2> Wheels{}; // left, right; turn about X
};
TrailerArt BuildTrailerArt(int index, hh::GameObject* parent);

// The cargo names in the order of the cargo buttons.
const std::array<const char*, kCargoKinds>& CargoNames();
// The look of cargo `kind` under `parent` (the load's object, whose origin sits `aboveBed` over
// the bed's top), filling a footprint of about 1.7 m by 3 m.
hh::GameObject* BuildCargoArt(int kind, hh::GameObject* parent, float aboveBed);

} // namespace art
