// SPDX-License-Identifier: GPL-3.0-or-later
// Every built level file: it loads, fits its environment, and can be driven: the route runs from
// the trailer into the parking volume, clear of everything that fails the level, at a grade the
// rig can climb, through every gate, and short enough for the countdown.
#include "scenes/levels/LevelData.h"
#include "scenes/levels/LevelEnvironment.h"
#include "scenes/levels/LevelGeometry.h"
#include "tools/levelcheck/LevelCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <string>

namespace {

struct LevelCase {
    LevelMode Mode;
    int Number;
};

std::string CaseName(const testing::TestParamInfo<LevelCase>& info) {
    return std::string(LevelModeName(info.param.Mode)) + std::to_string(info.param.Number);
}

std::vector<LevelCase> BuiltLevels() {
    std::vector<LevelCase> cases;
    for (LevelMode mode : kAllLevelModes) {
        for (int n : AvailableLevels(mode))
            cases.push_back({mode, n});
    }
    return cases;
}

// Half the rig's width plus room to steer: nothing that fails the level may come closer to the
// route's centreline. The lot is meant to be tight.
float Clearance(LevelMode mode) {
    return mode == LevelMode::Parking ? 2.0f : 3.5f;
}

// A careful player: 12 km/h on the route, and about 40 s for walking to the tractor, hitching
// and the cargo loading, all within 80 % of the countdown.
constexpr float kCarefulSpeed = 12.0f / 3.6f;
constexpr float kSetUpSeconds = 40.0f;
constexpr float kCountdownShare = 0.8f;

// Steepest grade the loaded rig is asked to climb, measured over 8 m so that the fine bumps of
// the rough ground do not count as slopes.
constexpr float kMaxGrade = 0.2f;

class LevelFileTest : public testing::TestWithParam<LevelCase> {
protected:
    void SetUp() override {
        LevelLoad load = LoadLevel(GetParam().Mode, GetParam().Number);
        ASSERT_TRUE(load) << load.Error;
        level = *load.Level;
        env = &SharedEnvironment(EnvironmentFor(level.Mode));
        route = GroundPoints(level.Route);
    }

    // Everything on the map that ends the level on contact, with a label for the message.
    std::vector<std::pair<std::string, Footprint>> Dangers() const {
        std::vector<std::pair<std::string, Footprint>> out;
        auto add = [&](const char* kind, const std::vector<LevelBox>& boxes) {
            for (size_t i = 0; i < boxes.size(); ++i)
                out.emplace_back(kind + std::to_string(i), FootprintOf(boxes[i]));
        };
        add("hurdle ", level.Hurdles);
        add("water ", level.Water);
        add("fail surface ", level.FailSurfaces);
        for (size_t i = 0; i < level.Landslides.size(); ++i) {
            for (const LevelPoint& stone : level.Landslides[i].Stones)
                out.emplace_back("stone of landslide " + std::to_string(i),
                                 FootprintOf(Ground(stone), {1.5f, 1.5f}, 0.0f));
        }
        return out;
    }

