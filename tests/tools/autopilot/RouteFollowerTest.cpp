// SPDX-License-Identifier: GPL-3.0-or-later
// The route follower driving a kinematic tractor and trailer: it keeps to straight and hairpin
// routes, stops at the end, and drives every built level into its parking volume without the
// tractor or the swinging trailer touching anything that fails the level.
#include "tools/autopilot/RouteFollower.h"

#include "scenes/levels/LevelData.h"
#include "scenes/levels/LevelEnvironment.h"
#include "scenes/levels/LevelGeometry.h"
#include "state/DataProviderKVZ.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A tractor on the bicycle model towing a single-axle trailer from a hitch behind its rear
// axle. Yaw 0 faces +z and grows turning right, as the game's yaw does.
struct RigModel {
    static constexpr float kWheelbase = 2.6f;
    static constexpr float kHitchBehindAxle = 0.75f;
    static constexpr float kTrailerLength = 3.45f; // hitch to trailer axle
    // Degrees at a Steer of 1. The rear axle then turns on a radius of 2.6 / tan 35°, about 3.7 m,
    // the tightest circle at full lock.
    static constexpr float kMaxSteer = 35.0f;
    // From straight to full lock takes 1 / 2.2, about 0.45 s, so a follower that steers late runs
    // wide here too.
    static constexpr float kSteerRate = 2.2f; // full lock fractions per second
    static constexpr float kAccel = 1.5f, kBrake = 3.0f;

    // Ground coordinates: x is the world's x and y is the world's z.
    hh::Vec2 Axle{0.0f}; // tractor rear axle
    float Yaw = 0.0f, TrailerYaw = 0.0f, Speed = 0.0f, Steer = 0.0f;

    static hh::Vec2 Dir(float yawDeg) {
        const float r = glm::radians(yawDeg);
        // Sine comes first because yaw is measured from +z towards +x: 0 gives (0, 1) and 90 gives
        // (1, 0).
        return {std::sin(r), std::cos(r)};
    }
    hh::Vec2 Heading() const { return Dir(Yaw); }
    hh::Vec2 Hitch() const { return Axle - Heading() * kHitchBehindAxle; }
    hh::Vec2 TrailerAxle() const { return Hitch() - Dir(TrailerYaw) * kTrailerLength; }
    // The box is centred 1.2 m ahead of the rear axle, so its 4.4 m reach from 1.0 m behind the
    // axle to 3.4 m ahead of it.
    Footprint Tractor() const { return FootprintOf(Axle + Heading() * 1.2f, {2.3f, 4.4f}, Yaw); }
    Footprint Trailer() const {
        return FootprintOf(TrailerAxle() + Dir(TrailerYaw) * 0.6f, {2.4f, 5.2f}, TrailerYaw);
    }

    // Steering and speed move towards the command first, within their limits. Both yaw rates are
    // then taken from the pose at the start of the step, before any of it is changed.
    void Step(const FollowerCommand& c, float dt) {
        Steer += hh::Clamp(c.Steer - Steer, -kSteerRate * dt, kSteerRate * dt);
        const float dv = c.TargetSpeed - Speed;
        // The limits differ by direction: in a 0.02 s step the speed can rise by 0.03 m/s but fall
        // by 0.06 m/s.
        Speed += hh::Clamp(dv, -kBrake * dt, kAccel * dt);
        const float yawRate =
            Speed / kWheelbase * std::tan(glm::radians(Steer * kMaxSteer)); // rad/s
        const float relative = glm::radians(Yaw - TrailerYaw);
        // The hitch's speed across the trailer, divided by the trailer's length. With the rig in
        // line the sine term is zero, so a right turn first swings the hitch left and the trailer
        // turns slightly the other way. Sine and cosine also accept yaws that have grown past 360.
        const float trailerRate =
            (Speed * std::sin(relative) - kHitchBehindAxle * yawRate * std::cos(relative)) /
            kTrailerLength;
        // Moves along the old heading, so this stays ahead of the yaw update.
        Axle += Heading() * Speed * dt;
        Yaw += glm::degrees(yawRate) * dt;
        TrailerYaw += glm::degrees(trailerRate) * dt;
    }
};

// Runs the follower on the model until it stops at the end or `limit` seconds pass.
float Drive(RigModel& rig, RouteFollower& follower, float limit,
            const std::function<void(const RigModel&)>& each = {}) {
    constexpr float kDt = 0.02f;
    float t = 0.0f;
    for (; t < limit; t += kDt) {
        const FollowerCommand c = follower.Update(rig.Axle, rig.Heading(), rig.Speed);
        // Finished alone is not enough: the rig may still be rolling, and callers check where it
        // came to rest.
        if (c.Finished && rig.Speed < 0.05f)
            break;
        rig.Step(c, kDt);
        // Called after the step, so the starting pose itself is never passed to it.
        if (each)
            each(rig);
    }
    // A result below the limit means the rig stopped at the end; otherwise time ran out.
    return t;
}

