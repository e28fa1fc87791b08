// SPDX-License-Identifier: GPL-3.0-or-later
// Climbing with a load: the coupled rig, its trailer carrying the heaviest cargo, pulls away from
// a standstill and climbs the steepest grade the levels use at a steady speed, in one gear.
#include "VehicleFixture.h"

#include <vector>

using namespace hh;
using hh::test::VehicleTest;

namespace {

struct GradeCase {
    const char* Name;
    float Grade; // rise over run
};

// The front wheels stand just short of the slope's foot.
constexpr float kFoot = 2.5f;

class ClimbingTest : public VehicleTest, public ::testing::WithParamInterface<GradeCase> {
protected:
    // Tractor at the origin with its trailer coupled and settled behind it, loaded to the
    // heaviest trailer and cargo of the game.
    void CoupledRig() {
        tractor = Tractor();
        // The smallest tractor of the game: the least torque for its weight.
        body->SetMass(3800.0f);
        vehicle->MaxEngineTorque = 260.0f;
        const float z = TractorRig::kHitchZ - TrailerRig::kHitchZ;
        trailer = BuildTrailer("Trailer", Vec3(0, 0, z));
        trailer.Root->GetComponent<Rigidbody>()->SetMass(1800.0f + 300.0f);
        Couple(tractor, trailer);
        auto* joint = trailer.Root->GetComponent<ConfigurableJoint>();
        joint->AutoConfigureConnectedAnchor = false;
        joint->ConnectedAnchor = Vec3(0, TractorRig::kHitchY, TractorRig::kHitchZ);
        Drive(1.0f, 0.0f);
    }
    TractorRig tractor;
    TrailerRig trailer;
};

TEST_P(ClimbingTest, LoadedRigClimbsFromAStandstillSteadilyInOneGear) {
    const float degrees = glm::degrees(std::atan(GetParam().Grade));
    const float length = 60.0f;
    Ramp(kFoot, degrees, length);
    CoupledRig();
    vehicle->StartEngine();
    ASSERT_NEAR(vehicle->SpeedKmh(), 0.0f, 0.2f) << "standing still at the foot";
    // The run up the slope: the tractor's nose from 2 m past the foot to the top.
    const float footZ = kFoot, topZ = kFoot + std::cos(glm::radians(degrees)) * length;
    std::vector<float> steadySpeeds;
    std::vector<int> gears{vehicle->CurrentGear()};
    float seconds = 0.0f;
    while (Position().z < topZ && seconds < 60.0f) {
        Drive(Engine::kFixedStep, 1.0f);
        seconds += static_cast<float>(Engine::kFixedStep);
        if (vehicle->CurrentGear() != gears.back())
            gears.push_back(vehicle->CurrentGear());
        // The second half of the slope: the rig has found its pace.
        if (Position().z > (footZ + topZ) * 0.5f && Position().z < topZ - 2.0f)
            steadySpeeds.push_back(vehicle->SpeedKmh());
        ASSERT_LT(Tilt(), degrees + 8.0f) << "no rearing up at " << seconds << " s";
    }
    ASSERT_GE(Position().z, topZ) << "stalled on the slope after " << seconds << " s at "
                                  << vehicle->SpeedKmh() << " km/h";
    ASSERT_FALSE(steadySpeeds.empty());
    const auto [low, high] = std::minmax_element(steadySpeeds.begin(), steadySpeeds.end());
    EXPECT_GT(*low, 6.0f) << "no crawling";
    EXPECT_LT(*high - *low, 2.0f) << "a steady pace";
    // Hunting is a shift undone: up then down again, or down then up.
    int reversals = 0;
    for (size_t i = 2; i < gears.size(); ++i)
        reversals += (gears[i] - gears[i - 1]) * (gears[i - 1] - gears[i - 2]) < 0;
    EXPECT_EQ(reversals, 0) << "no hunting between gears";
    std::printf("%s: up %.0f m in %.1f s, %.1f to %.1f km/h, gears", GetParam().Name, length,
                seconds, *low, *high);
    for (int g : gears)
        std::printf(" %d", g);
    std::printf("\n");
}

INSTANTIATE_TEST_SUITE_P(Grades, ClimbingTest,
                         ::testing::Values(GradeCase{"HillRoad8", 0.08f},
                                           GradeCase{"Steep15", 0.15f},
                                           GradeCase{"Steepest20", 0.20f}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
