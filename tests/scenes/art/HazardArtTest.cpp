// SPDX-License-Identifier: GPL-3.0-or-later
// Level elements on sloping ground and the look each hurdle takes.
#include "scenes/art/HazardArt.h"
#include "scenes/levels/LevelData.h"

#include <gtest/gtest.h>

namespace {

using hh::Vec3;

// The rises are metres up per metre along, so a RiseZ of 0.08 lifts the ground 3.2 m over the 40 m
// slab. Yaw is in degrees.
struct SlopeCase {
    const char* Name;
    float RiseX, RiseZ; // ground height = RiseX * x + RiseZ * z + 2
    float Yaw;
};

class RestOnGroundTest : public ::testing::TestWithParam<SlopeCase> {};

// Rebuilds the slab's four bottom corners from the returned pose, offsets of 4 m in x, 0.2 m down
// and 20 m in z turned by its rotation. The ground is sampled under each corner's final x and z,
// because tilting also shifts the corners sideways.
TEST_P(RestOnGroundTest, EveryBottomCornerTouchesAPlanarGround) {
    const SlopeCase& c = GetParam();
    auto ground = [&](float x, float z) { return c.RiseX * x + c.RiseZ * z + 2.0f; };
    const Vec3 size{8.0f, 0.4f, 40.0f};
    const art::GroundPose pose = art::RestOnGround(ground, {16, -60}, size, c.Yaw);
    const hh::Quat q = hh::QuatFromEuler(pose.Euler);
    for (float sx : {-0.5f, 0.5f}) {
        for (float sz : {-0.5f, 0.5f}) {
            const Vec3 corner = pose.Position + q * Vec3(sx * size.x, -0.5f * size.y, sz * size.z);
            EXPECT_NEAR(corner.y, ground(corner.x, corner.z), 0.02f)
                << "corner " << sx << "," << sz << " floats or sinks";
        }
    }
    // It keeps the yaw it was given, and its top stays the slab's thickness above the ground.
    EXPECT_NEAR(pose.Euler.y, c.Yaw, 1e-4f);
    const Vec3 top = pose.Position + q * Vec3(0, 0.5f * size.y, 0);
    EXPECT_NEAR(glm::distance(top, pose.Position) * 2.0f, size.y, 1e-4f);
}

// The turned cases matter because the slab's axes then no longer match the ground's: at 90 degrees
// its 40 m length lies along x, where a rise of 0.1 makes 4 m end to end. No tilt limit is passed,
// so the steepest case, 0.12 or about 6.8 degrees, has to stay within the one used by default.
INSTANTIATE_TEST_SUITE_P(Slopes, RestOnGroundTest,
                         ::testing::Values(SlopeCase{"Flat", 0, 0, 0},
                                           SlopeCase{"UpAlongZ", 0, 0.08f, 0},
                                           SlopeCase{"DownAcrossX", -0.12f, 0, 0},
                                           SlopeCase{"Both", 0.05f, -0.1f, 0},
                                           SlopeCase{"BothTurned", 0.05f, -0.1f, 35},
                                           SlopeCase{"TurnedRightRound", 0.1f, 0.02f, 90}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A rise of 3 per metre is about 71.6 degrees, so the pitch must stop at the 25 passed as the last
// argument. The slope runs along z alone, so no roll may appear.
TEST(RestOnGround, ACliffTiltsNoFurtherThanTheLimit) {
    auto cliff = [](float, float z) { return z * 3.0f; }; // over 70 degrees
    const art::GroundPose pose = art::RestOnGround(cliff, {0, 0}, {2, 1, 2}, 0, 25.0f);
    EXPECT_NEAR(std::fabs(pose.Euler.x), 25.0f, 1e-3f);
    EXPECT_NEAR(pose.Euler.z, 0.0f, 1e-3f);
}

struct StyleCase {
    Vec3 Size;
    int Variant;
    art::HurdleStyle Expect;
};

class HurdleStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(HurdleStyleTest, ReadsAsWhatItsShapeSuggests) {
    EXPECT_EQ(art::StyleFor(GetParam().Size, GetParam().Variant), GetParam().Expect);
}

// Length counts along either axis: 6 m in x and 5 m in z both give a barrier. Where a shape suits
// more than one style the variant decides, as with the 2.2 by 1.6 by 2.2 block, bales for 0 and
// rock for 1.
INSTANTIATE_TEST_SUITE_P(Shapes, HurdleStyleTest,
                         ::testing::Values(StyleCase{{6, 1.2f, 0.5f}, 0, art::HurdleStyle::Barrier},
                                           StyleCase{{0.5f, 1.0f, 5}, 1, art::HurdleStyle::Barrier},
                                           StyleCase{{3, 0.7f, 2}, 0, art::HurdleStyle::Cones},
                                           StyleCase{
                                               {2.2f, 1.6f, 2.2f}, 0, art::HurdleStyle::HayBales},
                                           StyleCase{{2.2f, 1.6f, 2.2f}, 1, art::HurdleStyle::Rock},
                                           // Too tall for a barrier however long: a stack of bales.
                                           StyleCase{{8, 2.0f, 1}, 2, art::HurdleStyle::HayBales}));

TEST(HurdleLook, EveryLookALevelMayNameHasAStyleAndOthersAreRefused) {
    for (std::string_view look : kHurdleLooks)
        EXPECT_TRUE(art::StyleNamed(look).has_value()) << look;
    // Names match exactly, capitals included. The empty string has no style here, yet it is what a
    // hurdle without a look holds after parsing, so code that uses Look has to handle it
    // separately.
    EXPECT_FALSE(art::StyleNamed("").has_value());
    EXPECT_FALSE(art::StyleNamed("Barrier").has_value());
    // The level file: a named look is kept, a wrong one fails the file with its place named.
    const std::string head = R"({"mode": "hill", "level": 1,
        "tractor": {"pos": [0, 0]}, "trailer": {"pos": [0, -10]}, "driver": {"pos": [3, 0]},
        "getIn": {"center": [2, 0], "size": [3, 2, 4]}, "route": [[0, 0], [0, 50]],
        "parking": {"center": [0, 50], "size": [6, 3, 10]}, "hurdles": [)";
    // The shared head stops inside the open hurdles list, so each ending has to close both the
    // list and the object.
    const LevelLoad good =
        ParseLevel(head + R"({"center": [5, 10], "size": [4, 1, 1], "look": "cones"}, )" +
                       R"({"center": [5, 20], "size": [2, 2, 2]}]})",
                   "test");
    // Stops the test here on a failed load, before Level is dereferenced.
    ASSERT_TRUE(good) << good.Error;
    EXPECT_EQ(good.Level->Hurdles[0].Look, "cones");
    EXPECT_EQ(good.Level->Hurdles[1].Look, "") << "old files keep working";
    // Only the look differs from the first hurdle accepted above, so the failure can be put down
    // to it. Hurdles are counted from 0 in the error's path.
    const LevelLoad bad =
        ParseLevel(head + R"({"center": [5, 10], "size": [4, 1, 1], "look": "tyres"}]})", "test");
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.Error.find("hurdles[0].look"), std::string::npos) << bad.Error;
}

} // namespace