TEST(RouteFollower, DrivesAStraightRouteAndStopsAtItsEnd) {
    RouteFollower follower({{0, 0}, {0, 60}});
    RigModel rig;
    const float t = Drive(rig, follower, 120.0f);
    EXPECT_LT(t, 120.0f) << "never finished";
    EXPECT_NEAR(rig.Axle.y, 60.0f, 1.0f);
    EXPECT_NEAR(rig.Axle.x, 0.0f, 0.05f);
    EXPECT_LT(rig.Speed, 0.05f);
}

TEST(RouteFollower, StartingOffTheLineItSteersBackOntoIt) {
    RouteFollower follower({{0, 0}, {0, 100}});
    RigModel rig;
    // Starts 3 m to the right of the line while facing along it.
    rig.Axle = {3.0f, 0.0f};
    float worst = 0.0f;
    Drive(rig, follower, 200.0f, [&](const RigModel& r) {
        // The first 30 m are left for the return to the line; only the offset after that counts.
        if (r.Axle.y > 30.0f)
            worst = std::max(worst, std::fabs(r.Axle.x));
    });
    EXPECT_LT(worst, 0.3f);
}

TEST(RouteFollower, HairpinIsDrivenRoundNotShortCut) {
    // Two legs 14 m apart joined by a half circle: the nearest point of the far leg is closer
    // than the way round, which a follower without monotone progress would jump to.
    std::vector<hh::Vec2> route;
    for (float z = 0; z <= 40; z += 4)
        route.push_back({0, z});
    // Steps 1 to 11 leave out 0° and 180°, which are the ends of the two legs, so no point is
    // doubled. Step 6 is the top of the bend at (7, 47).
    for (int i = 1; i < 12; ++i) {
        const float a = glm::radians(180.0f * i / 12);
        route.push_back({7.0f - 7.0f * std::cos(a), 40.0f + 7.0f * std::sin(a)});
    }
    for (float z = 40; z >= 0; z -= 4)
        route.push_back({14, z});
    RouteFollower follower(route);
    RigModel rig;
    float maxZ = 0.0f, previous = 0.0f;
    bool monotone = true;
    Drive(rig, follower, 300.0f, [&](const RigModel& r) {
        maxZ = std::max(maxZ, r.Axle.y);
        monotone = monotone && follower.Progress() >= previous;
        previous = follower.Progress();
    });
    EXPECT_TRUE(monotone);
    // The legs end at z = 40, so only a rig that drove well into the arc gets past 44.
    EXPECT_GT(maxZ, 44.0f) << "went round the bend";
    EXPECT_NEAR(rig.Axle.x, 14.0f, 0.5f);
    EXPECT_NEAR(rig.Axle.y, 0.0f, 1.0f);
}

TEST(RouteFollower, SlowsForBendsAndForTheEnd) {
    std::vector<hh::Vec2> route = {{0, 0}, {0, 80}};
    // A quarter circle of 8 m radius about (8, 80), in steps of 10°, ending at (8, 88) where the
    // last straight begins.
    for (int i = 1; i <= 9; ++i) {
        const float a = glm::radians(10.0f * i);
        route.push_back({8.0f - 8.0f * std::cos(a), 80.0f + 8.0f * std::sin(a)});
    }
    route.push_back({60, 88});
    RouteFollower follower(route);
    const float cruise = FollowerSettings{}.CruiseKmh / 3.6f;
    // The follower is asked directly, without the model. The three positions go forward along the
    // route because the same follower keeps its progress between calls.
    EXPECT_NEAR(follower.Update({0, 10}, {0, 1}, cruise).TargetSpeed, cruise, 1e-3f);
    // The point (2, 85) is about 7.8 m from the bend's centre, so just inside the arc, and the
    // heading is halfway round.
    const float inBend = follower.Update({2, 85}, {0.7f, 0.7f}, cruise).TargetSpeed;
    // An 8 m radius at the allowed lateral acceleration.
    EXPECT_NEAR(inBend, std::sqrt(FollowerSettings{}.LateralAccel * 8.0f), 0.2f);
    // Makes sure the bend's limit is well under cruise, so that the check above measures a real
    // slowdown.
    EXPECT_LT(inBend, 0.85f * cruise);
    const FollowerCommand atEnd = follower.Update({59.8f, 88}, {1, 0}, 0.5f);
    EXPECT_TRUE(atEnd.Finished);
    EXPECT_FLOAT_EQ(atEnd.TargetSpeed, 0.0f);
}

struct LevelCase {
    LevelMode Mode;
    int Number;
};

std::vector<LevelCase> BuiltLevels() {
    std::vector<LevelCase> cases;
    for (LevelMode mode : kAllLevelModes) {
        for (int n = 1; n <= 4; ++n)
            cases.push_back({mode, n});
    }
    return cases;
}

