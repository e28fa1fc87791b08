// SPDX-License-Identifier: GPL-3.0-or-later
// Footprint maths on the ground plane. Distances are exact for segments against rotated boxes:
// a segment misses a convex box by the smallest of its endpoint distances and the box corners'
// distances to the segment, unless it crosses the box.
#include "scenes/levels/LevelGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The projection of p onto the line is clamped to the segment, so a point past an end measures to
// that end: a (0, 0), b (10, 0), p (13, 4) gives t = 1.3, clamped to 1, and a distance of 5. A
// zero-length segment takes t = 0 and measures to a, which avoids dividing by zero.
float PointSegmentDistance(hh::Vec2 p, hh::Vec2 a, hh::Vec2 b) {
    const hh::Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? hh::Clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Whether segment a-b meets the axis-aligned box |x| <= h.x, |y| <= h.y (slab test).
bool SegmentMeetsBox(hh::Vec2 a, hh::Vec2 b, hh::Vec2 h) {
    // t0..t1 is the stretch of the segment still inside every slab tried so far. With h (1, 1), a
    // (-3, 0) and b (3, 0), the x slab narrows it to 1/3..2/3.
    float t0 = 0.0f, t1 = 1.0f;
    const hh::Vec2 d = b - a;
    for (int axis = 0; axis < 2; ++axis) {
        // Parallel to this slab there is nothing to divide by: the segment lies between the two
        // faces for its whole length or misses the box.
        if (std::fabs(d[axis]) < 1e-9f) {
            if (std::fabs(a[axis]) > h[axis])
                return false;
            continue;
        }
        float ta = (-h[axis] - a[axis]) / d[axis], tb = (h[axis] - a[axis]) / d[axis];
        // A segment running towards the negative side meets the far face first, so the two are put
        // in entry, exit order.
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        // Strictly greater, so a segment that only touches an edge or corner still meets the box.
        if (t0 > t1)
            return false;
    }
    return true;
}

} // namespace

Footprint FootprintOf(const LevelBox& box) {
    return FootprintOf({box.Center.X, box.Center.Z}, {box.Size.x, box.Size.z}, box.YawDegrees);
}

Footprint FootprintOf(hh::Vec2 center, hh::Vec2 size, float yawDegrees) {
    return {center, size * 0.5f, yawDegrees};
}

hh::Vec2 ToFootprintLocal(const Footprint& f, hh::Vec2 p) {
    // World (x, z) of the box's right axis is (cos, -sin), of its forward axis (sin, cos).
    const float r = glm::radians(f.YawDegrees);
    // Both results are dot products with the box's axes. At yaw 90 the forward axis is world +x,
    // so a point 5 to the +x side of the centre becomes local (0, 5).
    const hh::Vec2 d = p - f.Center;
    return {d.x * std::cos(r) - d.y * std::sin(r), d.x * std::sin(r) + d.y * std::cos(r)};
}

// A positive margin shrinks the box on every side, a negative one grows it. A margin above a half
// extent leaves no point inside.
bool Contains(const Footprint& f, hh::Vec2 p, float margin) {
    const hh::Vec2 l = ToFootprintLocal(f, p);
    return std::fabs(l.x) <= f.HalfSize.x - margin && std::fabs(l.y) <= f.HalfSize.y - margin;
}

float Distance(const Footprint& f, hh::Vec2 p) {
    const hh::Vec2 l = ToFootprintLocal(f, p);
    // Within the box's span an axis adds nothing, so inside points give 0. Half size (2, 1) and
    // local (5, 5) leave (3, 4), a distance of 5.
    const hh::Vec2 outside = glm::max(glm::abs(l) - f.HalfSize, hh::Vec2(0.0f));
    return glm::length(outside);
}

float Distance(const Footprint& f, hh::Vec2 a, hh::Vec2 b) {
    const hh::Vec2 la = ToFootprintLocal(f, a), lb = ToFootprintLocal(f, b);
    if (SegmentMeetsBox(la, lb, f.HalfSize))
        return 0.0f;
    // The endpoint overload takes world points, while the corners below are measured against the
    // local la and lb. The results compare because turning and shifting keep lengths.
    float best = std::min(Distance(f, a), Distance(f, b));
    const hh::Vec2 h = f.HalfSize;
    for (hh::Vec2 corner :
         {hh::Vec2{h.x, h.y}, hh::Vec2{-h.x, h.y}, hh::Vec2{h.x, -h.y}, hh::Vec2{-h.x, -h.y}})
        best = std::min(best, PointSegmentDistance(corner, la, lb));
    return best;
}

// A single point counts as a route of no length; an empty polyline returns 1e30, so it reads as
// far from everything.
float Distance(const Footprint& f, const std::vector<hh::Vec2>& polyline) {
    if (polyline.size() == 1)
        return Distance(f, polyline[0]);
    float best = 1e30f;
    for (size_t i = 0; i + 1 < polyline.size(); ++i)
        best = std::min(best, Distance(f, polyline[i], polyline[i + 1]));
    return best;
}

bool Overlaps(const Footprint& a, const Footprint& b, float margin) {
    auto axes = [](const Footprint& f) {
        const float r = glm::radians(f.YawDegrees);
        return std::array<hh::Vec2, 2>{hh::Vec2{std::cos(r), -std::sin(r)},
                                       hh::Vec2{std::sin(r), std::cos(r)}};
    };
    const auto ax = axes(a), bx = axes(b);
    const hh::Vec2 d = b.Center - a.Center;
    for (const auto& set : {ax, bx}) {
        for (const hh::Vec2& axis : set) {
            // Half the length of each box's shadow on the axis. A 2 by 2 box turned 45 degrees to
            // it reaches 0.707 + 0.707 = 1.414. One axis with a gap wider than the margin settles
            // that the boxes are apart.
            const float ra = a.HalfSize.x * std::fabs(glm::dot(ax[0], axis)) +
                             a.HalfSize.y * std::fabs(glm::dot(ax[1], axis));
            const float rb = b.HalfSize.x * std::fabs(glm::dot(bx[0], axis)) +
                             b.HalfSize.y * std::fabs(glm::dot(bx[1], axis));
            if (std::fabs(glm::dot(d, axis)) > ra + rb + margin)
                return false;
        }
    }
    return true;
}

// Touching counts, and so does a segment wholly inside. Fewer than two points make no segment and
// give false, even where Distance for the one point would be 0.
bool Crosses(const Footprint& f, const std::vector<hh::Vec2>& polyline) {
    for (size_t i = 0; i + 1 < polyline.size(); ++i) {
        if (SegmentMeetsBox(ToFootprintLocal(f, polyline[i]), ToFootprintLocal(f, polyline[i + 1]),
                            f.HalfSize))
            return true;
    }
    return false;
}

std::vector<hh::Vec2> GroundPoints(const std::vector<LevelPoint>& points) {
    std::vector<hh::Vec2> out;
    out.reserve(points.size());
    for (const LevelPoint& p : points)
        out.push_back(Ground(p));
    return out;
}

// Sums the given segments only: a loop's closing stretch counts only if the first point is
// repeated at the end.
float PolylineLength(const std::vector<hh::Vec2>& polyline) {
    float length = 0.0f;
    for (size_t i = 0; i + 1 < polyline.size(); ++i)
        length += glm::distance(polyline[i], polyline[i + 1]);
    return length;
}
