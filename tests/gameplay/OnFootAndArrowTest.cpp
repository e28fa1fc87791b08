// SPDX-License-Identifier: GPL-3.0-or-later
// The on-foot driver's get-in zone and Enter button, and City mode's guidance arrow.
#include "DrivingFixture.h"

using namespace drivingtest;

namespace {

// Moves the driver in and out of a trigger zone to check the Enter prompt, then presses Enter and
// checks the hand-over to the tractor and its single click. The helpers supply the physics side: a
// trigger box, and a jump to a place followed by fixed steps. The City test drives the arrow
// through the cargo choice instead and needs no zone.
class OnFootTest : public DrivingFixture {
protected:
    hh::GameObject* Zone(hh::Vec3 at) {
        hh::GameObject* zone = hh::GameObject::Create("GetInZone");
        zone->Tag = "Player";
        zone->GetTransform().SetPosition(at);
        auto* c = zone->AddComponent<hh::BoxCollider>();
        c->IsTrigger = true;
        // The box reaches 2 units to each side, so the driver's start, 20 units away, is well
        // clear of it.
        c->Size = hh::Vec3(4.0f);
        return zone;
    }
    // A jump, not a walk: the two fixed steps let physics see the new place before the caller
    // checks the prompt.
    void WalkTo(hh::Vec3 p) {
        Obj("FirstPersonCharacter").GetTransform().SetPosition(p);
        Step(hh::Engine::kFixedStep);
        Step(hh::Engine::kFixedStep);
    }
};

TEST_F(OnFootTest, TheZoneShowsEnterAndEnterHandsOverToTheTractor) {
    Play(LevelMode::Hill, 1);
    hh::GameObject& driver = Obj("FirstPersonCharacter");
    auto* body = driver.AddComponent<hh::Rigidbody>();
    // Kinematic, so gravity does not pull the driver away from where WalkTo puts it.
    body->SetIsKinematic(true);
    driver.AddComponent<hh::CapsuleCollider>();
    const hh::Vec3 start = driver.GetTransform().Position();
    const hh::Vec3 zone = start + hh::Vec3(20, 0, 0);
    Zone(zone);
    Step();
    EXPECT_FALSE(Active("EnterButton"));
    // Two rounds show that the prompt comes back after it has been hidden once.
    for (int visit = 0; visit < 2; ++visit) {
        WalkTo(zone);
        EXPECT_TRUE(Active("EnterText")) << "visit " << visit;
        EXPECT_TRUE(Active("EnterButton"));
        WalkTo(start);
        EXPECT_FALSE(Active("EnterText"));
        EXPECT_FALSE(Active("EnterButton"));
    }
    WalkTo(zone);
    driver.GetComponent<FirstPersonKVZ>()->OnEnterButtonClick();
    EXPECT_TRUE(Active("TractorCanvas"));
    EXPECT_FALSE(Active("FPControlsPanel"));
    EXPECT_TRUE(Active("ChaseCameraObject"));
    const auto& banner = (*Ads().BannerHandler)[0].BannerView();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(static_cast<hh::RecordingAdNetwork::FakeBanner&>(*banner).Visible);
    EXPECT_FALSE(driver.ActiveSelf());
    // One line although the zone was entered three times: it goes with the press, not with the
    // visits.
    EXPECT_EQ(hh::Log::Count("Enter"), 1);
    EXPECT_FALSE(Tractor().Owner().GetComponent<hh::VehicleController>()->IsEngineRunning());
}

// Enter is a button like any other: one click, and the driver's leaving does not cut it off.
TEST_F(OnFootTest, EnterPlaysOneClick) {
    Play(LevelMode::Hill, 1);
    Step();
    // Taken as a baseline, so clicks made while the level opened do not count.
    const int clicks = Clicks();
    Obj("FirstPersonCharacter").GetComponent<FirstPersonKVZ>()->OnEnterButtonClick();
    Step();
    EXPECT_EQ(Clicks(), clicks + 1);
}

TEST_F(OnFootTest, TheArrowHoversAboveTheTractorAndPointsAtTheParkingPoint) {
    Play(LevelMode::City, 4);
    Step();
    hh::GameObject& arrow = *Handler().Arrow;
    // Put at the origin so that any movement before the 1.5 s wait is over shows up.
    arrow.GetTransform().SetPosition(hh::Vec3(0, 0, 0));
    Handler().ShowCargoSelectionPanel();
    Advance(1.0);
    EXPECT_EQ(arrow.GetTransform().Position(), hh::Vec3(0)) << "still until it has its target";
    Advance(0.6);
    ASSERT_TRUE(arrow.GetComponent<ArrowFollowKVZ>()->ArrowLookAtTarget);
    Step();
    const hh::Vec3 tractor = Tractor().GetTransform().Position();
    EXPECT_NEAR(glm::distance(arrow.GetTransform().Position(), tractor + hh::Vec3(0, 2.25f, 0)),
                0.0f, 1e-3f);
    // The tractor climbs: the arrow keeps its height above it; it keeps pointing at the target.
    Tractor().GetTransform().SetPosition(tractor + hh::Vec3(0, 10, 0));
    Step();
    Step();
    const hh::Vec3 p = arrow.GetTransform().Position();
    // The 10 units climbed plus the hover height of 2.25.
    EXPECT_NEAR(p.y, tractor.y + 12.25f, 1e-3f);
    const hh::Vec3 toTarget =
        glm::normalize(Obj("CityLevel4/ParkingPoint").GetTransform().Position() - p);
    // Both vectors have unit length, so 0.999 allows an error of about 2.6 degrees.
    EXPECT_GT(glm::dot(arrow.GetTransform().Forward(), toTarget), 0.999f);
}

} // namespace