int CountdownSeconds(LevelMode mode, int number) {
    // Parking leaves the switch and takes the return after it, which gives the lambda a result on
    // every path.
    auto lists = [&] {
        switch (mode) {
        case LevelMode::Hill:
            return DataProviderKVZ::GetHillLevelsList();
        case LevelMode::Offroad:
            return DataProviderKVZ::GetOffroadLevelsList();
        case LevelMode::City:
            return DataProviderKVZ::GetCityLevelsList();
        case LevelMode::Bumpy:
            return DataProviderKVZ::GetBumpyLevelsList();
        case LevelMode::Parking:
            break;
        }
        return DataProviderKVZ::GetParkingLevelsList();
    }();
    // Levels count from 1 and the list from 0, so level 1 reads entry 0. Without a record the
    // countdown is 0: Drive then ends at once and the final time check fails, as 0 + 40 is more
    // than 0.
    auto record = lists.At(number - 1);
    return record ? record->TimeSeconds : 0;
}

class LevelDrive : public testing::TestWithParam<LevelCase> {};

TEST_P(LevelDrive, RigReachesTheParkingVolumeTouchingNothing) {
    LevelLoad load = LoadLevel(GetParam().Mode, GetParam().Number);
    // Stops here on a failed load, before load.Level is dereferenced.
    ASSERT_TRUE(load) << load.Error;
    const LevelData& level = *load.Level;
    const LevelEnvironment& env = SharedEnvironment(EnvironmentFor(level.Mode));

    std::vector<std::pair<std::string, Footprint>> forbidden;
    for (const LevelBox& b : level.Hurdles)
        forbidden.emplace_back("hurdle", FootprintOf(b));
    for (const LevelBox& b : level.Water)
        forbidden.emplace_back("water", FootprintOf(b));
    for (const LevelBox& b : level.FailSurfaces)
        forbidden.emplace_back("fail surface", FootprintOf(b));
    for (const LevelLandslide& slide : level.Landslides) {
        // Each stone is taken as an unturned square of 1.5 m at its listed point.
        for (const LevelPoint& s : slide.Stones)
            forbidden.emplace_back("stone", FootprintOf(Ground(s), {1.5f, 1.5f}, 0.0f));
    }
    // Only x and z are used, so a solid blocks the rig whatever its height above the ground.
    for (const EnvironmentSolid& s : env.Solids)
        forbidden.emplace_back(
            "solid", FootprintOf({s.Center.x, s.Center.z}, {s.Size.x, s.Size.z}, s.YawDegrees));

    // Coupled: the tractor's hitch on the trailer's, both facing the trailer's way.
    RigModel rig;
    rig.Yaw = rig.TrailerYaw = level.Trailer.YawDegrees;
    // The axle goes 3.45 + 0.75 = 4.2 m ahead of the trailer's position. Working back through
    // Hitch(), TrailerAxle() then falls exactly on that position.
    rig.Axle = Ground(level.Trailer.Position) +
               RigModel::Dir(rig.Yaw) * (RigModel::kTrailerLength + RigModel::kHitchBehindAxle);
    FollowerSettings settings;
    if (level.Mode == LevelMode::Parking)
        settings.CruiseKmh = 7.0f;
    RouteFollower follower(GroundPoints(level.Route), settings);

    const int countdown = CountdownSeconds(level.Mode, level.Number);
    std::string touched;
    // The countdown is also the time limit, so a rig that never stops fails the last check.
    const float seconds =
        Drive(rig, follower, static_cast<float>(countdown), [&](const RigModel& r) {
            // Keeps the first contact only; the drive still runs on to its end.
            if (!touched.empty())
                return;
            for (const auto& [name, f] : forbidden) {
                if (Overlaps(f, r.Tractor(), 0.2f) || Overlaps(f, r.Trailer(), 0.2f)) {
                    touched = name + " at " + std::to_string(f.Center.x) + ", " +
                              std::to_string(f.Center.y) + " when the tractor was at " +
                              std::to_string(r.Axle.x) + ", " + std::to_string(r.Axle.y);
                    return;
                }
            }
        });
    EXPECT_TRUE(touched.empty()) << touched;
    // Judged by the centre of the tractor's box, not by its rear axle or the trailer.
    EXPECT_TRUE(Contains(FootprintOf(level.Parking), rig.Tractor().Center))
        << "stopped at " << rig.Axle.x << ", " << rig.Axle.y;
    // Walking, hitching and loading take about 40 s of the countdown.
    EXPECT_LE(seconds + 40.0f, countdown) << seconds << " s of driving";
}

INSTANTIATE_TEST_SUITE_P(BuiltLevels, LevelDrive, testing::ValuesIn(BuiltLevels()),
                         [](const testing::TestParamInfo<LevelCase>& info) {
                             // Mode and number together keep the names distinct, which GoogleTest
                             // requires.
                             return std::string(LevelModeName(info.param.Mode)) +
                                    std::to_string(info.param.Number);
                         });

} // namespace
