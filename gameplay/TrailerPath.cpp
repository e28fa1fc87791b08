// SPDX-License-Identifier: GPL-3.0-or-later
// The kinematic trailer model: the tractor rolls without side slip about its rear axle, and the
// trailer's axle follows the tow point as a tractrix, a drawbar's length behind it.
#include "gameplay/TrailerPath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegrees = 57.29578f;

// The tractor's right on the ground plane, for a forward direction (x, z): +Z forward and +X
// right, as the vehicle rigs are built.
hh::Vec2 RightOf(hh::Vec2 forward) {
    return {forward.y, -forward.x};
}

float Cross(hh::Vec2 a, hh::Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

} // namespace

float HitchAngleDegrees(const RigPose& pose, const RigGeometry& rig) {
    const hh::Vec2 hitch = pose.RearAxle - pose.Forward * rig.HitchBehindAxle;
    const hh::Vec2 towbar = hitch - pose.TrailerAxle;
    if (glm::length(towbar) < 1e-4f)
        return 0.0f;
    const hh::Vec2 trailer = glm::normalize(towbar);
    // Positive when the trailer's forward lies to the tractor's left, so its body swings right.
    const float sine = Cross(trailer, pose.Forward);
    const float cosine = glm::dot(trailer, pose.Forward);
    return std::atan2(sine, cosine) * kDegrees;
}

RigPose AdvanceRig(RigPose pose, const RigGeometry& rig, float steerDegrees, float distance,
                   float step) {
    const float curvature = std::tan(steerDegrees / kDegrees) / std::max(rig.Wheelbase, 0.1f);
    const int steps = std::max(1, static_cast<int>(std::ceil(std::abs(distance) / step)));
    const float ds = distance / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        // Rotate the heading about the rear axle's midpoint of the step: a turn to the right
        // going forward turns the forward direction towards the right.
        const float turn = ds * curvature;
        const hh::Vec2 right = RightOf(pose.Forward);
        const hh::Vec2 mid =
            glm::normalize(pose.Forward * std::cos(turn * 0.5f) + right * std::sin(turn * 0.5f));
        pose.RearAxle += mid * ds;
        pose.Forward = glm::normalize(pose.Forward * std::cos(turn) + right * std::sin(turn));
        const hh::Vec2 hitch = pose.RearAxle - pose.Forward * rig.HitchBehindAxle;
        const hh::Vec2 towbar = hitch - pose.TrailerAxle;
        if (glm::length(towbar) > 1e-5f)
            pose.TrailerAxle = hitch - glm::normalize(towbar) * rig.TrailerLength;
    }
    return pose;
}

std::vector<PathPoint> PredictReversePath(const RigPose& pose, const RigGeometry& rig,
                                          float steerDegrees, float distance, float spacing) {
    std::vector<PathPoint> points;
    if (spacing <= 0.0f || distance <= 0.0f)
        return points;
    RigPose p = pose;
    const int count = static_cast<int>(std::floor(distance / spacing + 1e-4f));
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        p = AdvanceRig(p, rig, steerDegrees, -spacing);
        points.push_back({p.TrailerAxle, HitchAngleDegrees(p, rig)});
    }
    return points;
}

float JackKnifeDegrees(const RigGeometry& rig) {
    // Reversing with full lock against the swing, the angle holds still where the trailer's and
    // the tractor's turning rates match: sin(g) - a k cos(g) = d k with k the lock's curvature.
    // Past that angle it grows whatever the driver does.
    const float k = std::tan(rig.MaxSteerDegrees / kDegrees) / std::max(rig.Wheelbase, 0.1f);
    const float a = rig.HitchBehindAxle, d = rig.TrailerLength;
    const float ratio = d * k / std::sqrt(1.0f + a * a * k * k);
    float angle = rig.JointLimitDegrees;
    if (ratio < 1.0f)
        angle = (std::atan(a * k) + std::asin(ratio)) * kDegrees;
    return std::min(angle, rig.JointLimitDegrees);
}

PathWarning WarningFor(float currentAngle, const std::vector<PathPoint>& path,
                       const RigGeometry& rig) {
    float worst = std::abs(currentAngle);
    for (const PathPoint& p : path)
        worst = std::max(worst, std::abs(p.HitchAngleDegrees));
    const float limit = JackKnifeDegrees(rig);
    if (worst >= limit)
        return PathWarning::Past;
    if (worst >= limit - kNearJackKnifeDegrees)
        return PathWarning::Near;
    return PathWarning::Clear;
}

PathLook LookFor(PathWarning warning, bool colourSafe) {
    if (!colourSafe) {
        switch (warning) {
        case PathWarning::Clear:
            return {{0.2f, 0.9f, 0.3f, 1.0f}, PathPattern::Solid};
        case PathWarning::Near:
            return {{1.0f, 0.65f, 0.05f, 1.0f}, PathPattern::Solid};
        case PathWarning::Past:
            break;
        }
        return {{0.95f, 0.12f, 0.1f, 1.0f}, PathPattern::Solid};
    }
    switch (warning) {
    case PathWarning::Clear:
        return {{0.1f, 0.45f, 1.0f, 1.0f}, PathPattern::Solid};
    case PathWarning::Near:
        return {{1.0f, 0.9f, 0.1f, 1.0f}, PathPattern::Dashes};
    case PathWarning::Past:
        break;
    }
    return {{0.85f, 0.05f, 0.35f, 1.0f}, PathPattern::Crosses};
}
