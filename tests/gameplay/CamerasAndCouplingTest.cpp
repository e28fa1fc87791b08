// SPDX-License-Identifier: GPL-3.0-or-later
// The camera cycle, headlights, steering switch and view-distance slider, and the trailer
// coupling that forces the body view.
#include "DrivingFixture.h"

using namespace drivingtest;

namespace {

// Starts a level, works the HUD or the trailer hitch, and compares the view flags, camera objects,
// panels and joint with what should follow. ExpectView does that comparison for the view tests,
// and Chase reaches the follow camera whose distance and height change with the view. Coupling is
// entered two ways: some tests call AttachTrailer on the hitch directly, while ProbeTest places a
// hitch behind the detector and lets fixed steps find it. A level must be started before the
// tractor, its cameras or the hitch are used.
class CameraTest : public DrivingFixture {
protected:
    // Starts Hill level 1 with the chosen tractor and trailer, then runs one frame, so that a test
    // begins on a level that has already been stepped.
    void StartLevel(int tractor = 0, int trailer = 0) {
        Play(LevelMode::Hill, 1, tractor, trailer);
        Step();
    }
    enum class View { Main, Top, Driver, Body };
    // The view flags and camera objects agree on exactly one view.
    void ExpectView(View v) {
        PlayUIKVZ& hud = Hud();
        EXPECT_EQ(hud.MainCameraOn(), v == View::Main);
        EXPECT_EQ(hud.TopCameraOn(), v == View::Top);
        EXPECT_EQ(hud.DriverCameraOn(), v == View::Driver);
        EXPECT_EQ(hud.BodyCameraOn(), v == View::Body);
        // Main and Body share the chase camera object, so this object alone cannot tell them
        // apart; the separate MainCameraOn and BodyCameraOn flags do. The top and driver views
        // have camera objects of their own.
        EXPECT_EQ(hud.ChaseCameraObject->ActiveSelf(), v == View::Main || v == View::Body);
        EXPECT_EQ(Tractor().TopCamera->ActiveSelf(), v == View::Top);
        EXPECT_EQ(Tractor().DriverCamera->ActiveSelf(), v == View::Driver);
    }
    hh::ChaseCamera& Chase() { return *Tractor().ChaseCamera; }
};

TEST_F(CameraTest, FourPressesCycleTopDriverBodyMainWithOneClickEach) {
    StartLevel();
    // These values differ from the body view's 14 and 6, so a later reading of 8 and 3 can only
    // mean that the body view's change was undone.
    Chase().FollowDistance = 8.0f;
    Chase().FollowHeight = 3.0f;
    ExpectView(View::Main);
    const View cycle[] = {View::Top, View::Driver, View::Body, View::Main};
    int clicks = Clicks();
    for (View v : cycle) {
        Hud().ChangeCamera();
        ExpectView(v);
        // The expected count grows with each press, so a press with no click or with two fails at
        // that press instead of being evened out over the whole cycle.
        EXPECT_EQ(Clicks(), ++clicks);
        if (v == View::Body) {
            EXPECT_FLOAT_EQ(Chase().FollowDistance, 14.0f);
            EXPECT_FLOAT_EQ(Chase().FollowHeight, 6.0f);
        }
    }
    EXPECT_FLOAT_EQ(Chase().FollowDistance, 8.0f) << "the main view gets its distance back";
    EXPECT_FLOAT_EQ(Chase().FollowHeight, 3.0f);
}

TEST_F(CameraTest, CouplingDuringTheTopViewLeavesTheBodyViewWithTowingValuesForMain) {
    StartLevel();
    Chase().FollowDistance = 8.0f;
    Chase().FollowHeight = 3.0f;
    // One press from Main leads to Top, so the trailer is coupled while the chase camera object is
    // off.
    Hud().ChangeCamera();
    ExpectView(View::Top);
    auto* hitch = Obj("Trailer1/TrailerHitch").GetComponent<TrailerAttachPointKVZ>();
    hitch->AttachTrailer();
    EXPECT_TRUE(Tractor().IsTrailerConnected) << "gates and parking respond at once";
    ExpectView(View::Top);
    EXPECT_FALSE(Active("CargoSelectionPanelBase"));
    // While the trailer settles, the joint works out its connected anchor itself. Once settled
    // that is switched off and the anchor is pinned to TractorConnectedAnchor, which is checked
    // further down.
    EXPECT_TRUE(hitch->AttachingJoint->AutoConfigureConnectedAnchor);
    // 1.4 seconds stays under the 1.5 second limit and the next 0.2 bring the total to 1.6. Both
    // checks thus lie two frames of 0.05 away from the limit, and rounding in the summed frame
    // times cannot tip them.
    Advance(1.4, 0.05);
    EXPECT_FALSE(Active("CargoSelectionPanelBase")) << "settling takes 1.5 game seconds";
    Advance(0.2, 0.05);
    ExpectView(View::Body);
    EXPECT_TRUE(Active("CargoSelectionPanelBase"));
    EXPECT_TRUE(Active("CargoSelectionPanel1"));
    EXPECT_FALSE(hitch->AttachingJoint->AutoConfigureConnectedAnchor);
    EXPECT_EQ(hitch->AttachingJoint->ConnectedAnchor, hitch->TractorConnectedAnchor);
    // The hitch object is switched off, not destroyed, so the pointer taken before coupling can
    // still be read here.
    EXPECT_FALSE(hitch->Owner().ActiveSelf());
    // Body is followed by Main in the cycle. Coupling has replaced the values Main returns to: 11
    // and 4.5 are neither the 8 and 3 set at the start nor the body view's 14 and 6.
    Hud().ChangeCamera();
    ExpectView(View::Main);
    EXPECT_FLOAT_EQ(Chase().FollowDistance, 11.0f)
        << "towing distance, not the one before coupling";
    EXPECT_FLOAT_EQ(Chase().FollowHeight, 4.5f);
}

TEST_F(CameraTest, CouplingJoinsTheTrailerAndFreesIt) {
    StartLevel();
    hh::GameObject& trailer = Obj("Trailer1");
    auto* hitch = Obj("Trailer1/TrailerHitch").GetComponent<TrailerAttachPointKVZ>();
    // Taken before coupling, because the trailer then becomes a child of the tractor. Its world
    // position must survive the change of parent, apart from a rounding error of up to 0.001.
    const hh::Vec3 where = trailer.GetTransform().Position();
    const int attachSounds = PlaysOf(SoundManager::instance()->TrailerAttach);
    hitch->AttachTrailer();
    EXPECT_EQ(hitch->AttachingJoint->ConnectedBody.Get(),
              Tractor().Owner().GetComponent<hh::Rigidbody>());
    // With no axis frozen, the trailer's body is free to follow the joint; its wheel colliders and
    // controller must be on as well for it to roll.
    EXPECT_EQ(hitch->RootRigidbody->Constraints(), hh::RigidbodyConstraints::None);
    EXPECT_TRUE(hitch->WheelColliders->ActiveSelf());
    EXPECT_TRUE(hitch->TrailerController->Enabled());
    EXPECT_EQ(trailer.GetTransform().Parent(), &Tractor().GetTransform());
    EXPECT_NEAR(glm::distance(trailer.GetTransform().Position(), where), 0.0f, 1e-3f);
    EXPECT_FALSE(hitch->PickPoint->ActiveSelf());
    EXPECT_EQ(PlaysOf(SoundManager::instance()->TrailerAttach), attachSounds + 1);
}

// One placement of the hitch and whether it should couple. WithoutHitch comes last and has a
// default, so that just the row needing it has to name it.
struct ProbeCase {
    const char* Name;
    float HitchDistance; // behind the detector
    const char* Tag;
    bool Blocked; // another collider between the detector and the hitch
    bool Couples;
    bool WithoutHitch = false; // the tagged collider lacks its hitch component
};

class ProbeTest : public CameraTest, public ::testing::WithParamInterface<ProbeCase> {};

// Puts the hitch on the line behind the detector, runs five fixed steps and reads the outcome from
// the detector, the tractor and the log. Five more steps show that a coupling is not repeated.
TEST_P(ProbeTest, TheBackwardProbeCouplesOnlyATrailerHitchItHitsFirst) {
    const ProbeCase& c = GetParam();
    StartLevel();
    hh::GameObject& detectorObject = Obj("AttachPoint1_1");
    // An inactive detector would find nothing, and the rows that expect no coupling would then
    // pass without testing the probe.
    ASSERT_TRUE(detectorObject.ActiveInHierarchy());
    auto* detector = detectorObject.GetComponent<TrailerAttachKVZ>();
    hh::GameObject& hitch = Obj("Trailer1/TrailerHitch");
    hitch.Tag = c.Tag;
    if (c.WithoutHitch) {
        // The tag stays on the collider while the component goes, so this row shows that the tag
        // alone is not enough. The step lets the removal take effect before the hitch is put in
        // place.
        hh::GameObject::Destroy(hitch.GetComponent<TrailerAttachPointKVZ>());
        Step();
    }
    // Behind is -Z of the detector, which the tractor's marker turned by 90 degrees.
    const hh::Transform& t = detectorObject.GetTransform();
    const hh::Vec3 back = t.TransformDirection(hh::Vec3(0, 0, -1));
    // The 0.1 is half the width of the hitch box and turns the distance of its near face into that
    // of its centre: for 0.05 the centre goes to 0.15.
    hitch.GetTransform().SetPosition(t.Position() + back * (c.HitchDistance + 0.1f));
    if (c.Blocked) {
        hh::GameObject* stick = hh::GameObject::Create("Stick");
        // The stick is 0.02 thick and centred at 0.04, so it fills 0.03 to 0.05 behind the
        // detector, ahead of the hitch face at 0.08.
        stick->GetTransform().SetPosition(t.Position() + back * 0.04f);
        stick->AddComponent<hh::BoxCollider>()->Size = hh::Vec3(0.02f);
    }
    for (int i = 0; i < 5; ++i)
        Step(hh::Engine::kFixedStep);
    EXPECT_EQ(detector->IsAttached, c.Couples);
    // A detector that has coupled switches its own object off, while one that found nothing stays
    // on.
    EXPECT_EQ(detectorObject.ActiveSelf(), !c.Couples);
    EXPECT_EQ(Tractor().IsTrailerConnected, c.Couples);
    EXPECT_EQ(hh::Log::Count("Trailer"), c.Couples ? 1 : 0);
    for (int i = 0; i < 5; ++i)
        Step(hh::Engine::kFixedStep);
    EXPECT_EQ(hh::Log::Count("Trailer"), c.Couples ? 1 : 0) << "couples once";
}

// The hitch box is 0.2 wide, so its near face is HitchDistance behind the detector.
INSTANTIATE_TEST_SUITE_P(
    Hitches, ProbeTest,
    ::testing::Values(ProbeCase{"WithinReach", 0.05f, "Trailer", false, true},
                      ProbeCase{"OutOfReach", 0.15f, "Trailer", false, false},
                      ProbeCase{"OtherTag", 0.05f, "Untagged", false, false},
                      ProbeCase{"SomethingInBetween", 0.08f, "Trailer", true, false},
                      ProbeCase{"TaggedWithoutHitch", 0.05f, "Trailer", false, false, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// Only the probe couples: a "Trailer" volume overlapping the detector is noted in the log as
// "trailer" and changes nothing.
TEST_F(CameraTest, ATrailerVolumeAroundTheDetectorIsOnlyLogged) {
    StartLevel();
    hh::GameObject& detectorObject = Obj("AttachPoint1_1");
    auto* sensor = detectorObject.AddComponent<hh::SphereCollider>();
    sensor->Radius = 0.3f;
    // Beside the detector, clear of the backward probe.
    const hh::Transform& t = detectorObject.GetTransform();
    hh::GameObject* zone = hh::GameObject::Create("TrailerZone");
    zone->Tag = "Trailer";
    // The box reaches 0.4 from its centre at 0.6, so its near side is 0.2 from the detector:
    // inside the sensor's radius of 0.3, yet beside the line the probe follows.
    zone->GetTransform().SetPosition(t.Position() + t.TransformDirection(hh::Vec3(1, 0, 0)) * 0.6f);
    auto* box = zone->AddComponent<hh::BoxCollider>();
    box->Size = hh::Vec3(0.8f);
    box->IsTrigger = true;
    for (int i = 0; i < 5; ++i)
        Step(hh::Engine::kFixedStep);
    // The two log entries differ only in the case of the first letter. A count of 1 after five
    // steps also shows that staying in the volume is not logged again.
    EXPECT_EQ(hh::Log::Count("trailer"), 1);
    EXPECT_EQ(hh::Log::Count("Trailer"), 0);
    EXPECT_FALSE(detectorObject.GetComponent<TrailerAttachKVZ>()->IsAttached);
    EXPECT_TRUE(detectorObject.ActiveSelf());
    EXPECT_FALSE(Tractor().IsTrailerConnected);
}

TEST_F(CameraTest, HeadlightsToggleWithTheirButtonStates) {
    StartLevel();
    const int clicks = Clicks();
    for (bool on : {true, false}) {
        Hud().OnHeadlightsButtonClick();
        EXPECT_EQ(Hud().HeadlightsAreOn(), on);
        EXPECT_EQ(Tractor().Headlights->ActiveSelf(), on);
        EXPECT_EQ(Active("HeadlightsOn"), !on) << "shown exactly while they are off";
        EXPECT_EQ(Active("HeadlightsOff"), on);
    }
    EXPECT_EQ(Clicks(), clicks + 2);
}

TEST_F(CameraTest, SteeringSwitchIsNotKeptAcrossAReplay) {
    StartLevel();
    Hud().SwitchBtweenArrowSteer();
    // Arrow is the object shown in steering wheel mode and Steer the one shown in touch mode, so
    // exactly one of them is active after a switch.
    EXPECT_EQ(ActiveDriverInput()->ControlType, MobileController::SteeringWheel);
    EXPECT_TRUE(Hud().Arrow->ActiveSelf());
    EXPECT_FALSE(Hud().Steer->ActiveSelf());
    EXPECT_FALSE(Hud().TouchOn());
    Hud().OnReplay();
    Step();
    EXPECT_EQ(ActiveDriverInput()->ControlType, MobileController::TouchScreen);
    EXPECT_TRUE(Hud().TouchOn());
    // Two switches lead back to the starting mode, which shows that the button still works in both
    // directions after the replay.
    Hud().SwitchBtweenArrowSteer();
    Hud().SwitchBtweenArrowSteer();
    EXPECT_EQ(ActiveDriverInput()->ControlType, MobileController::TouchScreen);
    EXPECT_TRUE(Hud().Steer->ActiveSelf());
}

TEST_F(CameraTest, SliderStoresTheWholeDistanceAndAppliesItToEveryCamera) {
    StartLevel();
    EXPECT_FLOAT_EQ(Hud().CameraFarSlider->Value(), 300.0f) << "an empty store starts at 300";
    EXPECT_EQ(Hud().CameraFarText->GetText(), "300");
    EXPECT_FALSE(hh::Prefs::HasKey("CameraFar")) << "restoring the slider writes nothing";
    // The fraction is cut off, not rounded: 212.7 is stored as 212 and not 213. The label keeps
    // the fraction, while the cameras get the stored whole number.
    Hud().CameraFarSlider->SetValue(212.7f);
    EXPECT_EQ(hh::Prefs::GetInt("CameraFar", 0), 212);
    EXPECT_EQ(Hud().CameraFarText->GetText(), "212.7");
    for (hh::Camera* camera : {Handler().ChaseCamera.Get(), Handler().FPCamera.Get(),
                               Tractor().DriverCamera->GetComponent<hh::Camera>(),
                               Tractor().TopCamera->GetComponent<hh::Camera>()})
        EXPECT_FLOAT_EQ(camera->FarClip, 212.0f) << camera->Owner().Name;
    // A pause puts the slider back on the stored whole value.
    Hud().OnPauseClick();
    EXPECT_FLOAT_EQ(Hud().CameraFarSlider->Value(), 212.0f);
}

} // namespace
