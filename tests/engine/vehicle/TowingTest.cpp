// SPDX-License-Identifier: GPL-3.0-or-later
// Towing: the tractor backs up until its hitch probe finds the trailer's eye, the trailer is
// coupled as the game does it, settles onto the tow point, and follows through a turn without
// leaving the ground or blowing up.
#include "VehicleFixture.h"

using namespace hh;
using hh::test::VehicleTest;

namespace {

class TowingTest : public VehicleTest {
protected:
    // The tractor at the origin facing +z; the trailer parked behind with a 1 m gap.
    void Park() {
        tractor = Tractor();
        const float z = TractorRig::kHitchZ - TrailerRig::kHitchZ - 1.0f;
        trailer = BuildTrailer("Trailer", Vec3(0, 0, z));
        trailerBody = trailer.Root->GetComponent<Rigidbody>();
        joint = trailer.Root->GetComponent<ConfigurableJoint>();
    }
    // Backs up until the probe behind the hitch sees the eye; false if it never does.
    bool BackOntoHitch(float seconds) {
        vehicle->StartEngine();
        vehicle->SetInputs(0.0f, 0.35f, 0.0f); // automatic: brake at a standstill backs up
        for (int i = 0; i < static_cast<int>(seconds / Engine::kFixedStep); ++i) {
            engine.Step(Engine::kFixedStep);
            const Transform& h = tractor.Hitch->GetTransform();
            RaycastHit hit;
            if (Physics::Raycast(h.Position(), -h.Forward(), hit, 0.1f) &&
                hit.HitCollider->Tag() == "Trailer")
                return true;
        }
        return false;
    }
    // The game's settling 1.5 s after coupling: fixed anchor on the tow point, trailer still.
    void Settle() {
        joint->AutoConfigureConnectedAnchor = false;
        joint->ConnectedAnchor = Vec3(0, TractorRig::kHitchY, TractorRig::kHitchZ);
        trailerBody->SetVelocity(Vec3(0));
        trailerBody->SetAngularVelocity(Vec3(0));
    }
    float Gap() const {
        const Vec3 eye = trailer.Root->GetTransform().TransformPoint(joint->Anchor);
        return glm::length(eye - tractor.Hitch->GetTransform().Position());
    }
    float TrailerTilt() const {
        return glm::degrees(
            std::acos(std::clamp(trailer.Root->GetTransform().Up().y, -1.0f, 1.0f)));
    }

    TractorRig tractor;
    TrailerRig trailer;
    Rigidbody* trailerBody = nullptr;
    ConfigurableJoint* joint = nullptr;
};

TEST_F(TowingTest, ParkedTrailerStaysPutUntilCoupled) {
    Park();
    const Vec3 start = trailer.Root->GetTransform().Position();
    Drive(3.0f, 0.0f);
    EXPECT_EQ(trailer.Root->GetTransform().Position(), start) << "frozen, wheels off";
    EXPECT_FALSE(trailer.Root->GetComponent<TrailerController>()->WheelsActive());
}

TEST_F(TowingTest, BacksOntoTheHitchThenTowsThroughATurn) {
    Park();
    ASSERT_TRUE(BackOntoHitch(10.0f)) << "the probe finds the trailer's eye";
    EXPECT_LT(Position().z, -0.5f) << "it did back up";
    Couple(tractor, trailer);
    Drive(1.5f, 0.0f);
    EXPECT_TRUE(joint->IsBuilt());
    Settle();
    Drive(1.0f, 0.0f);
    EXPECT_LT(Gap(), 0.05f) << "pulled onto the tow point";

    const float yaw0 = Yaw();
    float worstGap = 0.0f, worstTilt = 0.0f, lowest = 10.0f, highest = -10.0f;
    auto watch = [&] {
        worstGap = std::max(worstGap, Gap());
        worstTilt = std::max(worstTilt, TrailerTilt());
        const float y = trailer.Root->GetTransform().Position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
        ASSERT_TRUE(std::isfinite(y));
    };
    for (int i = 0; i < 250; ++i) { // 5 s ahead
        Drive(Engine::kFixedStep, 1.0f);
        watch();
    }
    EXPECT_GT(vehicle->SpeedKmh(), 15.0f) << "pulls the trailer";
    for (int i = 0; i < 500; ++i) { // 10 s of a steady turn
        Drive(Engine::kFixedStep, 0.6f, 0.0f, 0.6f);
        watch();
    }
    float turned = Yaw() - yaw0;
    turned = turned < 0 ? turned + 360 : turned;
    EXPECT_GT(turned, 60.0f);
    EXPECT_LT(worstGap, 0.15f) << "the towbar holds";
    EXPECT_LT(worstTilt, 12.0f) << "no tipping";
    EXPECT_GT(lowest, 0.5f) << "never sinks";
    EXPECT_LT(highest, 1.3f) << "never leaves the ground";
    EXPECT_EQ(trailer.Root->GetComponent<TrailerController>()->GroundedWheels(), 2);
    // The trailer trails: its nose points at the tractor's hitch.
    const Vec3 toHitch =
        tractor.Hitch->GetTransform().Position() - trailer.Root->GetTransform().Position();
    EXPECT_GT(glm::dot(glm::normalize(toHitch), trailer.Root->GetTransform().Forward()), 0.9f);
    EXPECT_EQ(trailer.Root->GetTransform().Parent(), &tractor.Root->GetTransform());
}

TEST_F(TowingTest, ProbeIgnoresOtherTagsAndStopsAtTheFirstCollider) {
    Park();
    // A post between the tractor and the trailer's eye.
    GameObject* crate = GameObject::Create("Crate");
    crate->GetTransform().SetPosition(Vec3(0, 0.5f, TractorRig::kHitchZ - 0.6f));
    crate->AddComponent<BoxCollider>()->Size = Vec3(0.6f, 0.6f, 0.3f);
    EXPECT_FALSE(BackOntoHitch(6.0f)) << "the crate is hit first and is no hitch";
}

} // namespace
