// SPDX-License-Identifier: GPL-3.0-or-later
// How carefully a run is driven, for its stars: how the rig stands in its bay as the count
// completes, and the knocks its trailer and load take on the way (a hurdle brushed by the
// trailer, a jolt past what a careful driver gives them).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "state/LevelStars.h"

// The worse of tractor and trailer against the bay: sideways off its centre line, and turned
// off its axis (either way along it: a rig reversed in is as straight as one driven in).
// `trailer` may be null (nothing coupled); `speedKmh` is the rig's speed, either way.
ParkingFit MeasureParking(const hh::Transform& bay, const hh::Transform& tractor,
                          const hh::Transform* trailer, float speedKmh);

// On the trailer and on each load: the knock the body takes each step (its change of speed,
// averaged over KnockTime so that rolling over a small bump is no knock), told to the HUD, and
// on the trailer a hurdle it brushes.
class KnockMeterKVZ : public hh::Component {
public:
    float KnockTime = 0.12f; // seconds
    bool WatchHurdles = false;

    void OnEnable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const hh::Collision& collision) override;
    void Describe(hh::StateList& out) const override;

    float KnockG() const { return knock_; }

private:
    bool primed_ = false;
    hh::Vec3 lastVelocity_{0.0f};
    float knock_ = 0.0f, peak_ = 0.0f;
};
