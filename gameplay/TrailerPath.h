// SPDX-License-Identifier: GPL-3.0-or-later
// Where a coupled trailer goes when the rig reverses with the steering held: a kinematic model
// of the tractor (rear axle, wheelbase, tow point behind the axle) pulling or pushing a trailer
// whose axle follows the tow point at a fixed drawbar length, on the ground plane.
#pragma once

#include "engine/core/Math.h"

#include <vector>

// The rig's measures on the ground plane, metres.
struct RigGeometry {
    float Wheelbase = 2.35f;         // rear axle to front axle
    float HitchBehindAxle = 0.85f;   // rear axle to the tow point, backwards
    float TrailerLength = 3.75f;     // the trailer's eye to its axle
    float MaxSteerDegrees = 35.0f;   // the front wheels' lock
    float JointLimitDegrees = 80.0f; // where the towbar stops the trailer's yaw
};

// The rig's pose on the ground plane (x, z of the world): the tractor's rear axle and forward
// direction, and the trailer's axle.
struct RigPose {
    hh::Vec2 RearAxle{0.0f};
    hh::Vec2 Forward{0.0f, 1.0f}; // unit
    hh::Vec2 TrailerAxle{0.0f, -4.6f};
};

// One predicted point: the trailer's axle and the hitch angle there (degrees, signed).
struct PathPoint {
    hh::Vec2 TrailerAxle{0.0f};
    float HitchAngleDegrees = 0.0f;
};

// The signed angle in degrees between the tractor's forward direction and the trailer's
// (axle to eye); positive when the trailer swings to the tractor's right.
float HitchAngleDegrees(const RigPose& pose, const RigGeometry& rig);

// Moves the rig `distance` metres along the tractor's forward direction (negative backwards)
// with the front wheels at `steerDegrees` (positive to the right), in steps of at most `step`.
RigPose AdvanceRig(RigPose pose, const RigGeometry& rig, float steerDegrees, float distance,
                   float step = 0.05f);

// The trailer's axle every `spacing` metres of the tractor's travel, backwards over `distance`
// metres, first point one spacing back.
std::vector<PathPoint> PredictReversePath(const RigPose& pose, const RigGeometry& rig,
                                          float steerDegrees, float distance, float spacing);

// The hitch angle past which even full lock the other way no longer straightens the trailer
// while reversing (the rig jack-knifes), never beyond the towbar's own stop.
float JackKnifeDegrees(const RigGeometry& rig);

// How close a predicted path comes to a jack-knife.
enum class PathWarning { Clear, Near, Past };

// How the marks of a state are laid: one row of long marks, short dashes, or crosses.
enum class PathPattern { Solid, Dashes, Crosses };
struct PathLook {
    hh::Vec4 Color;
    PathPattern Pattern = PathPattern::Solid;
};
// The look of each state. The colour-safe look tells the states apart by their pattern as well,
// in colours that stay apart for the colour-blind (blue, yellow, magenta-red); the usual one is
// green, amber and red in one solid row.
PathLook LookFor(PathWarning warning, bool colourSafe);
// Near within kNearJackKnifeDegrees of the jack-knife angle anywhere on the path (or now), Past
// at or beyond it.
inline constexpr float kNearJackKnifeDegrees = 20.0f;
PathWarning WarningFor(float currentAngle, const std::vector<PathPoint>& path,
                       const RigGeometry& rig);
