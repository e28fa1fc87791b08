// SPDX-License-Identifier: GPL-3.0-or-later
// The environments: built the same every time, a ground that interpolates its samples, roads
// levelled into the hills at a drivable grade, and streets and bays kept free of solids.
#include "scenes/levels/LevelEnvironment.h"
#include "scenes/levels/LevelGeometry.h"

#include <gtest/gtest.h>

namespace {

// Samples built environments at chosen points and compares ground heights, solids, roads and
// street lines with numeric limits. The parameterised suite runs the same two checks on four
// kinds, while the later tests each look at one kind through a const reference from
// SharedEnvironment. Only the repeat-build check calls BuildEnvironment, and the heightfield test
// fills a tiny field by hand. The ground tests that count rough or bumpy spots ask for a share of
// the probes, so single flat spots are tolerated.
class EveryEnvironment : public testing::TestWithParam<LevelEnvironmentKind> {};

TEST_P(EveryEnvironment, IsTheSameOnEveryBuild) {
    // Two separate builds are needed here: a shared instance would only be compared with itself.
    auto a = BuildEnvironment(GetParam()), b = BuildEnvironment(GetParam());
    EXPECT_EQ(a->Terrain.Heights, b->Terrain.Heights);
    // Fatal on a mismatch, because the loop below indexes b by a's size.
    ASSERT_EQ(a->Solids.size(), b->Solids.size());
    for (size_t i = 0; i < a->Solids.size(); ++i)
        EXPECT_EQ(a->Solids[i].Center, b->Solids[i].Center);
    EXPECT_LT(a->Min.x, a->Max.x);
    EXPECT_LT(a->Min.y, a->Max.y);
}

TEST_P(EveryEnvironment, SolidsRestOnTheGround) {
    const LevelEnvironment& env = SharedEnvironment(GetParam());
    for (const EnvironmentSolid& s : env.Solids) {
        // Center is the middle of the box, so a solid 6 m high centred at y 5 has its bottom at 2.
        // The ground is sampled under the centre only, not at the corners.
        const float bottom = s.Center.y - s.Size.y * 0.5f;
        EXPECT_NEAR(bottom, env.GroundHeight(s.Center.x, s.Center.z), 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryEnvironment,
                         testing::Values(LevelEnvironmentKind::HillAndOffroad,
                                         LevelEnvironmentKind::City, LevelEnvironmentKind::Bumpy,
                                         LevelEnvironmentKind::Parking));

TEST(Heightfield, InterpolatesBetweenSamplesAndClampsOutside) {
    Heightfield field;
    field.Columns = 2;
    field.Rows = 2;
    field.CellSize = 10.0f;
    field.Origin = {-10.0f, 0.0f};
    // The samples cover x from -10 to 0 and z from 0 to 10, with x running fastest within a row.
    field.Heights = {0.0f, 4.0f, 8.0f, 12.0f}; // row 0 then row 1
    // At (-7.5, 2.5) the point is a quarter of the way along both axes: row 0 gives 1, row 1 gives
    // 9, and a quarter of the way between them is 3. At (0, -3) z is clamped to row 0, which gives
    // 4.
    const struct {
        float X, Z, Height;
    } cases[] = {{-10, 0, 0}, {0, 0, 4},    {-10, 10, 8}, {0, 10, 12}, {-5, 0, 2},
                 {-5, 5, 6},  {-20, -5, 0}, {50, 50, 12}, {0, -3, 4},  {-7.5f, 2.5f, 3}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(field.HeightAt(c.X, c.Z), c.Height) << c.X << ", " << c.Z;
    EXPECT_FLOAT_EQ(Heightfield{}.HeightAt(3, 4), 0.0f) << "no samples: flat ground";
}

TEST(HillAndOffroad, HasHillsToClimbAndRoughGroundOffTheRoads) {
    const LevelEnvironment& env = SharedEnvironment(LevelEnvironmentKind::HillAndOffroad);
    EXPECT_GE(env.Terrain.MaxHeight() - env.Terrain.MinHeight(), 25.0f);
    // Off the roads the ground is rough: over a few metres it rises and falls by decimetres.
    int rough = 0, probes = 0;
    for (float x = -450; x <= 450; x += 60) {
        for (float z = -450; z <= 450; z += 60) {
            // The strip measured below runs 16 m further in x, so its start must be well away from
            // a road or the levelled ground would count as a probe.
            if (env.DistanceToRoad(x, z) < 30.0f)
                continue;
            ++probes;
            float lo = 1e9f, hi = -1e9f;
            for (float d = 0; d <= 16; d += 4) {
                // Takes out the straight line between the strip's two ends, so a steady slope
                // scores nothing. With ends at 10 and 14 and 13 in the middle, the values become
                // 10, 11 and 10: a spread of 1 m.
                const float h = env.GroundHeight(x + d, z) -
                                d / 16 * (env.GroundHeight(x + 16, z) - env.GroundHeight(x, z));
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
            rough += hi - lo > 0.1f;
        }
    }
    // Strictly greater, so it also fails when no probe was far enough from the roads.
    EXPECT_GT(rough, probes / 2) << rough << " of " << probes;
}

TEST(HillAndOffroad, RoadsAreLevelAcrossAndDrivableAlong) {
    const LevelEnvironment& env = SharedEnvironment(LevelEnvironmentKind::HillAndOffroad);
    ASSERT_GE(env.Roads.size(), 2u);
    for (const LevelRoad& road : env.Roads) {
        float climb = 0.0f;
        // Written as i + 2 < size because size - 2 would wrap around for a road of fewer than two
        // points. A road too short for the loop keeps climb at 0 and fails the check after it.
        for (size_t i = 0; i + 2 < road.Points.size(); ++i) {
            const hh::Vec3 a = road.Points[i], b = road.Points[i + 2];
            const hh::Vec2 along = glm::normalize(hh::Vec2(b.x - a.x, b.z - a.z));
            // A quarter turn of the unit direction; the second component of these Vec2 values is
            // world z. A road heading along +z, (0, 1), gives (-1, 0).
            const hh::Vec2 across{-along.y, along.x};
            const float centre = env.GroundHeight(a.x, a.z);
            for (float side : {-2.5f, 2.5f}) {
                const hh::Vec2 p = hh::Vec2(a.x, a.z) + across * side;
                EXPECT_NEAR(env.GroundHeight(p.x, p.y), centre, 0.35f)
                    << road.Name << " tilts at " << a.x << ", " << a.z;
            }
            // Rise over horizontal run, read from the terrain and not from the road's own points:
            // 1.8 m over 10 m is exactly the 0.18 allowed.
            const float grade = std::fabs(env.GroundHeight(b.x, b.z) - centre) /
                                glm::distance(hh::Vec2(a.x, a.z), hh::Vec2(b.x, b.z));
            EXPECT_LE(grade, 0.18f) << road.Name << " at " << a.x << ", " << a.z;
            // The climb, unlike the grade, uses the heights stored in the road's points, as the
            // largest departure from the first one in either direction.
            climb = std::max(climb, std::fabs(b.y - road.Points.front().y));
        }
        EXPECT_GT(climb, 8.0f) << road.Name << " should climb";
    }
}

TEST(HillAndOffroad, CrossingRoadsMeetAtOneHeight) {
    const LevelEnvironment& env = SharedEnvironment(LevelEnvironmentKind::HillAndOffroad);
    for (hh::Vec2 junction : {hh::Vec2{0, 0}, hh::Vec2{0, -340}, hh::Vec2{340, 0}}) {
        const float h = env.GroundHeight(junction.x, junction.y);
        // Steps 6 m out along both axes. A tolerance of 0.6 m there is a slope of one in ten,
        // stricter than the grade allowed along a road.
        for (float d : {-6.0f, 6.0f}) {
            EXPECT_NEAR(env.GroundHeight(junction.x + d, junction.y), h, 0.6f);
            EXPECT_NEAR(env.GroundHeight(junction.x, junction.y + d), h, 0.6f);
        }
    }
}

TEST(Bumpy, GroundIsBumpyEverywhere) {
    const LevelEnvironment& env = SharedEnvironment(LevelEnvironmentKind::Bumpy);
    int bumpy = 0, probes = 0;
    for (float x = -220; x <= 220; x += 40) {
        for (float z = -220; z <= 220; z += 40) {
            ++probes;
            float lo = 1e9f, hi = -1e9f;
            // Walks a diagonal of 12 m in both x and z. No slope is taken out here, so a plain
            // incline also adds to the spread.
            for (float d = 0; d <= 12; d += 1) {
                lo = std::min(lo, env.GroundHeight(x + d, z + d));
                hi = std::max(hi, env.GroundHeight(x + d, z + d));
            }
            bumpy += hi - lo > 0.2f;
        }
    }
    // The grid has 12 by 12 starts, 144 probes, so at least 109 must be bumpy.
    EXPECT_GT(bumpy, probes * 3 / 4) << bumpy << " of " << probes;
}

TEST(City, BuildingsStandOffTheStreets) {
    const LevelEnvironment& env = SharedEnvironment(LevelEnvironmentKind::City);
    ASSERT_FALSE(env.StreetLines.empty());
    int buildings = 0;
    for (const EnvironmentSolid& s : env.Solids) {
        if (s.Type != EnvironmentSolid::Kind::Building)
            continue;
        ++buildings;
        const Footprint f = FootprintOf({s.Center.x, s.Center.z}, {s.Size.x, s.Size.z}, 0);
        // Each value serves twice, as the x of a line along z and as the z of a line along x.
        // Min.y and Max.y hold z bounds.
        for (float line : env.StreetLines) {
            EXPECT_GE(Distance(f, hh::Vec2{line, env.Min.y}, hh::Vec2{line, env.Max.y}), 10.0f);
            EXPECT_GE(Distance(f, hh::Vec2{env.Min.x, line}, hh::Vec2{env.Max.x, line}), 10.0f);
        }
    }
    // Without this count the distance checks would pass on a city with no buildings.
    EXPECT_GT(buildings, 50);
}

TEST(Parking, BaysAreNarrowButFitTheRig) {
    const LevelEnvironment& env = SharedEnvironment(LevelEnvironmentKind::Parking);
    std::vector<float> dividers;
    for (const EnvironmentSolid& s : env.Solids) {
        // Picks out the long kerbs on the positive z side; shorter kerbs and the other side are
        // left out.
        if (s.Type == EnvironmentSolid::Kind::Kerb && s.Center.z > 0 && s.Size.z > 10)
            dividers.push_back(s.Center.x);
    }
    ASSERT_GE(dividers.size(), 10u);
    // The loop subtracts neighbours, which only gives bay widths when the positions are in
    // ascending order.
    std::sort(dividers.begin(), dividers.end());
    for (size_t i = 0; i + 1 < dividers.size(); ++i) {
        // Dividers centred at x 0 and 6 leave 5.7 m, inside the limits; centre spacing must
        // therefore lie between 5.3 and 7.3 m.
        const float clear = dividers[i + 1] - dividers[i] - 0.3f;
        EXPECT_GT(clear, 5.0f) << "room for a 2.5 m rig with a hand's breadth each side";
        EXPECT_LT(clear, 7.0f) << "tight manoeuvring";
    }
}

} // namespace