    LevelData level;
    const LevelEnvironment* env = nullptr;
    std::vector<hh::Vec2> route;
};

TEST_P(LevelFileTest, EverythingLiesInsideItsEnvironment) {
    constexpr float kMargin = 5.0f;
    std::vector<std::pair<std::string, hh::Vec2>> points = {
        {"tractor", Ground(level.Tractor.Position)},
        {"trailer", Ground(level.Trailer.Position)},
        {"driver", Ground(level.Driver.Position)},
        {"get-in zone", Ground(level.GetInZone.Center)},
        {"parking", Ground(level.Parking.Center)}};
    for (size_t i = 0; i < route.size(); ++i)
        points.emplace_back("route point " + std::to_string(i), route[i]);
    for (const auto& [name, f] : Dangers())
        points.emplace_back(name, f.Center);
    for (const LevelBox& gate : level.Gates)
        points.emplace_back("gate", Ground(gate.Center));
    for (const LevelTrafficLoop& loop : level.Traffic) {
        for (const LevelPoint& p : loop.Waypoints)
            points.emplace_back("traffic waypoint", Ground(p));
    }
    for (const auto& [name, p] : points)
        EXPECT_TRUE(env->Contains(p.x, p.y, kMargin)) << name << " at " << p.x << ", " << p.y;
}

TEST_P(LevelFileTest, TractorStartsAShortStraightReverseFromTheTrailer) {
    const hh::Vec2 trailer = Ground(level.Trailer.Position);
    const hh::Vec2 tractor = Ground(level.Tractor.Position);
    const hh::Vec3 forward = YawForward(level.Trailer.YawDegrees);
    const hh::Vec2 along{forward.x, forward.z};
    const hh::Vec2 offset = tractor - trailer;
    const float ahead = glm::dot(offset, along);
    const float sideways = glm::length(offset - along * ahead);
    EXPECT_NEAR(level.Tractor.YawDegrees, level.Trailer.YawDegrees, 1.0f);
    EXPECT_LT(sideways, 0.3f) << "the tractor must stand on the trailer's axis";
    // Hitch to hitch this leaves between about 4 and 6 m for every tractor and trailer.
    EXPECT_GE(ahead, 10.0f);
    EXPECT_LE(ahead, 12.0f);
}

TEST_P(LevelFileTest, RouteRunsFromTheTrailerIntoTheParkingVolume) {
    EXPECT_LT(glm::distance(route.front(), Ground(level.Trailer.Position)), 15.0f);
    EXPECT_TRUE(Contains(FootprintOf(level.Parking), route.back(), 0.5f))
        << "route ends at " << route.back().x << ", " << route.back().y;
    // The route is where the rig drives: no step so long that it could jump over something.
    for (size_t i = 0; i + 1 < route.size(); ++i)
        EXPECT_LE(glm::distance(route[i], route[i + 1]), 12.0f) << "route step " << i;
}

TEST_P(LevelFileTest, NothingThatEndsTheLevelLiesOnTheRoute) {
    // The rig also occupies the stretch from the trailer to the route's start.
    std::vector<hh::Vec2> path = {Ground(level.Trailer.Position)};
    path.insert(path.end(), route.begin(), route.end());
    for (const auto& [name, f] : Dangers()) {
        EXPECT_GE(Distance(f, path), Clearance(level.Mode)) << name;
        EXPECT_GE(Distance(f, Ground(level.Driver.Position), Ground(level.GetInZone.Center)), 1.0f)
            << name << " is in the driver's way";
    }
    const Footprint parking = FootprintOf(level.Parking);
    for (const auto& [name, f] : Dangers())
        EXPECT_GT(Distance(f, parking.Center), parking.HalfSize.x + 1.0f) << name;
}

TEST_P(LevelFileTest, RouteKeepsClearOfTheEnvironmentsSolids) {
    const float clearance = level.Mode == LevelMode::Parking ? 1.5f : Clearance(level.Mode);
    for (size_t i = 0; i < env->Solids.size(); ++i) {
        const EnvironmentSolid& s = env->Solids[i];
        const Footprint f =
            FootprintOf({s.Center.x, s.Center.z}, {s.Size.x, s.Size.z}, s.YawDegrees);
        EXPECT_GE(Distance(f, route), clearance)
            << "solid " << i << " at " << s.Center.x << ", " << s.Center.z;
    }
}

TEST_P(LevelFileTest, DriverWalksAShortWayToTheGetInZone) {
    const Footprint zone = FootprintOf(level.GetInZone);
    const hh::Vec2 driver = Ground(level.Driver.Position);
    EXPECT_FALSE(Contains(zone, driver)) << "the driver must walk into the zone";
    EXPECT_LT(glm::distance(driver, zone.Center), 20.0f);
    EXPECT_LT(glm::distance(zone.Center, Ground(level.Tractor.Position)), 5.0f);
}

TEST_P(LevelFileTest, RouteFitsTheCountdownAtACarefulSpeed) {
    const float seconds = PolylineLength(route) / kCarefulSpeed + kSetUpSeconds;
    const int countdown = CatalogCountdown(level.Mode, level.Number);
    ASSERT_GT(countdown, 0);
    EXPECT_LE(seconds, kCountdownShare * countdown) << "route " << PolylineLength(route) << " m";
}

TEST_P(LevelFileTest, RouteGradeIsClimbable) {
    constexpr float kBase = 8.0f;
    std::vector<hh::Vec2> samples;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const float len = glm::distance(route[i], route[i + 1]);
        for (float t = 0.0f; t < len; t += 1.0f)
            samples.push_back(glm::mix(route[i], route[i + 1], t / len));
    }
    samples.push_back(route.back());
    for (size_t i = 0; i + kBase < samples.size(); ++i) {
        const hh::Vec2 a = samples[i], b = samples[i + static_cast<size_t>(kBase)];
        const float run = glm::distance(a, b);
        if (run < 1.0f)
            continue;
        const float grade =
            std::fabs(env->GroundHeight(b.x, b.y) - env->GroundHeight(a.x, a.y)) / run;
        ASSERT_LE(grade, kMaxGrade) << "at " << a.x << ", " << a.y;
    }
}

