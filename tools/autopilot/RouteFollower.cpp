// SPDX-License-Identifier: GPL-3.0-or-later
// Pure pursuit: aim the rear axle along an arc through a point one lookahead ahead on the route;
// the arc's curvature 2 sin(alpha) / lookahead gives the steering angle. Progress only moves
// forward along the route, so a route that doubles back near itself is never short-cut.
#include "tools/autopilot/RouteFollower.h"

#include <algorithm>
#include <cmath>

namespace {

float Cross(hh::Vec2 a, hh::Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

} // namespace

RouteFollower::RouteFollower(std::vector<hh::Vec2> route, FollowerSettings settings)
    : settings_(settings) {
    // Drop repeated points: they have no direction.
    for (const hh::Vec2& p : route) {
        if (route_.empty() || glm::distance(route_.back(), p) > 1e-3f)
            route_.push_back(p);
    }
    if (route_.size() < 2)
        route_.push_back(route_.empty() ? hh::Vec2(0.0f) : route_.back() + hh::Vec2(0, 1e-3f));
    cumulative_.assign(route_.size(), 0.0f);
    for (size_t i = 1; i < route_.size(); ++i)
        cumulative_[i] = cumulative_[i - 1] + glm::distance(route_[i - 1], route_[i]);
    curvature_.assign(route_.size(), 0.0f);
    // Turning angle over the distance between neighbouring vertices' midpoints.
    for (size_t i = 1; i + 1 < route_.size(); ++i) {
        const hh::Vec2 a = glm::normalize(route_[i] - route_[i - 1]);
        const hh::Vec2 b = glm::normalize(route_[i + 1] - route_[i]);
        const float turn = std::atan2(std::fabs(Cross(a, b)), glm::dot(a, b));
        const float span = 0.5f * (cumulative_[i + 1] - cumulative_[i - 1]);
        curvature_[i] = span > 0.0f ? turn / span : 0.0f;
    }
}

hh::Vec2 RouteFollower::PointAt(float distance) const {
    distance = hh::Clamp(distance, 0.0f, Length());
    const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), distance);
    const size_t i = std::min<size_t>(std::max<std::ptrdiff_t>(it - cumulative_.begin(), 1) - 1,
                                      route_.size() - 2);
    const float len = cumulative_[i + 1] - cumulative_[i];
    const float t = len > 0.0f ? (distance - cumulative_[i]) / len : 0.0f;
    return glm::mix(route_[i], route_[i + 1], hh::Clamp(t, 0.0f, 1.0f));
}

float RouteFollower::MaxCurvature(float from, float to) const {
    float best = 0.0f;
    for (size_t i = 0; i < route_.size(); ++i) {
        if (cumulative_[i] >= from && cumulative_[i] <= to)
            best = std::max(best, curvature_[i]);
    }
    return best;
}

FollowerCommand RouteFollower::Update(hh::Vec2 position, hh::Vec2 heading, float speed) {
    // Advance along the route: the nearest point on this or the next few segments.
    float bestDistance = 1e30f;
    size_t bestSegment = segment_;
    float bestProgress = progress_;
    for (size_t i = segment_; i + 1 < route_.size() && i < segment_ + 8; ++i) {
        const hh::Vec2 a = route_[i], ab = route_[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        const float t =
            len2 > 0.0f ? hh::Clamp(glm::dot(position - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = glm::distance(position, a + ab * t);
        const float along = cumulative_[i] + t * std::sqrt(len2);
        if (d < bestDistance - 1e-4f && along >= progress_ - 1e-3f) {
            bestDistance = d;
            bestSegment = i;
            bestProgress = along;
        }
    }
    segment_ = bestSegment;
    progress_ = std::max(progress_, bestProgress);

    FollowerCommand command;
    const float remaining = Remaining();
    const float lookahead = hh::Clamp(settings_.MinLookahead + settings_.LookaheadPerMs * speed,
                                      settings_.MinLookahead, settings_.MaxLookahead);
    hh::Vec2 target = PointAt(progress_ + lookahead);
    // Near the end the aim point would collapse onto the axle: aim past the end instead, along
    // the last segment's direction, so the rig arrives straight.
    if (remaining < lookahead) {
        const hh::Vec2 last = glm::normalize(route_.back() - route_[route_.size() - 2]);
        target = route_.back() + last * (lookahead - remaining);
    }
    const hh::Vec2 toTarget = target - position;
    const float ld = std::max(glm::length(toTarget), 1e-3f);
    const hh::Vec2 forward = glm::normalize(heading);
    // The tractor's right on the ground plane is (forward.z, -forward.x), so this is positive
    // when the target lies to the right, as a positive steer is.
    const float sinAlpha = Cross(toTarget / ld, forward);
    const float steerAngle = std::atan(2.0f * settings_.Wheelbase * sinAlpha / ld);
    command.Steer = hh::Clamp(glm::degrees(steerAngle) / settings_.MaxSteerDegrees, -1.0f, 1.0f);

    // Speed: cruise, slower for the sharpest bend within the braking distance ahead, and a
    // planned stop at the end.
    float targetSpeed = settings_.CruiseKmh / 3.6f;
    const float brakeDistance =
        targetSpeed * targetSpeed / (2.0f * settings_.Deceleration) + lookahead;
    const float bend = MaxCurvature(progress_ - 2.0f, progress_ + brakeDistance);
    if (bend > 1e-4f)
        targetSpeed = std::min(targetSpeed, std::max(settings_.MinBendKmh / 3.6f,
                                                     std::sqrt(settings_.LateralAccel / bend)));
    const float toStop = std::max(0.0f, remaining - settings_.StopDistance);
    targetSpeed = std::min(targetSpeed, std::sqrt(2.0f * settings_.Deceleration * toStop));
    command.TargetSpeed = targetSpeed;
    command.Finished = remaining <= settings_.StopDistance;
    return command;
}
