// SPDX-License-Identifier: GPL-3.0-or-later
// The six tractors as machines of their own: a compact utility tractor, a vintage open-seater, a
// row-crop tractor, a modern glass-cab tractor, a high-horsepower tractor on duals and an
// articulated four-wheel-drive giant. Looks only: the physics rig is shared, and only its wheel
// sizes follow the design (the machine table's TractorLook).
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "state/MachineTable.h"

#include <array>

namespace art {

constexpr int kTractorDesigns = kTractorCount;

// A design's wheels and showroom name are the machine table's; its body and paint are drawn here.
using TractorDesign = TractorLook;
// Catalog order; the caller keeps `index` inside it.
inline const TractorDesign& TractorDesignOf(int index) {
    return kTractorTable[static_cast<size_t>(index)].Look;
}

// Wheel centres in the rig's frame (+Z forward, the ground kGroundY below the origin): the rig's
// track and wheelbase with the design's radii, so every tyre stands on the ground.
constexpr float kGroundY = -0.95f;
constexpr float kRearAxleZ = -0.9f, kFrontAxleZ = 1.45f;
constexpr float kRearTrack = 0.98f, kFrontTrack = 0.85f;
hh::Vec3 RearWheelCentre(const TractorDesign& d, float side);
hh::Vec3 FrontWheelCentre(const TractorDesign& d, float side);

struct TractorArt {
    hh::GameObject* Looks = nullptr;
    // Rear left, rear right, front left, front right: each turns about its own X axis and the
    // front pair steers about Y, so the driving scene can hand them to the wheel colliders.
    std::array<hh::GameObject*, 4> Wheels{};
    // The front axle beam, pivoting about Z at the axle's middle.
    hh::GameObject* FrontAxle = nullptr;
    hh::Vec3 HeadlightLeft{0.0f}; // the right one mirrors it in x
    hh::Vec3 BeaconLeft{0.0f};
    hh::Vec3 ExhaustTop{0.0f}; // the top of the exhaust stack, where the smoke leaves
    hh::Vec3 DriverEye{0.0f};  // the seated driver's eyes, clear of the stack
};

// The "Looks" object of design `index` (0..kTractorDesigns-1) under `parent`, placed about the
// rig's origin.
TractorArt BuildTractorArt(int index, hh::GameObject* parent);

} // namespace art