TEST_P(LevelFileTest, EveryLandslideTriggerLiesOnTheRoute) {
    for (const LevelLandslide& slide : level.Landslides)
        EXPECT_TRUE(Crosses(FootprintOf(slide.Trigger), route))
            << "trigger at " << slide.Trigger.Center.X << ", " << slide.Trigger.Center.Z;
}

TEST_P(LevelFileTest, ModeSpecificContent) {
    switch (level.Mode) {
    case LevelMode::Hill:
        // Hill levels climb on the road network.
        for (const hh::Vec2& p : route)
            EXPECT_LE(env->DistanceToRoad(p.x, p.y), 3.0f)
                << "off the road at " << p.x << ", " << p.y;
        break;
    case LevelMode::City: {
        EXPECT_FALSE(level.Gates.empty());
        for (const LevelBox& gate : level.Gates)
            EXPECT_TRUE(Crosses(FootprintOf(gate), route))
                << "gate at " << gate.Center.X << ", " << gate.Center.Z << " is off the route";
        ASSERT_FALSE(level.Traffic.empty());
        for (const LevelTrafficLoop& loop : level.Traffic) {
            std::vector<hh::Vec2> closed = GroundPoints(loop.Waypoints);
            closed.push_back(closed.front());
            for (const EnvironmentSolid& s : env->Solids) {
                const Footprint f =
                    FootprintOf({s.Center.x, s.Center.z}, {s.Size.x, s.Size.z}, s.YawDegrees);
                EXPECT_GE(Distance(f, closed), 2.0f) << "traffic drives through a building";
            }
            // Traffic crosses the route at junctions but never drives along it.
            float shared = 0.0f;
            for (size_t i = 0; i + 1 < route.size(); ++i) {
                const hh::Vec2 mid = (route[i] + route[i + 1]) * 0.5f;
                if (Distance(FootprintOf(mid, {0.01f, 0.01f}, 0.0f), closed) < 6.0f)
                    shared += glm::distance(route[i], route[i + 1]);
            }
            EXPECT_LE(shared, 20.0f) << "traffic shares " << shared << " m of the route";
            EXPECT_GE(Distance(FootprintOf(level.Parking), closed), 6.0f)
                << "traffic drives through the parking point";
        }
        break;
    }
    default:
        EXPECT_TRUE(level.Gates.empty()) << "gates belong to the city";
        break;
    }
    if (level.Mode != LevelMode::City) {
        EXPECT_TRUE(level.Traffic.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltLevels, LevelFileTest, testing::ValuesIn(BuiltLevels()), CaseName);

// Share of route `a` (sampled every 3 m) that runs within 6 m of route `b`.
float SharedShare(const std::vector<hh::Vec2>& a, const std::vector<hh::Vec2>& b) {
    int near = 0, all = 0;
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        const float len = glm::distance(a[i], a[i + 1]);
        for (float t = 0.0f; t < len; t += 3.0f, ++all) {
            const hh::Vec2 p = glm::mix(a[i], a[i + 1], t / len);
            if (Distance(FootprintOf(p, {0.01f, 0.01f}, 0.0f), b) < 6.0f)
                ++near;
        }
    }
    return all ? static_cast<float>(near) / all : 1.0f;
}

// How far apart two routes are in shape alone, wherever they lie and whichever way they face:
// the difference of their lengths, and of their headings along the arc length.
struct ShapeDifference {
    float LengthShare; // |length a - length b| over the longer one
    float HeadingRms;  // degrees, for the closest of b's turned, mirrored and reversed forms
};

// Heading relative to the start, unwrapped, at `count` points evenly spread along the route.
// Relative headings do not change when the route is turned; a mirror flips their sign.
std::vector<float> RelativeHeadings(const std::vector<hh::Vec2>& route, int count) {
    std::vector<float> lengths, headings;
    for (size_t i = 0; i + 1 < route.size(); ++i) {
        const hh::Vec2 d = route[i + 1] - route[i];
        const float len = glm::length(d);
        if (len < 1e-3f)
            continue;
        float h = std::atan2(d.x, d.y);
        if (!headings.empty()) {
            const float turn = std::remainder(h - headings.back(), 2.0f * glm::pi<float>());
            h = headings.back() + turn;
        }
        lengths.push_back(len);
        headings.push_back(h);
    }
    std::vector<float> out;
    if (headings.empty())
        return out;
    const float total = std::accumulate(lengths.begin(), lengths.end(), 0.0f);
    size_t piece = 0;
    float start = 0.0f; // arc length where `piece` begins
    for (int k = 0; k < count; ++k) {
        const float s = (k + 0.5f) / count * total;
        while (piece + 1 < lengths.size() && start + lengths[piece] < s)
            start += lengths[piece++];
        out.push_back(headings[piece] - headings.front());
    }
    return out;
}

// RMS of the difference of two heading profiles once their mean offset is taken out, so that a
// slightly different first step does not count against the whole route.
float ProfileRms(const std::vector<float>& a, const std::vector<float>& b) {
    float mean = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        mean += a[i] - b[i];
    mean /= static_cast<float>(a.size());
    float sum = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (a[i] - b[i] - mean) * (a[i] - b[i] - mean);
    return std::sqrt(sum / static_cast<float>(a.size()));
}

ShapeDifference CompareShapes(const std::vector<hh::Vec2>& a, const std::vector<hh::Vec2>& b) {
    constexpr int kSamples = 128;
    const float la = PolylineLength(a), lb = PolylineLength(b);
    const std::vector<float> pa = RelativeHeadings(a, kSamples);
    const std::vector<float> pb = RelativeHeadings(b, kSamples);
    // b driven backwards: its headings run in the other order, measured from its end.
    std::vector<float> back(pb.rbegin(), pb.rend());
    for (float& h : back)
        h -= pb.back();
    float best = std::numeric_limits<float>::max();
    const std::vector<float>* forms[] = {&pb, &back};
    for (const std::vector<float>* form : forms) {
        std::vector<float> mirrored(*form);
        for (float& h : mirrored)
            h = -h;
        best = std::min({best, ProfileRms(pa, *form), ProfileRms(pa, mirrored)});
    }
    return {std::abs(la - lb) / std::max(la, lb), glm::degrees(best)};
}

// Two routes within these bounds are one layout turned, mirrored or reversed, perhaps trimmed
// a little at an end.
constexpr float kSameLengthShare = 0.05f;
constexpr float kSameHeadingRms = 5.0f;

bool SameShape(const ShapeDifference& d) {
    return d.LengthShare < kSameLengthShare && d.HeadingRms < kSameHeadingRms;
}

struct ShapeCase {
    const char* Name;
    std::vector<hh::Vec2> Other; // compared with kShapeBase
    bool Same;
};

// A corner list rounded into short steps, as the level files write a route.
std::vector<hh::Vec2> Steps(const std::vector<hh::Vec2>& corners) {
    std::vector<hh::Vec2> out{corners.front()};
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const int pieces =
            static_cast<int>(std::ceil(glm::distance(corners[i], corners[i + 1]) / 5));
        for (int k = 1; k <= pieces; ++k)
            out.push_back(glm::mix(corners[i], corners[i + 1], static_cast<float>(k) / pieces));
    }
    return out;
}

