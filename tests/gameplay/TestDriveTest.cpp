// SPDX-License-Identifier: GPL-3.0-or-later
// The proving ground's own pieces: the volume lights up only for the tractor and only while it
// is inside; the hitch probe couples the trailer whose eye is right behind the tow point, once,
// and settles the joint onto the tow point 1.5 s later.
#include "gameplay/TestDrive.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleRigs.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {

constexpr double kFrame = 1.0 / 50.0; // one fixed step a frame

class TestDriveTest : public testing::Test {
protected:
    TestDriveTest() {
        Log::SetEcho(false);
        Log::Clear();
    }
    // A floating body with one box collider, 2 m wide.
    GameObject* Body(const std::string& name, Vec3 at, bool kinematic = true) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<BoxCollider>()->Size = Vec3(2.0f);
        auto* body = o->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetIsKinematic(kinematic);
        return o;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine_.Step(kFrame);
    }

    Engine engine_;
    PhysicsWorld& installed_ = PhysicsWorld::Install(engine_);
};

struct VolumeCase {
    const char* Mover;
    bool Lights;
};

class TestDriveVolumeTest : public TestDriveTest, public testing::WithParamInterface<VolumeCase> {};

} // namespace

TEST_P(TestDriveVolumeTest, LightsUpOnlyForTheTractorWhileItIsInside) {
    GameObject* volume = GameObject::Create("TestVolume");
    auto* box = volume->AddComponent<BoxCollider>();
    box->Size = Vec3(6.0f);
    box->IsTrigger = true;
    auto* look = volume->AddComponent<TestDriveVolume>();
    look->Look = Material::Make("VolumeGlow", Vec4(1.0f));
    GameObject* mover = Body(GetParam().Mover, {20.0f, 0.0f, 0.0f});
    Steps(2);
    EXPECT_EQ(look->Look->Color, TestDriveVolume::kOutsideColor);

    mover->GetTransform().SetPosition(Vec3(0.0f));
    Steps(3);
    EXPECT_EQ(look->Inside, GetParam().Lights ? 1 : 0);
    EXPECT_EQ(look->Look->Color,
              GetParam().Lights ? TestDriveVolume::kInsideColor : TestDriveVolume::kOutsideColor);
    EXPECT_EQ(Log::Count("TestDrive: tractor in the volume"), GetParam().Lights ? 1 : 0);

    mover->GetTransform().SetPosition({-20.0f, 0.0f, 0.0f});
    Steps(3);
    EXPECT_EQ(look->Inside, 0);
    EXPECT_EQ(look->Look->Color, TestDriveVolume::kOutsideColor);
}

INSTANTIATE_TEST_SUITE_P(Movers, TestDriveVolumeTest,
                         testing::Values(VolumeCase{"Tractor", true}, VolumeCase{"Trailer", false}),
                         [](const auto& info) { return std::string(info.param.Mover); });

namespace {

// A tractor at the origin with its tow point 2 m behind, and a trailer whose eye (tagged
// "Trailer") sits `gap` metres behind the tow point.
class TestDriveCouplerTest : public TestDriveTest {
protected:
    void Build(float gap, bool withJoint = true) {
        tractor_ = Body("Tractor", Vec3(0.0f));
        GameObject* hitch = GameObject::Create("Hitch", tractor_);
        hitch->GetTransform().SetLocalPosition({0.0f, 0.0f, -2.0f});
        trailer_ = GameObject::Create("Trailer");
        trailer_->GetTransform().SetPosition({0.0f, 0.0f, -2.0f - gap - 2.0f});
        auto* body = trailer_->AddComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetConstraints(RigidbodyConstraints::FreezeAll);
        if (withJoint)
            joint_ = trailer_->AddComponent<ConfigurableJoint>();
        GameObject* eye = GameObject::Create("Eye", trailer_);
        eye->Tag = "Trailer";
        eye->GetTransform().SetLocalPosition({0.0f, 0.0f, 1.5f});
        eye->AddComponent<BoxCollider>()->Size = Vec3(1.0f);
        wheels_ = GameObject::Create("WheelColliders", trailer_);
        wheels_->SetActive(false);
        coupler_ = tractor_->AddComponent<TestDriveCoupler>();
        coupler_->Tractor = tractor_;
        coupler_->Hitch = hitch;
    }

