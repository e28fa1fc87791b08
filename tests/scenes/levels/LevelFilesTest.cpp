// Every built level file: it loads, fits its environment, and can be driven: the route runs from
// the trailer into the parking volume, clear of everything that fails the level, at a grade the
// rig can climb, through every gate, and short enough for the countdown.
#include "scenes/levels/LevelData.h"
#include "scenes/levels/LevelEnvironment.h"
#include "scenes/levels/LevelGeometry.h"
#include "tools/levelcheck/LevelCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST(LevelFiles, NoTwoLevelsShareALayout) {
    // A level that replays another one, forwards or backwards, is not a level of its own. On
    // the road network and in the lot's one aisle routes overlap, so only a near copy counts;
    // in the lot, each level parks in its own bay.
    struct Loaded {
        std::string Name;
        LevelEnvironmentKind Environment;
        std::vector<hh::Vec2> Route;
        hh::Vec2 Bay;
    };
    std::vector<Loaded> levels;
    for (LevelMode mode : kAllLevelModes) {
        for (int n : AvailableLevels(mode)) {
            LevelLoad load = LoadLevel(mode, n);
            ASSERT_TRUE(load) << load.Error;
            levels.push_back({std::string(LevelModeName(mode)) + std::to_string(n),
                              EnvironmentFor(mode), GroundPoints(load.Level->Route),
                              Ground(load.Level->Parking.Center)});
        }
    }
    for (size_t i = 0; i < levels.size(); ++i) {
        for (size_t k = i + 1; k < levels.size(); ++k) {
            const Loaded &a = levels[i], &b = levels[k];
            if (a.Environment != b.Environment)
                continue;
            if (a.Environment == LevelEnvironmentKind::Parking) {
                EXPECT_GT(glm::distance(a.Bay, b.Bay), 4.0f) << a.Name << " and " << b.Name;
                continue;
            }
            const float share =
                std::max(SharedShare(a.Route, b.Route), SharedShare(b.Route, a.Route));
            EXPECT_LT(share, 0.9f)
                << a.Name << " and " << b.Name << " share " << share * 100 << " % of a route";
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
