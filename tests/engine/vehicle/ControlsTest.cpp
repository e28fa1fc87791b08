// SPDX-License-Identifier: GPL-3.0-or-later
// Driver-facing parts: the gear selector's notifications, shift requests, the engine sound object,
// and the chase camera's follow. (Which devices give the inputs is the game's: DriverInputTest.)
#include "VehicleFixture.h"

#include "engine/sound/AudioSource.h"
#include "engine/vehicle/ChaseCamera.h"
#include "engine/vehicle/GearSelector.h"

using namespace hh;
using hh::test::VehicleTest;

namespace {

using ControlsTest = VehicleTest;

// Six selections give five notifications, since the second Reverse changes nothing. Each entry
// pairs the direction told with the one the vehicle had at that moment; were listeners called
// before the shift, the two halves would differ.
TEST_F(ControlsTest, GearSelectorShiftsThenNotifiesEveryChangeOnce) {
    Tractor();
    vehicle->StartEngine();
    // In semi-automatic mode the direction is chosen by the selector and not by the pedals.
    vehicle->SetSemiAutomaticGear(true);
    GameObject* ui = GameObject::Create("GearSelector");
    auto* selector = ui->AddComponent<GearSelector>();
    selector->Vehicle = vehicle;
    std::vector<std::pair<GearDirection, GearDirection>> heard; // (told, vehicle's at that time)
    selector->AddListener([&](GearDirection d) { heard.push_back({d, vehicle->Direction()}); });
    // One step before the first selection: the position the selector starts in must not be
    // reported as a change, and the expected list has no entry for it.
    engine.Step(0.02);
    const GearDirection sequence[] = {GearDirection::Neutral, GearDirection::Reverse,
                                      GearDirection::Reverse, GearDirection::Drive,
                                      GearDirection::Reverse, GearDirection::Neutral};
    for (GearDirection d : sequence) {
        selector->Select(d);
        // A step after each selection gives a late or doubled notification the chance to show up
        // in the list.
        engine.Step(0.02);
    }
    const std::vector<std::pair<GearDirection, GearDirection>> expected = {
        {GearDirection::Neutral, GearDirection::Neutral},
        {GearDirection::Reverse, GearDirection::Reverse},
        {GearDirection::Drive, GearDirection::Drive},
        {GearDirection::Reverse, GearDirection::Reverse},
        {GearDirection::Neutral, GearDirection::Neutral}};
    EXPECT_EQ(heard, expected) << "a repeated position is no change; the vehicle shifted first";
}

// Select is never called here. The selector has to find out from the vehicle that the direction
// changed, first by the brake and then by a shift request, and pass both on to its listeners.
TEST_F(ControlsTest, GearSelectorFollowsShiftsMadeByThePedalsAndShiftRequests) {
    Tractor();
    vehicle->StartEngine();
    auto* selector = GameObject::Create("GearSelector")->AddComponent<GearSelector>();
    selector->Vehicle = vehicle;
    std::vector<GearDirection> heard;
    selector->AddListener([&](GearDirection d) { heard.push_back(d); });
    Drive(1.0f, 0.0f, 1.0f); // automatic: the brake at a standstill selects reverse
    EXPECT_EQ(selector->Position(), GearDirection::Reverse);
    vehicle->SetInputs(0.0f, 0.0f, 0.0f); // off the brake, or it selects reverse again
    vehicle->ShiftUp();
    // The selector needs a step to see the shift from Reverse up to Neutral.
    engine.Step(0.02);
    EXPECT_EQ(heard, (std::vector<GearDirection>{GearDirection::Reverse, GearDirection::Neutral}));
}

// Shift requests move one position at a time and stop at the ends.
TEST_F(ControlsTest, ShiftRequestsStepThroughDriveNeutralReverse) {
    // The vehicle starts in Drive, so two requests down reach Reverse and the third has no effect;
    // the way up mirrors this. The direction is read straight after each call with no step
    // between, so a request must act at once, here even with the engine not started.
    Tractor();
    vehicle->SetSemiAutomaticGear(true);
    const GearDirection afterDowns[] = {GearDirection::Neutral, GearDirection::Reverse,
                                        GearDirection::Reverse};
    for (GearDirection d : afterDowns) {
        vehicle->ShiftDown();
        EXPECT_EQ(vehicle->Direction(), d);
    }
    const GearDirection afterUps[] = {GearDirection::Neutral, GearDirection::Drive,
                                      GearDirection::Drive};
    for (GearDirection d : afterUps) {
        vehicle->ShiftUp();
        EXPECT_EQ(vehicle->Direction(), d);
    }
}

TEST_F(ControlsTest, EngineSoundLivesUnderAllAudioSourcesAndFollowsEngineSpeed) {
    TractorRig rig = Tractor();
    Transform* sounds = rig.Root->GetTransform().Find("All Audio Sources");
    ASSERT_NE(sounds, nullptr);
    // At least one child is required, or the loop below would pass without checking anything.
    ASSERT_GE(sounds->ChildCount(), 1);
    for (Transform* child : sounds->Children())
        EXPECT_NE(child->Owner().GetComponent<AudioSource>(), nullptr) << child->Owner().Name;
    AudioSource* loop = vehicle->EngineSound().Get();
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->Loop);
    vehicle->StartEngine();
    // Half a second without throttle lets the engine settle, so that the pitch taken next is that
    // of idling.
    Drive(0.5f, 0.0f);
    const float idlePitch = loop->Pitch;
    Drive(6.0f, 1.0f);
    EXPECT_GT(vehicle->EngineRpm(), 1500.0f);
    // The pitch is compared with the idle reading, not with a fixed number, so the sound can be
    // retuned as long as it rises by more than 0.3 when the engine revs.
    EXPECT_GT(loop->Pitch, idlePitch + 0.3f);
}