// An L with a dog-leg: 60 m north, 40 m east, 30 m north-east.
const std::vector<hh::Vec2> kShapeBase = Steps({{0, 0}, {0, 60}, {40, 60}, {61.2f, 81.2f}});

std::vector<hh::Vec2> Moved(std::vector<hh::Vec2> route, float degrees, bool mirror, bool reverse,
                            hh::Vec2 shift) {
    const float c = std::cos(glm::radians(degrees)), s = std::sin(glm::radians(degrees));
    for (hh::Vec2& p : route) {
        const hh::Vec2 q = mirror ? hh::Vec2(-p.x, p.y) : p;
        p = hh::Vec2(c * q.x - s * q.y, s * q.x + c * q.y) + shift;
    }
    if (reverse)
        std::reverse(route.begin(), route.end());
    return route;
}

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.Name;
}

class RouteShapeTest : public testing::TestWithParam<ShapeCase> {};

TEST_P(RouteShapeTest, CopiesMatchAndOtherLayoutsDoNot) {
    const ShapeDifference d = CompareShapes(kShapeBase, GetParam().Other);
    EXPECT_EQ(SameShape(d), GetParam().Same) << "length differs by " << d.LengthShare * 100
                                             << " %, heading by " << d.HeadingRms << " deg";
    // The comparison is symmetric: which of the two files comes first does not matter.
    EXPECT_EQ(SameShape(CompareShapes(GetParam().Other, kShapeBase)), GetParam().Same);
}

