// SPDX-License-Identifier: GPL-3.0-or-later
// The trailer path predicted while reversing coupled, against the trailer the physics moves:
// the tractor and trailer rigs backing up on flat ground with the steering held.
#include "gameplay/TrailerPath.h"
#include "gameplay/TrailerPathGuide.h"

#include "tests/engine/vehicle/VehicleFixture.h"

#include <cstdio>

using namespace hh;

namespace {

constexpr Vec3 kTowPoint{0.0f, TractorRig::kHitchY, TractorRig::kHitchZ};

// Where the predicted trailer axle, 5 m of reversing back, lands against the physics. Measured
// misses: 0.003 m straight, 0.055 m at 1.5 degrees of steer, 0.11 m at 2.9, 0.21 m at 5.9 (the
// hitch angle opening to 26 degrees; the tyres slip a little, so the model turns a little
// more). The bound leaves room for the solver without letting a wrong sign or length through:
// a mirrored steer misses by over a metre.
constexpr float kToleranceMetres = 0.35f;

struct SteerCase {
    const char* Name;
    float Steer; // -1 full left .. 1 full right
};

class TrailerPathPhysicsTest : public test::VehicleTest,
                               public ::testing::WithParamInterface<SteerCase> {};

} // namespace

TEST_P(TrailerPathPhysicsTest, ThePointFiveMetresBackIsWhereTheTrailerGoes) {
    TractorRig tractor = Tractor();
    TrailerRig trailer =
        BuildTrailer("Trailer", Vec3(0, 0, TractorRig::kHitchZ - TrailerRig::kHitchZ));
    Couple(tractor, trailer);
    Drive(1.0f, 0.0f, 1.0f); // settle on the wheels, engine off
    vehicle->StartEngine();
    vehicle->SetSemiAutomaticGear(true);
    vehicle->ShiftTo(GearDirection::Reverse);
    Drive(0.5f, 0.0f, 1.0f);

    const auto rig = MeasureRig(*tractor.Root, *trailer.Root, kTowPoint, TrailerRig::kHitchZ);
    ASSERT_TRUE(rig);
    EXPECT_NEAR(rig->Wheelbase, 2.35f, 0.05f);
    EXPECT_NEAR(rig->TrailerLength, 3.75f, 0.05f);

    // Creep back straight until moving steadily, turn the wheels at once (as a stick does) and
    // predict from there, as the aid would show it.
    vehicle->SetInputs(0.35f, 0.0f, 0.0f);
    for (int i = 0; i < 100; ++i)
        engine.Step(Engine::kFixedStep);
    vehicle->SetInputs(0.35f, 0.0f, GetParam().Steer, false, true);
    engine.Step(Engine::kFixedStep);
    Vec2 last{};
    const auto start = PoseOf(*tractor.Root, *trailer.Root, *rig, kTowPoint, TrailerRig::kHitchZ);
    ASSERT_TRUE(start);
    ASSERT_LT(vehicle->SpeedKmh(), -1.0f) << "backing up";
    const float steer = SteerDegreesOf(*tractor.Root);
    const std::vector<PathPoint> path = PredictReversePath(*start, *rig, steer, 5.0f, 0.5f);
    ASSERT_EQ(path.size(), 10u);

    float travelled = 0.0f;
    last = start->RearAxle;
    RigPose now = *start;
    for (int i = 0; i < 3000 && travelled < 5.0f; ++i) {
        engine.Step(Engine::kFixedStep);
        now = *PoseOf(*tractor.Root, *trailer.Root, *rig, kTowPoint, TrailerRig::kHitchZ);
        travelled += glm::length(now.RearAxle - last);
        last = now.RearAxle;
    }
    ASSERT_GE(travelled, 5.0f);
    const float miss = glm::length(now.TrailerAxle - path.back().TrailerAxle);
    const float moved = glm::length(now.TrailerAxle - start->TrailerAxle);
    std::printf("steer %.2f (%.1f deg): trailer moved %.2f m, predicted point missed by %.3f m, "
                "hitch angle %.1f predicted %.1f\n",
                GetParam().Steer, steer, moved, miss, HitchAngleDegrees(now, *rig),
                path.back().HitchAngleDegrees);
    EXPECT_LT(miss, kToleranceMetres);
    EXPECT_GT(moved, 3.5f) << "the trailer really moved";
    EXPECT_NEAR(HitchAngleDegrees(now, *rig), path.back().HitchAngleDegrees,
                1.0f + 0.25f * std::abs(path.back().HitchAngleDegrees));
}

INSTANTIATE_TEST_SUITE_P(Steering, TrailerPathPhysicsTest,
                         ::testing::Values(SteerCase{"Straight", 0.0f},
                                           SteerCase{"SlightLeft", -0.05f},
                                           SteerCase{"Right", 0.1f}, SteerCase{"Left", -0.2f}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The model's own rules: straight stays straight, a turn swings the trailer the other way when
// reversing, and the warning follows the angle.
TEST(TrailerPathModelTest, SteeringRightWhileReversingSwingsTheTrailerLeftAndWarnsNearTheLimit) {
    const RigGeometry rig;
    const RigPose straight;
    const auto ahead = PredictReversePath(straight, rig, 0.0f, 5.0f, 1.0f);
    ASSERT_EQ(ahead.size(), 5u);
    EXPECT_NEAR(ahead.back().TrailerAxle.x, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.back().TrailerAxle.y, straight.TrailerAxle.y - 5.0f, 0.01f);
    EXPECT_NEAR(ahead.back().HitchAngleDegrees, 0.0f, 1e-3f);

    const auto right = PredictReversePath(straight, rig, 20.0f, 5.0f, 1.0f);
    // The tractor's tail goes left (−x) backing with the wheels right; the trailer's axle
    // is pushed the opposite way to the tail's swing and the angle opens.
    EXPECT_GT(std::abs(right.back().HitchAngleDegrees), 10.0f);
    const auto left = PredictReversePath(straight, rig, -20.0f, 5.0f, 1.0f);
    EXPECT_NEAR(left.back().TrailerAxle.x, -right.back().TrailerAxle.x, 1e-3f) << "mirrored";
    EXPECT_NEAR(left.back().HitchAngleDegrees, -right.back().HitchAngleDegrees, 1e-3f);

    EXPECT_TRUE(PredictReversePath(straight, rig, 10.0f, 0.0f, 1.0f).empty());
    EXPECT_TRUE(PredictReversePath(straight, rig, 10.0f, 5.0f, 0.0f).empty());

    const float limit = JackKnifeDegrees(rig);
    EXPECT_GT(limit, 30.0f);
    EXPECT_LE(limit, rig.JointLimitDegrees);
    const struct {
        float Angle;
        PathWarning Warning;
    } cases[] = {{0.0f, PathWarning::Clear},
                 {limit - kNearJackKnifeDegrees - 0.5f, PathWarning::Clear},
                 {limit - kNearJackKnifeDegrees, PathWarning::Near},
                 {-(limit - 1.0f), PathWarning::Near},
                 {limit, PathWarning::Past},
                 {-(limit + 5.0f), PathWarning::Past}};
    for (const auto& c : cases)
        EXPECT_EQ(WarningFor(c.Angle, {}, rig), c.Warning) << c.Angle;
    // A path that reaches the limit ahead warns now, though the angle now is small.
    EXPECT_EQ(WarningFor(2.0f, {{{0, 0}, 5.0f}, {{0, 0}, limit + 1.0f}}, rig), PathWarning::Past);
}
