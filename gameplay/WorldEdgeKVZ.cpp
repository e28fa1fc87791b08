// SPDX-License-Identifier: GPL-3.0-or-later
// The edge of the world: the tractor's position checked against the playable ground each step.
#include "gameplay/WorldEdgeKVZ.h"

#include "engine/core/GameObject.h"
#include "gameplay/GameEvents.h"
#include "gameplay/PlayUIKVZ.h"

#include <algorithm>
#include <cmath>

bool WorldEdgeKVZ::IsOutside(hh::Vec3 p) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return true;
    if (p.x < Min.x || p.x > Max.x || p.z < Min.y || p.z > Max.y)
        return true;
    const float ground = GroundHeight ? GroundHeight(p.x, p.z) : 0.0f;
    return p.y < ground - FallDepth;
}

void WorldEdgeKVZ::Awake() {
    GameEvents::Listen<LevelEnded>(*this, [this](const LevelEnded&) { levelEnded_ = true; });
}

void WorldEdgeKVZ::FixedUpdate() {
    if (levelEnded_)
        return;
    const hh::Vec3 at = GetTransform().Position();
    if (!IsOutside(at))
        return;
    if (PlayUIKVZ* hud = PlayUIKVZ::Instance.Get()) {
        hud->StopRoutine("TimeStart");
        // Where it left the ground, held to the playable area so the marker can be seen.
        const hh::Vec3 spot(std::clamp(std::isfinite(at.x) ? at.x : 0.0f, Min.x, Max.x),
                            std::isfinite(at.y) ? at.y : 0.0f,
                            std::clamp(std::isfinite(at.z) ? at.z : 0.0f, Min.y, Max.y));
        const float ground = GroundHeight ? GroundHeight(spot.x, spot.z) : 0.0f;
        hud->LevelFail(FailReason::Edge, hh::Vec3(spot.x, std::max(spot.y, ground), spot.z));
    }
}