    GameObject* tractor_ = nullptr;
    GameObject* trailer_ = nullptr;
    GameObject* wheels_ = nullptr;
    ConfigurableJoint* joint_ = nullptr;
    TestDriveCoupler* coupler_ = nullptr;
};

} // namespace

TEST_F(TestDriveCouplerTest, CouplesTheTrailerRightBehindOnceAndSettlesItLater) {
    Build(0.05f);
    Steps(1);
    ASSERT_TRUE(coupler_->Coupled());
    EXPECT_EQ(joint_->ConnectedBody.Get(), tractor_->GetComponent<Rigidbody>());
    EXPECT_EQ(trailer_->GetComponent<Rigidbody>()->Constraints(), RigidbodyConstraints::None);
    EXPECT_EQ(trailer_->GetTransform().Parent(), &tractor_->GetTransform());
    EXPECT_TRUE(wheels_->ActiveSelf());
    EXPECT_TRUE(joint_->AutoConfigureConnectedAnchor) << "not settled yet";

    engine_.Advance(TestDriveCoupler::kSettleSeconds - 0.1, kFrame);
    EXPECT_TRUE(joint_->AutoConfigureConnectedAnchor);
    engine_.Advance(0.2, kFrame);
    EXPECT_FALSE(joint_->AutoConfigureConnectedAnchor);
    EXPECT_EQ(joint_->ConnectedAnchor, Vec3(0.0f, TractorRig::kHitchY, TractorRig::kHitchZ));
    Steps(10);
    EXPECT_EQ(Log::Count("Trailer"), 1) << "coupled once";
}

struct FarCase {
    const char* Name;
    float Gap;
    bool WithJoint;
};

class TestDriveCouplerMisses : public TestDriveCouplerTest,
                               public testing::WithParamInterface<FarCase> {};

TEST_P(TestDriveCouplerMisses, LeavesTheTrailerAlone) {
    Build(GetParam().Gap, GetParam().WithJoint);
    Steps(5);
    EXPECT_FALSE(coupler_->Coupled());
    EXPECT_EQ(trailer_->GetTransform().Parent(), nullptr);
    EXPECT_FALSE(wheels_->ActiveSelf());
    EXPECT_EQ(Log::Count("Trailer"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TestDriveCouplerMisses,
                         testing::Values(FarCase{"OutOfReach", 0.5f, true},
                                         FarCase{"NoJoint", 0.05f, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The trailer taken away before the joint settles: the settle finds it gone and does nothing.
TEST_F(TestDriveCouplerTest, ATrailerGoneBeforeItSettlesIsLeftAlone) {
    Build(0.05f);
    Steps(1);
    ASSERT_TRUE(coupler_->Coupled());
    GameObject::Destroy(trailer_);
    engine_.Advance(2.0, kFrame);
    EXPECT_TRUE(coupler_->Coupled());
    EXPECT_EQ(tractor_->GetTransform().ChildCount(), 1) << "only the tow point is left";
}

// The proving ground drives at once: the engine runs from the first frame, and a starter whose
// tractor is gone does nothing.
TEST_F(TestDriveTest, TheStarterRunsTheEngineFromTheFirstFrame) {
    TractorRig rig = BuildTractor("Tractor", Vec3(0.0f));
    auto* vehicle = rig.Root->GetComponent<VehicleController>();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_FALSE(vehicle->IsEngineRunning());
    rig.Root->AddComponent<TestDriveStarter>()->Vehicle = vehicle;
    Steps(1);
    EXPECT_TRUE(vehicle->IsEngineRunning());

    // A starter that comes to life only after its tractor is gone.
    GameObject* late = GameObject::Create("Starter");
    late->SetActive(false);
    TractorRig other = BuildTractor("Other", {20.0f, 0.0f, 0.0f});
    auto* starter = late->AddComponent<TestDriveStarter>();
    starter->Vehicle = other.Root->GetComponent<VehicleController>();
    GameObject::Destroy(other.Root);
    Steps(1);
    ASSERT_FALSE(starter->Vehicle);
    late->SetActive(true);
    Steps(2); // its start finds the handle empty instead of a freed vehicle
}