class ChaseTest : public ControlsTest, public ::testing::WithParamInterface<double> {};

// A body gliding at 10 m/s, drawn interpolated, followed at uneven frame lengths.
TEST_P(ChaseTest, FollowsWithoutJitterAtAnyFrameRate) {
    const double frame = GetParam();
    GameObject* car = GameObject::Create("Car");
    car->AddComponent<SphereCollider>();
    auto* rb = car->AddComponent<Rigidbody>();
    // Without gravity the body keeps its height and speed, so any change in the camera's distance
    // comes from the following itself.
    rb->SetUseGravity(false);
    // Physics moves in fixed steps of 0.02 s, which is 0.2 m at this speed. Drawn without
    // interpolation, the car would jump by that much in some frames and stand still in others, far
    // beyond the millimetre allowed below.
    rb->Interpolate = true;
    rb->SetVelocity(Vec3(0, 0, 10));
    GameObject* cam = GameObject::Create("ChaseCamera");
    auto* chase = cam->AddComponent<ChaseCamera>();
    chase->Target = car;
    std::vector<float> offsets;
    for (int i = 0; i < static_cast<int>(3.0 / frame); ++i) {
        engine.Step(frame);
        offsets.push_back(
            glm::length(cam->GetTransform().Position() - car->GetTransform().Position()));
    }
    // The camera sits FollowDistance behind and FollowHeight above, so the straight line to the
    // car is the hypotenuse of the two.
    const float expected = std::sqrt(chase->FollowDistance * chase->FollowDistance +
                                     chase->FollowHeight * chase->FollowHeight);
    // The first five frames are left out, while the camera and the interpolation take up their
    // places.
    for (size_t i = 5; i < offsets.size(); ++i)
        ASSERT_NEAR(offsets[i], expected, 1e-3f) << "frame " << i;
    const Vec3 look = cam->GetTransform().Forward();
    EXPECT_GT(look.z, 0.9f) << "looks ahead at the car";
}

// None of these lengths is a multiple of the 0.02 s step. At 1/20 a frame holds two and a half
// steps, so two and three alternate; at 1/60 some frames have no step at all.
INSTANTIATE_TEST_SUITE_P(FrameLengths, ChaseTest, ::testing::Values(1.0 / 60, 1.0 / 45, 1.0 / 20));

// Half a second is 10 frames at 1/20 but 60 at 1/120. Easing by a fixed share per frame would turn
// the faster run much further, so the easing has to depend on elapsed time for the two results to
// agree.
TEST_F(ControlsTest, ChaseCameraSwingsRoundAtTheSameRateAtAnyFrameRate) {
    auto headingAfterTurn = [](double frame) {
        Engine e;
        GameObject* car = GameObject::Create("Car");
        GameObject* cam = GameObject::Create("ChaseCamera");
        auto* chase = cam->AddComponent<ChaseCamera>();
        chase->Target = car;
        // The first step puts the camera behind the car in its old heading; the turn then comes as
        // a sudden 90 degrees.
        e.Step(frame);
        car->GetTransform().SetRotation(QuatFromEuler(Vec3(0, 90, 0)));
        chase->FollowDistance = 4.0f; // changed at run time
        e.Advance(0.5, frame);
        // This points from the camera to the car, so its heading is 0 when the camera is behind a
        // car facing +z and 90 once it has swung fully round.
        const Vec3 back = car->GetTransform().Position() - cam->GetTransform().Position();
        return std::make_pair(glm::degrees(std::atan2(back.x, back.z)),
                              glm::length(Vec3(back.x, 0, back.z)));
    };
    const auto slow = headingAfterTurn(1.0 / 20);
    const auto fast = headingAfterTurn(1.0 / 120);
    EXPECT_GT(slow.first, 30.0f);
    EXPECT_LT(slow.first, 85.0f) << "eases round, no snap";
    EXPECT_NEAR(slow.first, fast.first, 1.5f);
    EXPECT_NEAR(slow.second, fast.second, 0.1f);
    EXPECT_LT(slow.second, 9.0f) << "moving in to the new distance";
}

} // namespace
