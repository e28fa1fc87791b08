// SPDX-License-Identifier: GPL-3.0-or-later
// The tractor's contact rules and the fail surfaces, through real physics contacts: hurdles and
// water end the level at once, cargo on a fail surface three real seconds later, gates and the
// parking volume respond only with the trailer coupled.
#include "DrivingFixture.h"

#include "gameplay/GameFailKVZ.h"
#include "gameplay/LevelFailKVZ.h"

using namespace drivingtest;

namespace {

// Puts tagged boxes on or near the tractor, advances by the engine's fixed step and reads the
// outcome from the HUD panels, the time scale and the game manager. Box builds the volumes and
// obstacles, and Failed tells whether the fail panel is up. StartLevel also presses the engine
// button, which the checks on the TimeStart routine rely on. Stepping by exactly this length
// matters most for parking, where single steps are counted.
constexpr double kStep = hh::Engine::kFixedStep;

class ContactTest : public DrivingFixture {
protected:
    // A Hill level 1 with the engine started, so the countdown runs.
    void StartLevel() {
        Play(LevelMode::Hill, 1);
        Step();
        Hud().OnStartEngineClick();
    }
    hh::Vec3 TractorAt() { return Tractor().GetTransform().Position(); }
    // Without a rigidbody the box is a fixed obstacle, or a volume that can be passed through when
    // trigger is set. The object is returned so that the caller can add a body, an animator or a
    // rule component before the next step.
    hh::GameObject* Box(const std::string& name, hh::Vec3 at, hh::Vec3 size, std::string tag,
                        bool trigger = false) {
        hh::GameObject* o = hh::GameObject::Create(name);
        o->Tag = std::move(tag);
        o->GetTransform().SetPosition(at);
        auto* c = o->AddComponent<hh::BoxCollider>();
        c->Size = size;
        c->IsTrigger = trigger;
        return o;
    }
    bool Failed() { return Active("LevelFailPanel"); }
};

// For each kind of body, one row has the Hurdle tag and one another tag, so the outcome depends on
// the tag and not on having hit something.
struct HurdleCase {
    const char* Name;
    bool OnTractor; // the tractor itself, or another body carrying GameFailKVZ
    const char* Tag;
    bool Fails;
};

class HurdleTest : public ContactTest, public ::testing::WithParamInterface<HurdleCase> {};

TEST_P(HurdleTest, AHurdleFailsTheLevelOnContact) {
    const HurdleCase& c = GetParam();
    StartLevel();
    hh::GameObject* mover = &Tractor().Owner();
    if (!c.OnTractor) {
        // Ten units to the side keeps the bale and its obstacle away from the tractor, so that
        // only the bale's own GameFailKVZ can end the level.
        mover = Box("Bale", TractorAt() + hh::Vec3(10, 0, 0), hh::Vec3(1), "Untagged");
        // Without gravity the bale flies straight at the obstacle instead of dropping below it.
        mover->AddComponent<hh::Rigidbody>()->SetUseGravity(false);
        mover->AddComponent<GameFailKVZ>();
    }
    const hh::Vec3 from = mover->GetTransform().Position();
    // The obstacle is 2 deep, so its near face is 3 ahead of the mover's centre. The bale reaches
    // 0.5 forward and has 2.5 to travel, a quarter of a second at speed 10.
    Box("Obstacle", from + hh::Vec3(0, 0, 4), hh::Vec3(2), c.Tag);
    mover->GetComponent<hh::Rigidbody>()->SetVelocity(hh::Vec3(0, 0, 10));

    // Contact comes within a few steps; the ending comes in the step that delivers it.
    bool touched = false;
    // Stops as soon as the level fails and otherwise runs all 40 steps. touched records that the
    // mover got more than 0.5 ahead, so the rows expecting no failure cannot pass with a body that
    // never moved.
    for (int i = 0; i < 40 && !Failed(); ++i) {
        Step(kStep);
        touched = touched || mover->GetTransform().Position().z > from.z + 0.5f;
    }
    ASSERT_TRUE(touched);
    EXPECT_EQ(Failed(), c.Fails);
    // A hurdle also ends the countdown routine, unlike water, which leaves it running.
    EXPECT_EQ(Hud().IsRoutineRunning("TimeStart"), !c.Fails);
    EXPECT_EQ(hh::Time::TimeScale(), c.Fails ? 0.0 : 1.0);
    EXPECT_EQ(Active("PlayPanel"), !c.Fails);
    EXPECT_EQ(Gm().IsGameEnded, c.Fails);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, HurdleTest,
    ::testing::Values(HurdleCase{"TractorHitsHurdle", true, "Hurdle", true},
                      HurdleCase{"TractorHitsWall", true, "Untagged", false},
                      HurdleCase{"BodyWithGameFailHitsHurdle", false, "Hurdle", true},
                      HurdleCase{"BodyWithGameFailHitsWall", false, "Cargo", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ContactTest, WaterFailsAtOnceWithoutStoppingTheCountdownRoutine) {
    StartLevel();
    // The volume is centred on the tractor, so they overlap from the start and a single step is
    // enough to deliver the contact.
    Box("Pond", TractorAt(), hh::Vec3(6), "Water", true);
    Step(kStep);
    EXPECT_TRUE(Failed());
    // The ending stopped the clock; the routine itself was left running.
    EXPECT_TRUE(Hud().IsRoutineRunning("TimeStart"));
    EXPECT_EQ(hh::Time::TimeScale(), 0.0);
}

TEST_F(ContactTest, ALandslideVolumeBringsOutTheStonesAndNothingElse) {
    StartLevel();
    hh::GameObject* things = hh::GameObject::Create("LandSlidingThings");
    hh::GameObject* stones = hh::GameObject::Create("Stones", things);
    // The stones start switched off, so finding them active afterwards can only be the volume's
    // doing.
    stones->SetActive(false);
    Box("Slope", TractorAt(), hh::Vec3(6), "LandSliding", true);
    Step(kStep);
    EXPECT_TRUE(stones->ActiveSelf());
    EXPECT_FALSE(Gm().IsGameEnded);
}

class CargoSurfaceTest : public ContactTest {
protected:
    // A fail surface under two cargo bodies that drop onto it together.
    LevelFailKVZ* DropCargo(int bodies = 2) {
        hh::GameObject* ground =
            Box("Ditch", TractorAt() + hh::Vec3(30, 0, 0), hh::Vec3(10, 1, 10), "Untagged");
        auto* surface = ground->AddComponent<LevelFailKVZ>();
        // A surface created here has no links from a scene, so the panel and the HUD it works on
        // are handed over before the first body lands.
        surface->PlayPanel = Hud().PlayPanel;
        surface->Temp = &Hud();
        for (int i = 0; i < bodies; ++i) {
            // The ditch's top is 0.5 above the tractor's height and the underside of a log 0.95
            // above it, which leaves a drop of 0.45. The logs stand at 28 and 31 along x, within
            // the ditch's 25 to 35 and clear of each other.
            hh::GameObject* cargo =
                Box("Log" + std::to_string(i), TractorAt() + hh::Vec3(28.0f + 3.0f * i, 1.2f, 0),
                    hh::Vec3(0.5f), "Cargo");
            cargo->AddComponent<hh::Rigidbody>()->SetVelocity(hh::Vec3(0, -5, 0));
        }
        return surface;
    }
};

TEST_F(CargoSurfaceTest, FailsThreeRealSecondsLaterEvenWhilePaused) {
    StartLevel();
    LevelFailKVZ* surface = DropCargo();
    // IsAdShow turns true once the surface has taken a cargo contact. The limit of 60 steps keeps
    // the test from hanging if no contact comes.
    for (int i = 0; i < 60 && !surface->IsAdShow; ++i)
        Step(kStep);
    ASSERT_TRUE(surface->IsAdShow);
    // The contact hides the play panel and stops the countdown at once; just the fail panel waits
    // for the delay.
    EXPECT_FALSE(Active("PlayPanel"));
    EXPECT_FALSE(Hud().IsRoutineRunning("TimeStart"));
    EXPECT_FALSE(Failed());
    Hud().OnPauseClick();
    // 2.9 seconds is just short of the wait and the next 0.2 take it past 3. The pause comes
    // first, so a wait counted in game time would not be over by then.
    Advance(2.9, 0.05);
    EXPECT_FALSE(Failed());
    EXPECT_EQ(surface->RunningRoutineCount(), 1) << "the second body starts no second wait";
    Advance(0.2, 0.05);
    EXPECT_TRUE(Failed());
    EXPECT_EQ(surface->RunningRoutineCount(), 0);
}

TEST_F(CargoSurfaceTest, ALevelEndedMeanwhileIsNotFailedAfterwards) {
    StartLevel();
    LevelFailKVZ* surface = DropCargo(1);
    for (int i = 0; i < 60 && !surface->IsAdShow; ++i)
        Step(kStep);
    ASSERT_TRUE(surface->IsAdShow);
    // The level is completed during the wait. The 4 seconds that follow outlast it, so the pending
    // failure has its chance to fire and must leave the finished level alone.
    Hud().LevelComplete();
    Advance(4.0, 0.05);
    EXPECT_TRUE(Active("LevelCompletePanel"));
    EXPECT_FALSE(Failed());
}

TEST_F(ContactTest, ParkingCountsOnlyCoupledStepsSummedOverVisits) {
    StartLevel();
    const hh::Vec3 inside = TractorAt();
    const hh::Vec3 outside = inside + hh::Vec3(50, 0, 0);
    Box("ParkingPoint", inside, hh::Vec3(8), "Parking", true);
    // Runs n fixed steps wherever the tractor is; it is also used for the steps outside the
    // volume.
    auto stepsInside = [&](int n) {
        for (int i = 0; i < n; ++i)
            Step(kStep);
    };

    // 80 is more than the 52 steps that complete the level, so the level would have ended here if
    // uncoupled steps counted.
    stepsInside(80);
    EXPECT_EQ(Tractor().ParkingStayTime, 0) << "uncoupled steps are not counted";
    EXPECT_FALSE(Gm().IsGameEnded);

    // Setting the flag directly avoids a real coupling, so no trailer has to be moved along with
    // the tractor.
    Tractor().IsTrailerConnected = true;
    stepsInside(30);
    EXPECT_EQ(Tractor().ParkingStayTime, 30);
    Tractor().GetTransform().SetPosition(outside);
    stepsInside(20);
    EXPECT_EQ(Tractor().ParkingStayTime, 30) << "leaving keeps the count";
    Tractor().GetTransform().SetPosition(inside);
    // The 30 steps of the first visit and these 21 make 51. The single step after them makes 52,
    // the first count that completes the level.
    stepsInside(21);
    EXPECT_EQ(Tractor().ParkingStayTime, 51);
    EXPECT_FALSE(Gm().IsGameEnded) << "51 counted steps are not enough";
    stepsInside(1);
    EXPECT_EQ(Tractor().ParkingStayTime, 52);
    EXPECT_TRUE(Active("LevelCompletePanel"));
    EXPECT_EQ(hh::Time::TimeScale(), 0.0);
}

TEST_F(ContactTest, AGateOpensOnlyWhileTheCoupledRigStaysInItsVolume) {
    StartLevel();
    const hh::Vec3 inside = TractorAt();
    hh::GameObject* gate = Box("Gate", inside, hh::Vec3(8), "Gate", true);
    auto* animator = gate->AddComponent<hh::Animator>();
    Step(kStep);
    Step(kStep);
    EXPECT_FALSE(animator->GetBool("GateOpen")) << "closed without the trailer";
    // The tractor is already inside when the flag changes, so the gate has to respond while the
    // rig stays there and not just at the moment of entry.
    Tractor().IsTrailerConnected = true;
    Step(kStep);
    EXPECT_TRUE(animator->GetBool("GateOpen"));
    Tractor().GetTransform().SetPosition(inside + hh::Vec3(50, 0, 0));
    Step(kStep);
    Step(kStep);
    EXPECT_FALSE(animator->GetBool("GateOpen")) << "closes on leaving";
}

// The minimap is the one expectation that differs by mode: shown in Hill, hidden in Parking.
struct EngineStartCase {
    const char* Name;
    LevelMode Mode;
    bool Minimap;
};

class EngineStartTest : public ContactTest,
                        public ::testing::WithParamInterface<EngineStartCase> {};

TEST_P(EngineStartTest, StartsEngineSoundsControlsLightsAndHitchInstruction) {
    // StartLevel would press the engine button right away, but the silent state before that press
    // is checked first.
    Play(GetParam().Mode, 1);
    Step();
    GamePlayKVZ& tractor = Tractor();
    auto* vehicle = tractor.Owner().GetComponent<hh::VehicleController>();
    EXPECT_TRUE(vehicle->SemiAutomaticGear());
    ASSERT_TRUE(tractor.engineSoundAudioSource);
    EXPECT_FALSE(tractor.engineSoundAudioSource->ActiveSelf()) << "silent until started";
    EXPECT_EQ(tractor.totalChildsOfEngineSound, 3) << "two of the scene's and the engine loop";
    for (hh::Transform* child : tractor.engineSoundAudioSource->GetTransform().Children())
        EXPECT_TRUE(child->Owner().GetComponent<hh::AudioSource>()->OutputGroup ==
                    SoundManager::instance()->engineSound); // inside the effects group

    Hud().OnStartEngineClick();
    EXPECT_TRUE(vehicle->IsEngineRunning());
    EXPECT_TRUE(tractor.engineSoundAudioSource->ActiveSelf());
    EXPECT_TRUE(Active("PlayPanel"));
    EXPECT_TRUE(tractor.Lights->ActiveSelf());
    EXPECT_EQ(Active("MinimapBG"), GetParam().Minimap);
    EXPECT_EQ(Active("MinimapObj"), GetParam().Minimap);
    EXPECT_TRUE(Active("AttachTruckPanel"));
    EXPECT_EQ(Clicks(), 1);
    // The instruction goes away after 3 real seconds, even with the game paused meanwhile.
    hh::Time::SetTimeScale(0.0);
    // The clock is stopped, so just real time can end the instruction: it must still show at 2.9
    // seconds and be gone at 3.1.
    Advance(2.9, 0.05);
    EXPECT_TRUE(Active("AttachTruckPanel"));
    Advance(0.2, 0.05);
    EXPECT_FALSE(Active("AttachTruckPanel"));
}

INSTANTIATE_TEST_SUITE_P(Modes, EngineStartTest,
                         ::testing::Values(EngineStartCase{"Hill", LevelMode::Hill, true},
                                           EngineStartCase{"Parking", LevelMode::Parking, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
