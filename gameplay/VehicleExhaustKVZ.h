// SPDX-License-Identifier: GPL-3.0-or-later
// Exhaust smoke of a tractor: the emitters run only while the engine runs, thicker under throttle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/vehicle/VehicleController.h"

#include <vector>

class VehicleExhaustKVZ : public hh::Component {
public:
    // Throttle at or above which the emitters get MaximumParticles; below, MinimumParticles.
    static constexpr float kThrottleThreshold = 0.35f;

    std::vector<hh::Ref<hh::ParticleSystem>> SmokeParticle;
    int MinimumParticles = 0;
    int MaximumParticles = 0;

    void Awake() override;
    // After the frame's updates, so an engine stopped this frame stops the smoke this frame.
    void LateUpdate() override;
    void Smoke();

private:
    hh::Ref<hh::VehicleController> carController_;
};
