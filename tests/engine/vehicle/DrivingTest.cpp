// SPDX-License-Identifier: GPL-3.0-or-later
// The tractor's handling on the virtual clock: engine off, top speed, reverse, braking, the
// ramp, steering and stability in turns.
#include "VehicleFixture.h"

using namespace hh;
using hh::test::VehicleTest;

namespace {

// Empty, but it gives these tests their own suite name and serves as the base of the parameterised
// classes below.
class DrivingTest : public VehicleTest {};

TEST_F(DrivingTest, WithTheEngineOffFullThrottleMovesNothing) {
    Ramp(20.0f, 10.0f, 30.0f);
    // One tractor on the flat, one parked halfway up the slope.
    Tractor();
    // The next call to Tractor points vehicle and body at the new one, so the first tractor's must
    // be kept here.
    VehicleController* flat = vehicle;
    Rigidbody* flatBody = body;
    // The slope's foot is at z = 20, so z = 32 is 12 m in, where a 10 degree slope is tan(10) *
    // 12, about 2.1 m high. The pitch of -10 degrees lays the tractor along it, so it settles
    // without a drop.
    Tractor(Vec3(0, std::tan(glm::radians(10.0f)) * 12.0f, 32.0f));
    body->Owner().GetTransform().SetRotation(QuatFromEuler(Vec3(-10, 0, 0)));
    Drive(1.0f, 0.0f); // settle on the wheels
    const Vec3 flatStart = flatBody->Owner().GetTransform().Position();
    const Vec3 slopeStart = Position();
    // Drive feeds the second tractor, so the one on the flat gets its throttle directly and keeps
    // it for the five seconds.
    flat->SetInputs(1.0f, 0.0f, 0.0f);
    Drive(5.0f, 1.0f);
    EXPECT_LT(glm::length(flatBody->Owner().GetTransform().Position() - flatStart), 0.05f);
    EXPECT_LT(glm::length(Position() - slopeStart), 0.05f) << "the parking brake holds";
    // Full throttle was asked for, yet the input reads exactly 0: with the engine off the vehicle
    // does not take it up.
    EXPECT_EQ(flat->ThrottleInput(), 0.0f);
    EXPECT_EQ(flat->EngineRpm(), 0.0f);
}

TEST_F(DrivingTest, FullThrottleOnTheFlatReachesATractorsTopSpeed) {
    Tractor();
    vehicle->StartEngine();
    float fastest = 0.0f, at5s = 0.0f;
    for (int s = 0; s < 25; ++s) {
        Drive(1.0f, 1.0f);
        fastest = std::max(fastest, vehicle->SpeedKmh());
        // The loop counts from 0, so s == 4 is the end of the fifth second.
        if (s == 4)
            at5s = vehicle->SpeedKmh();
        ASSERT_LT(Tilt(), 5.0f) << "stays level at " << s << " s";
    }
    EXPECT_GT(at5s, 20.0f) << "strong pull from a standstill";
    EXPECT_GT(vehicle->SpeedKmh(), 30.0f);
    EXPECT_LT(fastest, 40.0f);
    // Gears count from 1, so the top gear's number equals the count of ratios. With no higher gear
    // left the engine runs past the shift-up speed, and the governor is what holds it.
    EXPECT_EQ(vehicle->CurrentGear(), static_cast<int>(vehicle->GearRatios.size()));
    EXPECT_GT(vehicle->EngineRpm(), vehicle->ShiftUpRpm);
    EXPECT_LE(vehicle->EngineRpm(), vehicle->GovernedRpm);
    EXPECT_NEAR(Position().x, 0.0f, 0.5f) << "runs straight";
}

// The setting must be reached as well as respected: at 20 km/h the tractor has to settle above
// 17.5 and never read more than 21 at the one-second samples.
TEST_F(DrivingTest, TopSpeedSettingGovernsTheRoadSpeed) {
    Tractor();
    vehicle->TopSpeedKmh = 20.0f;
    vehicle->StartEngine();
    float fastest = 0.0f;
    for (int s = 0; s < 20; ++s) {
        Drive(1.0f, 1.0f);
        fastest = std::max(fastest, vehicle->SpeedKmh());
    }
    EXPECT_GT(vehicle->SpeedKmh(), 17.5f);
    EXPECT_LT(fastest, 21.0f);
}

TEST_F(DrivingTest, RunsStraightAndLevelOnAVastGroundSlab) {
    engine.Find("Ground")->SetActive(false);
    GameObject* slab = GameObject::Create("Slab");
    // The slab is 10 m thick, so a centre at y = -5 puts its top at 0, where the tractor stands.
    slab->GetTransform().SetPosition(Vec3(0, -5.0f, 0));
    slab->AddComponent<BoxCollider>()->Size = Vec3(4000, 10, 4000);
    Tractor();
    vehicle->StartEngine();
    float worstTilt = 0.0f;
    // Driving one fixed step at a time lets the tilt be read after each of them; a reading once a
    // second could miss a short bounce.
    for (int i = 0; i < 1000; ++i) { // 20 s, some 180 m
        Drive(Engine::kFixedStep, 1.0f);
        worstTilt = std::max(worstTilt, Tilt());
    }
    EXPECT_GT(Position().z, 150.0f);
    EXPECT_NEAR(Position().x, 0.0f, 0.3f);
    EXPECT_LT(worstTilt, 2.5f) << "no bouncing on imprecise wheel rays";
}

struct ReverseCase {
    const char* Name;
    bool SemiAutomatic;
};

class ReverseTest : public DrivingTest, public ::testing::WithParamInterface<ReverseCase> {};

// Reverse is reached in two ways, by a chosen direction plus the throttle or by the brake alone,
// and both must give the same result. Speed is signed, so the band from -14 to -6 km/h means
// moving backwards, neither crawling nor racing.
TEST_P(ReverseTest, ReverseMovesItBackwardsSlowly) {
    Tractor();
    vehicle->StartEngine();
    vehicle->SetSemiAutomaticGear(GetParam().SemiAutomatic);
    Drive(0.5f, 0.0f);
    if (GetParam().SemiAutomatic) {
        vehicle->ShiftTo(GearDirection::Reverse);
        Drive(8.0f, 1.0f); // the throttle drives the chosen way
    } else {
        Drive(8.0f, 0.0f, 1.0f); // holding the brake at a standstill backs up
    }
    EXPECT_EQ(vehicle->Direction(), GearDirection::Reverse);
    EXPECT_LT(Position().z, -10.0f);
    EXPECT_LT(vehicle->SpeedKmh(), -6.0f);
    EXPECT_GT(vehicle->SpeedKmh(), -14.0f) << "reverse is slow";
}

// The last argument names the cases after their Name field, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Gearboxes, ReverseTest,
                         ::testing::Values(ReverseCase{"Automatic", false},
                                           ReverseCase{"SemiAutomatic", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DrivingTest, NeutralRevsTheEngineButDoesNotDrive) {
    Tractor();
    vehicle->StartEngine();
    vehicle->SetSemiAutomaticGear(true);
    vehicle->ShiftTo(GearDirection::Neutral);
    Drive(3.0f, 1.0f);
    // Using the tractor's own height on both sides cancels it out, so settling on the wheels does
    // not count as movement.
    EXPECT_LT(glm::length(Position() - Vec3(0, Position().y, 0)), 0.1f);
    EXPECT_GT(vehicle->EngineRpm(), 1500.0f);
}

TEST_F(DrivingTest, BrakesStopItFromTopSpeedInAPlausibleDistance) {
    Tractor();
    vehicle->StartEngine();
    // In automatic mode a brake held at a standstill selects reverse, and the six seconds of
    // braking below would end with the tractor backing up.
    vehicle->SetSemiAutomaticGear(true);
    Drive(20.0f, 1.0f);
    const float startZ = Position().z;
    Drive(6.0f, 0.0f, 1.0f);
    const float distance = Position().z - startZ;
    EXPECT_NEAR(vehicle->SpeedKmh(), 0.0f, 0.5f);
    EXPECT_GT(distance, 3.0f);
    // From 30 km/h, for example, which is 8.3 m/s, stopping within 14 m takes an average of about
    // 2.5 m/s2. The lower bound rules out a stop as if against a wall.
    EXPECT_LT(distance, 14.0f);
    EXPECT_LT(Tilt(), 6.0f) << "no nose-over";
}

TEST_F(DrivingTest, HandbrakeStopsWhereCoastingRollsOn) {
    for (bool handbrake : {false, true}) {
        // Both tractors stay in the same world, so they start 40 m apart and cannot meet.
        Tractor(Vec3(handbrake ? 20.0f : -20.0f, 0, 0));
        vehicle->StartEngine();
        vehicle->SetSemiAutomaticGear(true);
        Drive(6.0f, 1.0f);
        ASSERT_GT(vehicle->SpeedKmh(), 18.0f);
        // The handbrake is given through SetInputs and time then runs with Advance, with throttle
        // and brake both at zero, so the handbrake is the one difference between the two runs.
        vehicle->SetInputs(0.0f, 0.0f, 0.0f, handbrake);
        engine.Advance(4.0, Engine::kFixedStep);
        if (handbrake) {
            EXPECT_LT(std::fabs(vehicle->SpeedKmh()), 1.0f);
        } else {
            EXPECT_GT(vehicle->SpeedKmh(), 3.0f) << "coasting slows, but slowly";
        }
        EXPECT_LT(Tilt(), 8.0f);
    }
}

// The slope is 25 m long measured along its surface, so at 14 degrees it ends at about z = 15 +
// 24.3 = 39.3. Passing z = 40 therefore means the tractor is over the edge and on the deck.
TEST_F(DrivingTest, ClimbsTheRamp) {
    Ramp(15.0f, 14.0f, 25.0f);
    Tractor();
    vehicle->StartEngine();
    Drive(16.0f, 1.0f);
    EXPECT_GT(Position().y, rampTop + 0.5f) << "on the deck at the top";
    EXPECT_GT(Position().z, 15.0f + 25.0f);
}

struct SteerCase {
    const char* Name;
    float Steer;
};

class SteerTest : public DrivingTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteerTest, SteeringTurnsItWithoutTippingOver) {
    Tractor();
    vehicle->StartEngine();
    Drive(4.0f, 1.0f);
    float worstTilt = 0.0f;
    float turned = 0.0f, lastYaw = Yaw();
    for (int i = 0; i < 400; ++i) { // 8 s of full lock at speed
        Drive(Engine::kFixedStep, 1.0f, 0.0f, GetParam().Steer);
        float d = Yaw() - lastYaw;
        // Yaw jumps at the half circle: going from 179 to -179 gives d = -358, which becomes the
        // true step of 2. Summing such steps also keeps count beyond a full turn.
        d = d > 180 ? d - 360 : (d < -180 ? d + 360 : d);
        turned += d;
        lastYaw = Yaw();
        worstTilt = std::max(worstTilt, Tilt());
    }
    // Multiplying by the steer sign makes one bound serve both sides: -100 degrees with a steer of
    // -1 counts as 100.
    EXPECT_GT(turned * GetParam().Steer, 90.0f) << "turned the way it was steered";
    EXPECT_LT(worstTilt, 15.0f) << "no flipping";
    int grounded = 0;
    // Not all children need be wheels, so those without a WheelCollider are skipped; each grounded
    // wheel adds one.
    for (Transform* c : body->Owner().GetTransform().Children())
        if (auto* w = c->Owner().GetComponent<WheelCollider>())
            grounded += w->IsGrounded();
    EXPECT_EQ(grounded, 4);
}

INSTANTIATE_TEST_SUITE_P(Sides, SteerTest,
                         ::testing::Values(SteerCase{"Right", 1.0f}, SteerCase{"Left", -1.0f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DrivingTest, KeyboardSteeringEasesInAndGivesLessLockAtSpeed) {
    TractorRig rig = Tractor();
    auto* front =
        rig.Root->GetTransform().Find("WheelFrontLeft")->Owner().GetComponent<WheelCollider>();
    vehicle->StartEngine();
    // A single fixed step of full steer is the tap; the 0.6 s that follow are enough to reach
    // exactly 1.
    Drive(Engine::kFixedStep, 0.0f, 0.0f, 1.0f);
    EXPECT_LT(vehicle->SteerInput(), 0.1f) << "a tap does not throw the wheels over";
    Drive(0.6f, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(vehicle->SteerInput(), 1.0f);
    const float standstillLock = front->SteerAngle;
    EXPECT_NEAR(standstillLock, vehicle->MaxSteerAngle, 1.0f);
    Drive(0.1f, 0.0f, 0.0f, 0.0f);
    EXPECT_GT(vehicle->SteerInput(), 0.0f) << "and comes back smoothly";
    Drive(0.5f, 0.0f, 0.0f, 0.0f);
    // Exactly 0 is expected: the return must arrive at the centre, not creep towards it.
    EXPECT_EQ(vehicle->SteerInput(), 0.0f);
    // Speed is built up first with the wheels straight, then full lock is held for a second so
    // that easing in is over and the smaller angle is due to speed alone.
    Drive(15.0f, 1.0f);
    Drive(1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_LT(front->SteerAngle, standstillLock * 0.6f);
}

} // namespace
