// SPDX-License-Identifier: GPL-3.0-or-later
// The edge of the world, on the tractor: leaving the playable ground, or sinking below it (off a
// cliff, through the terrain), fails the level at once, so that nothing falls for ever.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>

class WorldEdgeKVZ : public hh::Component {
public:
    // The playable ground on x and z, from the scene's environment.
    hh::Vec2 Min{-1.0e6f}, Max{1.0e6f};
    // Ground height at (x, z); without it the ground is flat at 0.
    std::function<float(float, float)> GroundHeight;
    // Metres below the ground at which the tractor has fallen through it.
    float FallDepth = 5.0f;

    // True when `position` is off the playable ground or under it.
    bool IsOutside(hh::Vec3 position) const;
    void Awake() override;
    void FixedUpdate() override;

private:
    bool levelEnded_ = false;
};
