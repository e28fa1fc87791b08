// SPDX-License-Identifier: GPL-3.0-or-later
// Exhaust smoke: follows the engine's running state and the throttle, switching the particle
// cap at the threshold with no blending in between.
#include "gameplay/VehicleExhaustKVZ.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void VehicleExhaustKVZ::Awake() {
    carController_ = Owner().GetComponent<hh::VehicleController>();
    if (!carController_)
        hh::Log::Warning("VehicleExhaustKVZ '" + Owner().Name +
                         "' has no VehicleController; its smoke stays off");
}

void VehicleExhaustKVZ::LateUpdate() {
    if (carController_ && carController_->IsEngineRunning()) {
        Smoke();
        return;
    }
    for (const auto& ref : SmokeParticle) {
        if (hh::ParticleSystem* ps = ref.Get(); ps && ps->IsPlaying())
            ps->Stop();
    }
}

void VehicleExhaustKVZ::Smoke() {
    const float throttle = carController_ ? carController_->ThrottleInput() : 0.0f;
    const int cap = throttle >= kThrottleThreshold ? MaximumParticles : MinimumParticles;
    for (const auto& ref : SmokeParticle) {
        hh::ParticleSystem* ps = ref.Get(); // emitters destroyed with their objects are skipped
        if (!ps)
            continue;
        if (!ps->IsPlaying())
            ps->Play();
        ps->MaxParticles = cap;
    }
}