INSTANTIATE_TEST_SUITE_P(
    Copies, RouteShapeTest,
    testing::Values(
        ShapeCase{"Itself", kShapeBase, true},
        ShapeCase{"Turned", Moved(kShapeBase, 137, false, false, {200, -50}), true},
        ShapeCase{"HalfTurned", Moved(kShapeBase, 180, false, false, {0, 0}), true},
        ShapeCase{"Mirrored", Moved(kShapeBase, 0, true, false, {30, 0}), true},
        ShapeCase{"Reversed", Moved(kShapeBase, 0, false, true, {0, 0}), true},
        ShapeCase{"MirroredTurnedReversed", Moved(kShapeBase, 73, true, true, {-90, 12}), true},
        ShapeCase{"SteppedOtherwise",
                  Steps({{0, 0}, {0, 30}, {0, 60}, {20, 60}, {40, 60}, {61.2f, 81.2f}}), true},
        ShapeCase{"Longer", Steps({{0, 0}, {0, 75}, {50, 75}, {76.5f, 101.5f}}), false},
        ShapeCase{"OtherWayAtTheEnd", Steps({{0, 0}, {0, 60}, {40, 60}, {61.2f, 38.8f}}), false},
        ShapeCase{"Straight", Steps({{0, 0}, {0, 130}}), false},
        ShapeCase{"Uturn", Steps({{0, 0}, {0, 60}, {40, 60}, {40, 30}}), false}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.Name); });

TEST(LevelFiles, NoTwoLevelsShareALayout) {
    // A level that replays another one, forwards or backwards, is not a level of its own. On
    // the road network and in the lot's one aisle routes overlap, so only a near copy counts;
    // in the lot, each level parks in its own bay. Nor may a mode offer one route twice,
    // turned, mirrored or reversed somewhere else.
    struct Loaded {
        std::string File;
        LevelMode Mode;
        LevelEnvironmentKind Environment;
        std::vector<hh::Vec2> Route;
        hh::Vec2 Bay;
    };
    std::vector<Loaded> levels;
    for (LevelMode mode : kAllLevelModes) {
        for (int n : AvailableLevels(mode)) {
            LevelLoad load = LoadLevel(mode, n);
            ASSERT_TRUE(load) << load.Error;
            levels.push_back({std::string(LevelModeName(mode)) + "/" + std::to_string(n) + ".json",
                              mode, EnvironmentFor(mode), GroundPoints(load.Level->Route),
                              Ground(load.Level->Parking.Center)});
        }
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        for (size_t k = i + 1; k < levels.size(); ++k) {
            const Loaded &a = levels[i], &b = levels[k];
            if (a.Environment != b.Environment)
                continue;
            const ShapeDifference shape = CompareShapes(a.Route, b.Route);
            EXPECT_TRUE(a.Mode != b.Mode || !SameShape(shape))
                << a.File << " and " << b.File << " have one route turned, mirrored or reversed: "
                << "lengths " << shape.LengthShare * 100 << " % apart, headings "
                << shape.HeadingRms << " deg";
            if (a.Environment == LevelEnvironmentKind::Parking) {
                EXPECT_GT(glm::distance(a.Bay, b.Bay), 4.0f) << a.File << " and " << b.File;
                continue;
            }
            const float share =
                std::max(SharedShare(a.Route, b.Route), SharedShare(b.Route, a.Route));
            EXPECT_LT(share, 0.9f)
                << a.File << " and " << b.File << " share " << share * 100 << " % of a route";
        }
    }
}

TEST(LevelFiles, EveryModeHasItsFifteenLevels) {
    std::vector<int> all(kLevelsPerMode);
    std::iota(all.begin(), all.end(), 1);
    for (LevelMode mode : kAllLevelModes)
        EXPECT_EQ(AvailableLevels(mode), all) << LevelModeName(mode);
}

} // namespace
