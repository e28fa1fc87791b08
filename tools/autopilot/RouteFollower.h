// SPDX-License-Identifier: GPL-3.0-or-later
// Pure pursuit along a level's route: from the tractor's pose and speed, where to steer and how
// fast to go, slowing for bends and coming to rest at the route's end. No game types here, so
// the same driver runs on the real vehicle and on a kinematic model in tests.
#pragma once

#include "engine/core/Math.h"

#include <vector>

struct FollowerSettings {
    float Wheelbase = 2.6f;        // m, front to rear axle
    float MaxSteerDegrees = 35.0f; // full lock
    float CruiseKmh = 14.0f;
    float MinLookahead = 4.0f;   // m
    float LookaheadPerMs = 1.2f; // extra lookahead per m/s of speed
    float MaxLookahead = 10.0f;  // m
    float LateralAccel = 1.2f;   // m/s^2 allowed in bends
    float Deceleration = 1.0f;   // m/s^2 planned when stopping at the end
    float MinBendKmh = 5.0f;     // never planned slower than this before the end
    float StopDistance = 0.6f;   // m before the end at which the target speed is zero
};

struct FollowerCommand {
    float Steer = 0.0f;       // -1 full left .. 1 full right
    float TargetSpeed = 0.0f; // m/s, 0 at the end
    bool Finished = false;    // the route's end is reached
};

class RouteFollower {
public:
    RouteFollower(std::vector<hh::Vec2> route, FollowerSettings settings = {});

    // `position` is the tractor's rear axle on the ground plane, `heading` its forward direction.
    FollowerCommand Update(hh::Vec2 position, hh::Vec2 heading, float speed);

    float Progress() const { return progress_; } // m along the route
    float Length() const { return cumulative_.back(); }
    float Remaining() const { return Length() - progress_; }
    hh::Vec2 PointAt(float distance) const;
    // Curvature (1/m) of the route over the stretch from `from` to `to` metres along it.
    float MaxCurvature(float from, float to) const;

private:
    std::vector<hh::Vec2> route_;
    std::vector<float> cumulative_;
    std::vector<float> curvature_; // at every inner vertex, 0 at the ends
    FollowerSettings settings_;
    size_t segment_ = 0;
    float progress_ = 0.0f;
};
