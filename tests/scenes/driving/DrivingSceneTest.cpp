// SPDX-License-Identifier: GPL-3.0-or-later
// The driving components in the real "GamePlayKVZ" scene, built by its builder after the loading
// scene, on the virtual clock: weather, the rain flicker, the hitch detector, contact endings,
// the countdown, the camera cycle, coupling, saving progress, pause, the view distance, replay.
#include "audio/SoundManager.h"
#include "engine/adsdk/HouseAdNetwork.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/AudioSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/ChaseCamera.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/ArrowFollowKVZ.h"
#include "gameplay/CargoHoldKVZ.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/GhostRecorder.h"
#include "gameplay/HitchGuide.h"
#include "gameplay/LevelFailKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/ObjectShakeKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/RunResultKVZ.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "gameplay/TrailerPathGuide.h"
#include "gameplay/VehicleExhaustKVZ.h"
#include "gameplay/WorldEdgeKVZ.h"
#include "scenes/GamePlayScene.h"
#include "scenes/levels/LevelData.h"
#include "scenes/levels/LevelEnvironment.h"
#include "state/GameManager.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

namespace {

using hh::test::GameHarness;
// Frame length for tests that need one simulation step per frame. The parking test counts steps
// and relies on this pace. Tests that only wait on a clock use coarser frames such as 0.05 to
// finish sooner.
constexpr double kStep = hh::Engine::kFixedStep;

class DrivingSceneTest : public ::testing::Test {
protected:
    void Play(LevelMode mode, int number, int tractor = 0, int trailer = 0) {
        game.Load("LoadingKVZ");
        game.Step();
        ASSERT_TRUE(SelectLevelForPlay({mode, number}, tractor, trailer));
        Enter("GamePlayKVZ");
    }
    // Loads a scene at the end of a frame, as buttons do, and runs its first frames: two fixed
    // steps (a run starts afresh on the steps), so physics has seen the level's colliders.
    void Enter(const std::string& scene) {
        game.GetEngine().LoadScene(scene);
        game.Step();
        game.Step(hh::Engine::kFixedStep);
        game.Step(hh::Engine::kFixedStep);
    }
    void Press(const std::string& path) {
        hh::GameObject* o = game.Find(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->GetComponent<hh::Button>()->Press()) << path;
    }
    void StartEngine() {
        game.Find("TractorCanvas")->SetActive(true); // as Enter does
        Press("TractorCanvas/StartEngineButton");
    }
    // The first object tagged `tag` under the played level's root.
    hh::GameObject* Tagged(const std::string& tag) {
        std::function<hh::GameObject*(hh::GameObject&)> find = [&](hh::GameObject& o) {
            if (o.Tag == tag && o.GetComponent<hh::Collider>())
                return &o;
            for (hh::Transform* c : o.GetTransform().Children()) {
                if (hh::GameObject* f = find(c->Owner()))
                    return f;
            }
            return static_cast<hh::GameObject*>(nullptr);
        };
        for (const auto* list :
             {&H().ForMode(LevelMode::Hill).Levels, &H().ForMode(LevelMode::Offroad).Levels,
              &H().ForMode(LevelMode::City).Levels, &H().ForMode(LevelMode::Bumpy).Levels,
              &H().ForMode(LevelMode::Parking).Levels}) {
            if (H().SelectedLevel < static_cast<int>(list->size())) {
                hh::GameObject* root = (*list)[static_cast<size_t>(H().SelectedLevel)].Get();
                if (root && root->ActiveSelf())
                    return find(*root);
            }
        }
        return nullptr;
    }
    LevelHandlerKVZ& H() { return *LevelHandlerKVZ::Instance; }
    PlayUIKVZ& Hud() { return *PlayUIKVZ::Instance; }
    GamePlayKVZ& Tractor() { return *GamePlayKVZ::Instance; }
    GameManager& Gm() { return *GameManager::Instance(); }
    hh::Transform& TractorT() { return Tractor().GetTransform(); }
    // Hill 1's rig coupled, settled and loaded with its first cargo: the load's straps.
    CargoHoldKVZ* CoupleAndLoad(int cargo = 0) {
        Play(LevelMode::Hill, 1);
        StartEngine();
        auto* hitch = game.FindComponent<TrailerAttachPointKVZ>(false);
        if (!hitch)
            return nullptr;
        hitch->AttachTrailer();
        game.Advance(1.6, kStep);
        H().SelectCargo(cargo);
        game.AdvanceUntil([&] { return !Hud().LoadingCargoPanel->ActiveSelf(); }, 30.0, kStep);
        game.Advance(1.0, kStep); // standing on its wheels
        return game.FindComponent<CargoHoldKVZ>(false);
    }
    hh::GameObject& TrailerObject() {
        return *H().Trailers[static_cast<size_t>(H().SelectedTrailer)].Get();
    }
    // The fail panel shows `text` for `reason`, the spot is marked, and the log has its line.
    void ExpectFailedFor(FailReason reason, const std::string& text) {
        EXPECT_EQ(Hud().LastFailReason(), reason);
        ASSERT_NE(Hud().FailReasonLabel.Get(), nullptr);
        EXPECT_EQ(Hud().FailReasonLabel->GetText(), text);
        EXPECT_TRUE(game.Find("FailSpotMarker")->ActiveSelf());
        EXPECT_TRUE(hh::Log::Contains(std::string("Level failed: ") + FailReasonName(reason)));
    }

    // GoogleTest builds a new fixture for each test, so each starts with its own harness. Tests
    // that loop over tractors call Play again on the same one.
    GameHarness game;
};

TEST_F(DrivingSceneTest, HillLevelFourIsDressedForTheNight) {
    Play(LevelMode::Hill, 4);
    EXPECT_FLOAT_EQ(H().DirectionalLight->Intensity, 0.0f);
    EXPECT_EQ(H().DirectionalLight->Shadows, hh::LightShadows::None);
    EXPECT_EQ(hh::RenderSettings::Active()->Skybox, H().NightSky);
    EXPECT_TRUE(H().SnowTrees->ActiveSelf());
    EXPECT_FALSE(H().GreenTrees->ActiveSelf());
    EXPECT_FALSE(H().RainTrees->ActiveSelf());
    const auto& layers = H().HillandOffroadtrn->Data->Layers;
    // An empty layer list would let the loop below pass without comparing anything.
    ASSERT_FALSE(layers.empty());
    // Layers and snow textures are matched by index, so SnowTextures needs at least as many
    // entries as the terrain has layers, in the same order.
    for (size_t i = 0; i < layers.size(); ++i)
        EXPECT_EQ(layers[i].Diffuse, H().SnowTextures[i]) << i;
    EXPECT_EQ(H().RockMat->GetTexture("_MainTex"), H().RockSnowTex);
    EXPECT_EQ(H().RoadMat->GetTexture("_MainTex"), H().RoadSnowTex);
    EXPECT_EQ(H().RoadSidesMat->GetTexture("_MainTex"), H().RoadSideSnowTex);
    // A rain level runs this same light's intensity through a cycle. Any of that here would undo
    // the zero intensity checked above.
    EXPECT_FALSE(Tractor().Rain->ActiveSelf());
    EXPECT_FALSE(H().IsRoutineRunning("RainEffect"));
}

TEST_F(DrivingSceneTest, HeadlightsLightTheRoadAheadOnlyWhileOn) {
    Play(LevelMode::Hill, 4);
    StartEngine();
    const hh::Vec3 ahead = TractorT().TransformPoint({0, 0, 10});
    auto beamsAhead = [&] { return hh::Light::LocalLightsNear(ahead, 0.5f).size(); };
    // The night's lights came on with the engine; off, then on again by the button.
    EXPECT_EQ(beamsAhead(), 1u);
    Press("TractorCanvas/PlayPanel/HeadlightsOff");
    EXPECT_EQ(beamsAhead(), 0u);
    Press("TractorCanvas/PlayPanel/HeadlightsOn");
    ASSERT_EQ(beamsAhead(), 1u);
    const hh::Light& beam = *hh::Light::LocalLightsNear(ahead, 0.5f)[0];
    EXPECT_EQ(beam.Type, hh::LightType::Spot);
    const hh::Vec3 d = beam.Direction();
    EXPECT_GT(glm::dot(d, TractorT().Forward()), 0.9f);
    EXPECT_LT(d.y, -0.05f) << "dipped towards the road";
    Press("TractorCanvas/PlayPanel/HeadlightsOff");
    EXPECT_EQ(beamsAhead(), 0u);
}

TEST_F(DrivingSceneTest, ARainLevelFlickersOnGameTime) {
    Play(LevelMode::Hill, 3);
    // The set-up ran within the first frames; the flicker began with it.
    hh::Light& light = *H().DirectionalLight;
    EXPECT_TRUE(Tractor().Rain->ActiveSelf());
    EXPECT_TRUE(light.Owner().GetComponent<hh::AudioSource>()->Enabled());
    // Find the start of the 0.3 phase, then follow one whole cycle.
    ASSERT_TRUE(game.AdvanceUntil([&] { return light.Intensity == 0.3f; }, 3.0, 0.01));
    ASSERT_TRUE(game.AdvanceUntil([&] { return light.Intensity != 0.3f; }, 16.0, 0.01));
    EXPECT_FLOAT_EQ(light.Intensity, 1.0f);
    // The intensity may only leave 0.3 after 15 s of game time, which shows that the dim phase is
    // the long one and not one of the half-second flashes.
    EXPECT_GT(game.GetEngine().GameTime(), 15.0);
    // From the 1.0 found above, each step is half a second: 1.5, then 0.5, then 1.0, and back to
    // 0.3, where the long phase begins again.
    for (float next : {1.5f, 0.5f, 1.0f, 0.3f}) {
        game.Advance(0.5, 0.01);
        EXPECT_FLOAT_EQ(light.Intensity, next);
    }

    // The tractor's rain falls from overhead.
    auto* rain = Tractor().Rain->GetComponent<hh::ParticleSystem>();
    ASSERT_NE(rain, nullptr);
    EXPECT_TRUE(rain->IsPlaying());
    // The count must be checked first, since the loop over the particles would pass on an empty
    // list.
    ASSERT_GT(rain->ParticleCount(), 100);
    // Height is taken from the rain object's parent, so the limit below follows the tractor
    // wherever the level puts it.
    const float tractorY = Tractor().Rain->GetTransform().Parent()->Position().y;
    for (const hh::Particle& p : rain->Particles()) {
        EXPECT_LT(p.Velocity.y, -5.0f);
        EXPECT_GT(p.Position.y, tractorY - 2.0f);
    }
}

// The three lists stand for the three trailers and each entry in them for a tractor. With tractor
// 3 and trailer 2 the one active detector must be entry 3 of the third list; a second active one
// would let the wrong pair couple.
TEST_F(DrivingSceneTest, OnlyThePairsHitchDetectorProbes) {
    Play(LevelMode::Hill, 1, 3, 2);
    int active = 0;
    for (const auto* list :
         {&H().Trailer1AttachPoints, &H().Trailer2AttachPoints, &H().Trailer3AttachPoints})
        for (const auto& d : *list)
            active += d->ActiveSelf();
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(H().Trailer3AttachPoints[3]->ActiveSelf());
}

TEST_F(DrivingSceneTest, AHurdleTouchingTheTractorFailsTheLevelAtOnce) {
    Play(LevelMode::Hill, 1);
    StartEngine();
    hh::GameObject* hurdle = Tagged("Hurdle");
    ASSERT_NE(hurdle, nullptr);
    // The hurdle is moved into the tractor's side: the contact begins in the next step.
    hurdle->GetTransform().SetPosition(TractorT().Position() + TractorT().Right() * 1.2f +
                                       hh::Vec3(0, 0.8f, 0));
    // A single step has to be enough. Unlike cargo on a fail surface, which waits three seconds, a
    // hurdle ends the level in the step where the contact begins.
    game.Step(kStep);
    EXPECT_TRUE(Hud().LevelFailPanel->ActiveSelf());
    EXPECT_FALSE(Hud().PlayPanel->ActiveSelf());
    // The countdown must stop with the ending, or it could run out later and bring a second
    // failure.
    EXPECT_FALSE(Hud().IsRoutineRunning("TimeStart"));
    EXPECT_EQ(hh::Time::TimeScale(), 0.0);
    ExpectFailedFor(FailReason::Hurdle, "You hit a hurdle.");
    EXPECT_LT(
        glm::length(game.Find("FailSpotMarker")->GetTransform().Position() - TractorT().Position()),
        3.0f)
        << "the spot is marked";
}

TEST_F(DrivingSceneTest, CargoOnAFailSurfaceFailsThreeRealSecondsLaterEvenPaused) {
    Play(LevelMode::Hill, 1);
    StartEngine();
    LevelFailKVZ* surface = game.FindComponent<LevelFailKVZ>();
    ASSERT_NE(surface, nullptr);
    // A plain box takes the place of a real load, which saves coupling and loading. For the
    // surface to react it needs the Cargo tag, a collider and a rigidbody. Starting 3 m up at 8
    // m/s downwards, it lands in well under half a second.
    hh::GameObject* load = hh::GameObject::Create("Bale");
    load->Tag = "Cargo";
    load->GetTransform().SetPosition(surface->GetTransform().Position() + hh::Vec3(0, 3, 0));
    load->AddComponent<hh::BoxCollider>()->Size = hh::Vec3(0.6f);
    load->AddComponent<hh::Rigidbody>()->SetVelocity(hh::Vec3(0, -8, 0));
    // The flag turning true is taken as the moment the surface registered the load, so the three
    // seconds are measured from here.
    ASSERT_TRUE(game.AdvanceUntil([&] { return surface->IsAdShow; }, 2.0, kStep));
    EXPECT_FALSE(Hud().PlayPanel->ActiveSelf());
    Hud().OnPauseClick(); // its button went with the play panel
    // With the time scale at zero, game time stands still. A delay counted in game time would
    // never end, so the checks below pass only if the wait runs on real time.
    EXPECT_EQ(hh::Time::TimeScale(), 0.0);
    // 2.8 s and then 0.4 s more make 3.2 s, so the two checks stand on either side of the
    // three-second mark.
    game.Advance(2.8, 0.05);
    EXPECT_FALSE(Hud().LevelFailPanel->ActiveSelf());
    game.Advance(0.4, 0.05);
    EXPECT_TRUE(Hud().LevelFailPanel->ActiveSelf());
    ExpectFailedFor(FailReason::Cargo, "The cargo fell onto the ground.");
    EXPECT_LT(glm::length(game.Find("FailSpotMarker")->GetTransform().Position() -
                          surface->GetTransform().Position()),
              6.0f);
}

TEST_F(DrivingSceneTest, WaterFailsTheLevelWithItsReason) {
    Play(LevelMode::Hill, 1);
    StartEngine();
    hh::GameObject* pond = hh::GameObject::Create("Pond");
    pond->Tag = "Water";
    pond->GetTransform().SetPosition(TractorT().Position());
    auto* box = pond->AddComponent<hh::BoxCollider>();
    box->Size = hh::Vec3(8);
    // As a trigger the box reports the overlap without pushing back. A solid 8 m box placed around
    // the tractor would shove it out instead of letting it be in the water.
    box->IsTrigger = true;
    game.Advance(0.1, kStep);
    EXPECT_TRUE(Hud().LevelFailPanel->ActiveSelf());
    ExpectFailedFor(FailReason::Water, "The tractor drove into the water.");
}

struct EdgeCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* Name;
    LevelMode Mode;
    int Level;
    bool Below; // sunk under the ground, else past the far edge of the playable ground
};

// Deriving from both classes keeps Play and the other helpers available while each case arrives
// through GetParam.
class WorldEdgeTest : public DrivingSceneTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(WorldEdgeTest, LeavingThePlayableGroundFailsAtOnceAndNothingFallsOn) {
    Play(GetParam().Mode, GetParam().Level);
    StartEngine();
    WorldEdgeKVZ* edge = Tractor().Owner().GetComponent<WorldEdgeKVZ>();
    ASSERT_NE(edge, nullptr);
    const hh::Vec3 start = TractorT().Position();
    EXPECT_FALSE(edge->IsOutside(start)) << "the start is inside";
    // The half second at the start is the counter-check: an edge test that failed the level
    // everywhere would otherwise pass the rest of this test.
    game.Advance(0.5, kStep);
    EXPECT_FALSE(Hud().LevelFailPanel->ActiveSelf()) << "standing at the start is no failure";
    // Either 30 m straight down, or 20 m beyond the largest x of the playable ground with height
    // and z unchanged. One case tests the lower limit and the other the side limit.
    const hh::Vec3 away = GetParam().Below ? start - hh::Vec3(0, 30, 0)
                                           : hh::Vec3(edge->Max.x + 20.0f, start.y, start.z);
    TractorT().SetPosition(away);
    game.Advance(0.1, kStep);
    ASSERT_TRUE(Hud().LevelFailPanel->ActiveSelf());
    ExpectFailedFor(FailReason::Edge, "You drove off the edge of the field.");
    EXPECT_EQ(hh::Time::TimeScale(), 0.0);
    // The world stands still behind the panel: no endless fall, no runaway speedometer.
    const hh::Vec3 ended = TractorT().Position();
    // Five seconds would make a free fall obvious: under normal gravity a body drops more than 120
    // m in that time, against the 1 cm allowed below.
    game.Advance(5.0, 0.05);
    EXPECT_LT(glm::length(TractorT().Position() - ended), 0.01f);
    EXPECT_LT(std::fabs(Tractor().Owner().GetComponent<hh::VehicleController>()->SpeedKmh()),
              200.0f);
}

// Hill and Offroad share one environment, so that ground is tried both ways, over the side and
// underneath. Bumpy and City are tried one way each.
INSTANTIATE_TEST_SUITE_P(
    Environments, WorldEdgeTest,
    ::testing::Values(EdgeCase{"HillPastTheEdge", LevelMode::Hill, 1, false},
                      EdgeCase{"OffroadUnderTheGround", LevelMode::Offroad, 2, true},
                      EdgeCase{"BumpyPastTheEdge", LevelMode::Bumpy, 1, false},
                      EdgeCase{"CityUnderTheGround", LevelMode::City, 1, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DrivingSceneTest, EveryTractorSmokesWithItsEngineTheRainIsAnEffectAndThePromptShakes) {
    Play(LevelMode::Hill, 3); // a rain level
    // The loop goes through all the tractors in the handler, not just the one being played, so a
    // tractor set up without its exhaust is found whichever one the level uses.
    for (const hh::Ref<hh::GameObject>& t : H().Tractors) {
        auto* exhaust = t->GetComponent<VehicleExhaustKVZ>();
        ASSERT_NE(exhaust, nullptr) << t->Name;
        ASSERT_EQ(exhaust->SmokeParticle.size(), 1u) << t->Name;
        EXPECT_LT(exhaust->MinimumParticles, exhaust->MaximumParticles);
    }
    hh::ParticleSystem& smoke =
        *Tractor().Owner().GetComponent<VehicleExhaustKVZ>()->SmokeParticle[0].Get();
    // One frame with the engine off lets the scene's updates run first, so the check is about
    // their result and not just the state the particles were built in.
    game.Step(kStep);
    EXPECT_FALSE(smoke.IsPlaying()) << "engine off, no smoke";
    StartEngine();
    game.Step(kStep);
    EXPECT_TRUE(smoke.IsPlaying());
    auto* rain = H().DirectionalLight->Owner().GetComponent<hh::AudioSource>();
    ASSERT_NE(rain, nullptr);
    ASSERT_NE(SoundManager::instance(), nullptr);
    EXPECT_EQ(rain->OutputGroup, SoundManager::instance()->gameSound)
        << "muted with the other effects";
    hh::GameObject* prompt = game.Find("FPCanvas/EnterText");
    ASSERT_NE(prompt, nullptr);
    EXPECT_NE(prompt->GetComponent<ObjectShakeKVZ>(), nullptr);
}

TEST_F(DrivingSceneTest, AFullScreenAdvertStopsTheClockAndLetsGoOfTheControls) {
    hh::HouseAdSettings settings;
    // A full fill rate, a short delay and a fixed seed make the advert load the same way in each
    // run.
    settings.FillRate = 1.0;
    settings.LoadLatencySeconds = 0.1;
    settings.Seed = 3;
    auto house = std::make_shared<hh::HouseAdNetwork>(settings);
    // Set through a static call, so the network does not belong to this fixture. The last line of
    // the test puts the harness's own network back for whatever runs next.
    hh::MobileAds::SetNetwork(house);
    Play(LevelMode::Hill, 1);
    StartEngine();
    game.Advance(1.0, kStep);
    const int timeBefore = Hud().TimeRemaining();
    const std::string labelBefore = Hud().TimeLeft->GetText();
    auto advert = house->CreateInterstitial("test-unit");
    advert->LoadAd(hh::AdRequest::Builder().Build());
    ASSERT_TRUE(game.AdvanceUntil([&] { return advert->IsLoaded(); }, 2.0, kStep));
    // The key has to be down before the advert opens, or the later check that held inputs are let
    // go would prove nothing.
    hh::Input::SetKey(hh::Key::W, true); // the player was holding the gas
    advert->Show();
    // Position, remaining time and label are noted before the wait. The five seconds that follow
    // are longer than several countdown ticks, so a clock still running would show.
    const hh::Vec3 before = TractorT().Position();
    game.Advance(5.0, kStep);
    EXPECT_EQ(hh::Time::TimeScale(), 0.0) << "the game stands still behind the advert";
    EXPECT_EQ(Hud().TimeRemaining(), timeBefore);
    EXPECT_EQ(Hud().TimeLeft->GetText(), labelBefore) << "no play time lost";
    EXPECT_LT(glm::length(TractorT().Position() - before), 0.05f) << "the rig does not roll on";
    EXPECT_FALSE(hh::Input::GetKey(hh::Key::W)) << "held inputs let go";
    house->Close();
    game.Step(kStep);
    EXPECT_EQ(hh::Time::TimeScale(), 1.0) << "play resumes where it stood";
    hh::MobileAds::SetNetwork(game.Ads);
}

TEST_F(DrivingSceneTest, TheMarkerOverTheTrailerStaysAMarkerNearAndFar) {
    Play(LevelMode::Hill, 1);
    auto* hitch = game.FindComponent<TrailerAttachPointKVZ>(false);
    ASSERT_NE(hitch, nullptr);
    hh::Transform* markerT = hitch->PickPoint->GetTransform().Find("Marker");
    ASSERT_NE(markerT, nullptr);
    hh::GameObject* marker = &markerT->Owner();
    // The marker's height seen from the nearest active camera, in radians.
    auto seen = [&] {
        float nearest = 1e9f;
        for (const hh::Camera* c : hh::Camera::AllActive())
            nearest = std::min(nearest, glm::length(c->GetTransform().Position() -
                                                    marker->GetTransform().Position()));
        return 0.8f * marker->GetTransform().LocalScale().y / nearest;
    };
    game.Step(kStep);
    const float onFoot = seen();
    // The button is switched on by hand because the player is not walked up to the tractor.
    // Pressing it, and not just starting the engine, is what brings on the chase camera for the
    // second measurement.
    game.Find("FPCanvas/EnterButton")->SetActive(true);
    Press("FPCanvas/EnterButton"); // the chase camera comes on behind the tractor
    StartEngine();
    game.Advance(2.0, kStep);
    const float inTheCab = seen();
    for (float angle : {onFoot, inTheCab}) {
        EXPECT_GT(angle, 0.02f) << "visible";
        EXPECT_LT(angle, 0.12f) << "a marker, not a wall of green";
    }
}

TEST_F(DrivingSceneTest, ThePausePanelDrawsAboveTheHitchHint) {
    Play(LevelMode::Hill, 1);
    StartEngine(); // shows the hitch hint for three seconds
    game.Step(kStep);
    ASSERT_TRUE(Hud().AttachTruckPanel->ActiveInHierarchy());
    Hud().OnPauseClick();
    game.Step(kStep);
    const auto& layout = hh::UiSystem::Current().Layout();
    // Later entries in the layout are drawn over earlier ones, so a place in the list serves as
    // drawing depth. An object that is not laid out gives -1, which the two ASSERT_GE lines catch
    // before the comparison.
    auto order = [&](const hh::GameObject* o) {
        for (size_t i = 0; i < layout.size(); ++i)
            if (layout[i].Object == o)
                return static_cast<int>(i);
        return -1;
    };
    const int hint = order(Hud().AttachTruckPanel.Get());
    const int pause = order(Hud().PausePanel.Get());
    ASSERT_GE(hint, 0);
    ASSERT_GE(pause, 0);
    EXPECT_GT(pause, hint) << "the pause panel is drawn over the hint";
    // Every overlay of the canvas draws under the pause and end panels.
    for (const hh::GameObject* over :
         {Hud().LoadingCargoPanel.Get(), H().CargoSelectionPanelBase.Get()})
        EXPECT_LT(order(over), pause);
}

// A knock from the side, as a collision gives: the tractor and the trailer both change speed
// at once; the straps hold a nudge and give way to a hard jolt.
struct JoltCase {
    const char* Name;
    // Sideways speed in metres per second given to both the tractor and the trailer.
    float SidewaysMs;
    bool Held;
};
class CargoJoltTest : public DrivingSceneTest, public testing::WithParamInterface<JoltCase> {};

TEST_P(CargoJoltTest, TheStrapsHoldANudgeAndGiveWayToAHardJolt) {
    const JoltCase& c = GetParam();
    CargoHoldKVZ* hold = CoupleAndLoad();
    ASSERT_NE(hold, nullptr);
    ASSERT_TRUE(hold->IsHeld());
    // Checks the starting point: if the load already pulled hard on the straps at rest, the result
    // below would not be down to the knock alone.
    EXPECT_LT(hold->AlongBedG(), 0.2f) << "standing on Hill 1's road asks little of them";
    // The load itself gets no speed. It is left behind by the moving bed, and the straps have to
    // take up the difference. Tractor and trailer get the same velocity so that the coupling does
    // not soften the knock.
    const hh::Vec3 kick = TractorT().Right() * c.SidewaysMs;
    for (hh::GameObject* o : {&Tractor().Owner(), &TrailerObject()})
        o->GetComponent<hh::Rigidbody>()->SetVelocity(kick);
    game.Advance(1.0, kStep);
    EXPECT_EQ(hold->IsHeld(), c.Held);
    // The log line must appear exactly when the straps let go: absent for the 0.3 m/s nudge,
    // present for the 4 m/s impact.
    EXPECT_EQ(hh::Log::Contains("Cargo came loose: " + hold->Owner().Name), !c.Held);
}

INSTANTIATE_TEST_SUITE_P(Knocks, CargoJoltTest,
                         testing::Values(JoltCase{"Nudge", 0.3f, true},
                                         JoltCase{"SideImpact", 4.0f, false}),
                         [](const testing::TestParamInfo<JoltCase>& info) {
                             return std::string(info.param.Name);
                         });

// The rig still rolls when the cargo is chosen (backing onto the hitch on a grade): the load
// goes on at the bed's speed, so the straps feel no jolt from being put on.
TEST_F(DrivingSceneTest, ALoadPutOnARollingRigStaysStrapped) {
    Play(LevelMode::Hill, 1);
    StartEngine();
    auto* hitch = game.FindComponent<TrailerAttachPointKVZ>(false);
    ASSERT_NE(hitch, nullptr);
    hitch->AttachTrailer();
    game.Advance(1.6, kStep);
    // 2 m/s times 3.6 is 7.2 km/h. The speed is given after the coupling has settled and right
    // before the cargo is chosen, so the rig is rolling when the choice is made.
    const hh::Vec3 rolling = TractorT().Forward() * -2.0f; // about 7 km/h backwards
    for (hh::GameObject* o : {&Tractor().Owner(), &TrailerObject()})
        o->GetComponent<hh::Rigidbody>()->SetVelocity(rolling);
    H().SelectCargo(0);
    game.AdvanceUntil([&] { return !Hud().LoadingCargoPanel->ActiveSelf(); }, 30.0, kStep);
    game.Advance(1.0, kStep);
    auto* hold = game.FindComponent<CargoHoldKVZ>(false);
    ASSERT_NE(hold, nullptr);
    EXPECT_TRUE(hold->IsHeld());
    // The peak is checked and not the present value, because a jolt at the moment of loading would
    // have died away by the end of the extra second.
    EXPECT_LT(hold->PeakAlongBedG(), 0.5f);
    EXPECT_FALSE(hh::Log::Contains("Cargo came loose"));
}

TEST_F(DrivingSceneTest, ARigRolledOnItsSideLosesItsLoad) {
    CargoHoldKVZ* hold = CoupleAndLoad();
    ASSERT_NE(hold, nullptr);
    const hh::Vec3 placed = hold->GetTransform().LocalPosition();
    // Tip the rig over towards its side, as a turn taken too fast does, and let it fall: the
    // coupled trailer is the tractor's child and tips with it.
    hh::Transform& t = TractorT();
    t.SetPosition(t.Position() + hh::Vec3(0, 1.5f, 0));
    t.SetRotation(glm::angleAxis(glm::radians(80.0f), t.Forward()) * t.Rotation());
    game.Advance(3.0, kStep);
    EXPECT_FALSE(hold->IsHeld());
    // The load is off the bed, not lying on it.
    const hh::Vec3 inBed =
        TrailerObject().GetTransform().InverseTransformPoint(hold->GetTransform().Position());
    EXPECT_GT(glm::length(inBed - placed), 1.0f);
}

TEST_F(DrivingSceneTest, TheRealLoadFallingOnAFailSurfaceFailsTheLevel) {
    CargoHoldKVZ* hold = CoupleAndLoad();
    ASSERT_NE(hold, nullptr);
    LevelFailKVZ* surface = game.FindComponent<LevelFailKVZ>(false);
    ASSERT_NE(surface, nullptr);
    hold->GiveWay();
    hold->GetTransform().SetPosition(surface->GetTransform().Position() + hh::Vec3(0, 2.5f, 0));
    hold->Owner().GetComponent<hh::Rigidbody>()->SetVelocity(hh::Vec3(0.0f));
    ASSERT_TRUE(game.AdvanceUntil([&] { return surface->IsAdShow; }, 3.0, kStep));
    game.Advance(PlayUIKVZ::kCargoLostSettleSeconds + 2.0, kStep);
    EXPECT_TRUE(Hud().LevelFailPanel->ActiveSelf());
    ExpectFailedFor(FailReason::Cargo, "The cargo fell onto the ground.");
    EXPECT_FALSE(hh::Log::Contains("Level failed: load")) << "the fail surface's own rule holds";
}

// Off the trailer onto ordinary ground the load is lost, and so is the level: once it has
// landed, the fail panel says so and a beacon marks where it lies.
TEST_F(DrivingSceneTest, ALoadLostOnOrdinaryGroundFailsTheLevelWhereItLanded) {
    CargoHoldKVZ* hold = CoupleAndLoad();
    ASSERT_NE(hold, nullptr);
    EXPECT_FALSE(hold->HasFallenOff());
    hold->GiveWay();
    game.Advance(1.0, kStep);
    EXPECT_FALSE(hold->HasFallenOff()) << "loose on the bed is not off it";
    EXPECT_FALSE(Gm().IsGameEnded);
    // Pushed off the side away from the level's fail surface.
    const hh::Transform& bed = TrailerObject().GetTransform();
    const LevelFailKVZ* surface = game.FindComponent<LevelFailKVZ>(false);
    ASSERT_NE(surface, nullptr);
    const hh::Vec3 away =
        glm::dot(surface->GetTransform().Position() - bed.Position(), bed.Right()) > 0.0f
            ? -bed.Right()
            : bed.Right();
    hold->GetTransform().SetPosition(hold->GetTransform().Position() + away * 3.5f);
    hold->Owner().GetComponent<hh::Rigidbody>()->SetVelocity(hh::Vec3(0.0f));
    ASSERT_TRUE(game.AdvanceUntil([&] { return hold->HasFallenOff(); }, 3.0, kStep));
    EXPECT_TRUE(hh::Log::Contains("Cargo fell off: " + hold->Owner().Name));
    EXPECT_FALSE(Gm().IsGameEnded) << "not before it has landed";
    ASSERT_TRUE(game.AdvanceUntil([&] { return Gm().IsGameEnded; },
                                  PlayUIKVZ::kCargoLostSettleSeconds + 0.5, kStep));
    EXPECT_TRUE(Hud().LevelFailPanel->ActiveSelf());
    ExpectFailedFor(FailReason::LoadLost, "The load fell off.");
    const hh::Vec3 spot = game.Find("FailSpotMarker")->GetTransform().Position();
    EXPECT_LT(glm::length(spot - hold->GetTransform().Position()), 0.5f) << "where it landed";
}

// The loads differ: what a hard turn's sideways pull does to each (held for a second, as a
// turn taken too fast does), and how much each weighs down the rig.
struct CargoTurnCase {
    const char* Name;
    int Cargo;
    float SidewaysG;
    bool Held;
};
class CargoTurnTest : public DrivingSceneTest, public testing::WithParamInterface<CargoTurnCase> {};

TEST_P(CargoTurnTest, AHardTurnRollsHayOffWhereHeavierLoadsHold) {
    const CargoTurnCase& c = GetParam();
    CargoHoldKVZ* hold = CoupleAndLoad(c.Cargo);
    ASSERT_NE(hold, nullptr);
    ASSERT_TRUE(hold->IsHeld());
    EXPECT_FLOAT_EQ(hold->Owner().GetComponent<hh::Rigidbody>()->Mass(),
                    kCargoLoads[static_cast<size_t>(c.Cargo)].MassKg);
    const hh::Vec3 side = TractorT().Right();
    hh::Vec3 v(0.0f);
    for (int i = 0; i < 50; ++i) {
        v += side * (c.SidewaysG * 9.81f * static_cast<float>(kStep));
        for (hh::GameObject* o : {&Tractor().Owner(), &TrailerObject()})
            o->GetComponent<hh::Rigidbody>()->SetVelocity(v);
        game.Step(kStep);
    }
    EXPECT_EQ(hold->IsHeld(), c.Held);
}

INSTANTIATE_TEST_SUITE_P(Loads, CargoTurnTest,
                         testing::Values(CargoTurnCase{"HayCareful", 0, 0.5f, true},
                                         CargoTurnCase{"HayHardTurn", 0, 0.9f, false},
                                         CargoTurnCase{"LogsHardTurn", 1, 0.9f, true},
                                         CargoTurnCase{"DrumsHardTurn", 2, 0.9f, false}),
                         [](const testing::TestParamInfo<CargoTurnCase>& info) {
                             return std::string(info.param.Name);
                         });

// Hill 1's fail surface lies across the open ground beside its road: a patch the rig drives
// over, where a dropped load would land, not a kerb it sticks against.
TEST_F(DrivingSceneTest, AFailSurfaceIsGroundTheTractorDrivesAcross) {
    Play(LevelMode::Hill, 1);
    StartEngine();
    LevelFailKVZ* surface = game.FindComponent<LevelFailKVZ>(false);
    ASSERT_NE(surface, nullptr);
    const hh::Vec3 centre = surface->GetTransform().Position();
    // Gives the height of the ground itself. A ray cannot give it here, because it would stop at
    // the fail surface lying on top.
    const LevelEnvironment& env = SharedEnvironment(LevelEnvironmentKind::HillAndOffroad);
    // Along its edges, where a wheel meets it, it stands a few centimetres proud of the ground
    // at most, and a dropped load lands on it.
    const LevelData* level = PlayedLevel(LevelMode::Hill, 1);
    ASSERT_TRUE(level && !level->FailSurfaces.empty());
    const hh::Vec3 size = level->FailSurfaces.front().Size;
    const hh::Transform& st = surface->GetTransform();
    // Two lines close to the long edges with five points on each make ten rays. Keeping to 0.45 of
    // the size stays inside the patch: if it were 10 m wide, the points would lie 4.5 m from the
    // centre, half a metre in from the edge.
    for (float u : {-0.45f, 0.45f}) {
        for (float v : {-0.45f, -0.25f, 0.0f, 0.25f, 0.45f}) {
            const hh::Vec3 at = st.TransformPoint({u * size.x, 0.0f, v * size.z});
            hh::RaycastHit hit;
            // The ray starts 5 m above the point and reaches 10 m down, so it finds the top
            // surface even where the ground rises or falls under the patch.
            ASSERT_TRUE(hh::Physics::Raycast(at + hh::Vec3(0, 5, 0), hh::Vec3(0, -1, 0), hit, 10));
            ASSERT_NE(hit.Object(), nullptr);
            // The collider may sit on the surface's own object or on a direct child, and either
            // one counts as the surface.
            EXPECT_TRUE(hit.Object() == &surface->Owner() ||
                        hit.Object()->GetTransform().Parent() == &surface->GetTransform())
                << "the ground shows through at " << u << ", " << v << ": " << hit.Object()->Name
                << " " << hit.Point.y << " ground " << env.GroundHeight(at.x, at.z);
            EXPECT_LT(hit.Point.y - env.GroundHeight(at.x, at.z), 0.25f) << "a skin, not a slab";
        }
    }
    // From 10 m short of it, square on, full throttle across its width.
    const hh::Vec3 across = st.Right();
    const float half = size.x * 0.5f;
    // Measured back from the centre: with a patch 6 m wide, half is 3 and the tractor starts 13 m
    // away, 10 m short of the edge.
    hh::Vec3 start = centre - across * (half + 10.0f);
    start.y = env.GroundHeight(start.x, start.z) + 1.0f;
    TractorT().SetPosition(start);
    // A heading of zero looks along +z, which is why x comes first in atan2. If across were (1, 0,
    // 0) the result would be 90 degrees, facing along +x.
    TractorT().SetRotation(hh::QuatFromEuler({0, glm::degrees(std::atan2(across.x, across.z)), 0}));
    Tractor().Owner().GetComponent<hh::Rigidbody>()->SetVelocity(hh::Vec3(0.0f));
    // Time to drop the last metre and settle on the wheels before the throttle opens.
    game.Advance(1.0, kStep);
    hh::Input::SetKey(hh::Key::W, true);
    const bool crossed = game.AdvanceUntil(
        [&] { return glm::dot(TractorT().Position() - centre, across) > half + 4.0f; }, 20.0,
        kStep);
    hh::Input::SetKey(hh::Key::W, false);
    EXPECT_TRUE(crossed) << "stopped at " << glm::dot(TractorT().Position() - centre, across)
                         << " m";
}

TEST_F(DrivingSceneTest, TheDriversSeatViewSeesTheRoadPastTheExhaust) {
    for (int tractor = 0; tractor < 6; ++tractor) {
        // Adds the tractor's index to each failure message in this pass; without it a failure
        // would not say which of the six is at fault.
        SCOPED_TRACE(tractor);
        Play(LevelMode::Hill, 1, tractor);
        StartEngine();
        game.Advance(1.0, kStep);
        const hh::Transform& eye = Tractor().DriverCamera->GetTransform();
        hh::Transform* stack = TractorT().Find("ExhaustSmoke");
        ASSERT_NE(stack, nullptr);
        // The stack of this tractor's art stands to the side of the view, not across the road:
        // its top, seen from the seat, lies well left or right of the view's centre line.
        const hh::Vec3 local = eye.InverseTransformPoint(stack->Position());
        EXPECT_GT(local.z, 0.0f);
        // The sideways angle from the middle of the view. A stack 1.5 m ahead and 0.3 m to the
        // side stands at about 11 degrees and passes; at 0.2 m it would be under 8 degrees and
        // fail.
        EXPECT_GT(glm::degrees(std::atan2(std::fabs(local.x), local.z)), 8.0f)
            << "the exhaust stack is off to the side";
        // The view's centre falls on the road a few car lengths ahead, over the bonnet.
        hh::RaycastHit hit;
        // The ray begins 3 m in front of the eye so that it starts beyond the nearest parts of the
        // tractor. Those 3 m are added back to the distance in the checks below.
        ASSERT_TRUE(hh::Physics::Raycast(eye.Position() + eye.Forward() * 3.0f, eye.Forward(), hit,
                                         200.0f));
        EXPECT_GT(hit.Distance + 3.0f, 8.0f);
        EXPECT_LT(hit.Distance + 3.0f, 80.0f) << "looks at the road, not the sky";
    }
}

// City mode's guidance arrow hovers over the coupled rig; from the driver's seat of every
// tractor it stays above the top of the view instead of hanging across the windscreen.
TEST_F(DrivingSceneTest, TheCityArrowStaysOutOfTheDriversSeatView) {
    for (int tractor = 0; tractor < 6; ++tractor) {
        SCOPED_TRACE(tractor);
        Play(LevelMode::City, 1, tractor);
        StartEngine();
        auto* hitch = game.FindComponent<TrailerAttachPointKVZ>(false);
        ASSERT_NE(hitch, nullptr);
        hitch->AttachTrailer();
        game.Advance(4.0, kStep); // the arrow is given its target 1.5 s after coupling
        auto* follow = game.FindComponent<ArrowFollowKVZ>(false);
        ASSERT_NE(follow, nullptr);
        ASSERT_TRUE(follow->ArrowLookAtTarget);
        hh::GameObject* arrow = &follow->Owner();
        ASSERT_TRUE(arrow->ActiveInHierarchy());
        const hh::Transform& eye = Tractor().DriverCamera->GetTransform();
        // The view reaches half its field of view above the centre line, so anything at a steeper
        // angle than this is off the top of the picture.
        const float halfView =
            Tractor().DriverCamera->GetComponent<hh::Camera>()->FieldOfView * 0.5f;
        const hh::Transform& a = arrow->GetTransform();
        constexpr float kConeLength = 1.2f, kConeRadius = 0.5f;
        // Both ends of the cone are tested, its position and its tip. The arrow turns towards its
        // target, so either end may be the one nearer to the view.
        for (const hh::Vec3& p : {a.Position(), a.Position() + a.Forward() * kConeLength}) {
            const hh::Vec3 local = eye.InverseTransformPoint(p);
            if (local.z <= 0.0f)
                continue; // behind the driver
            // The radius is taken off the height to test the lowest part of the cone. A point 3 m
            // up and 2 m ahead gives atan2(2.5, 2), about 51 degrees, well clear of the 30 degrees
            // that a 60-degree view would need.
            EXPECT_GT(glm::degrees(std::atan2(local.y - kConeRadius, local.z)), halfView)
                << "the arrow shows in the top of the driver's view";
        }
    }
}

TEST_F(DrivingSceneTest, TheFirstOfTwoEndingsWins) {
    Play(LevelMode::Offroad, 2);
    StartEngine();
    const int coins = Gm().Currency;
    // Both endings are called with no frame between them, the hardest case for the rule that the
    // first one wins. The unchanged coins show that the second one paid no reward either.
    Hud().LevelFail();
    Hud().LevelComplete();
    EXPECT_TRUE(Hud().LevelFailPanel->ActiveSelf());
    EXPECT_FALSE(Hud().LevelCompletePanel->ActiveSelf());
    EXPECT_EQ(Gm().Currency, coins);
}

TEST_F(DrivingSceneTest, FiftyTwoCoupledStepsInTheParkingVolumeCompleteTheLevel) {
    Play(LevelMode::Parking, 1);
    StartEngine();
    hh::GameObject* parking = Tagged("Parking");
    ASSERT_NE(parking, nullptr);
    const hh::Vec3 start = TractorT().Position();
    // Puts the tractor at a spot, stops it and runs a number of fixed steps. Clearing the speed
    // matters because leftover motion could carry it out of the volume and change the count.
    auto park = [&](hh::Vec3 at, int steps) {
        TractorT().SetPosition(at);
        if (auto* body = Tractor().Owner().GetComponent<hh::Rigidbody>())
            body->SetVelocity(hh::Vec3(0));
        for (int i = 0; i < steps; ++i)
            game.Step(kStep);
    };
    const hh::Vec3 inside = parking->GetTransform().Position() + hh::Vec3(0, 0.5f, 0);
    // 60 steps are more than the 52 needed, so if uncoupled steps counted, the level would already
    // be complete here.
    park(inside, 60);
    EXPECT_EQ(Tractor().ParkingStayTime, 0) << "not counted without the trailer";
    // Set directly to keep the test on the counting; no trailer is really coupled.
    Tractor().IsTrailerConnected = true;
    // 25 steps inside, 10 outside and 26 inside give 51. Leaving the volume must therefore neither
    // reset the count nor add to it, and the next single step inside is the 52nd.
    park(inside, 25);
    park(start, 10);
    park(inside, 26);
    EXPECT_EQ(Tractor().ParkingStayTime, 51);
    EXPECT_FALSE(Hud().LevelCompletePanel->ActiveSelf());
    park(inside, 1);
    EXPECT_TRUE(Hud().LevelCompletePanel->ActiveSelf());
}

TEST_F(DrivingSceneTest, A250SecondLevelShows0409OneSecondAfterTheStart) {
    Play(LevelMode::Hill, 2);
    // Changed after Play has picked the level but before the engine starts, since the countdown
    // takes its full time at the start. 250 s is 4 minutes 10.
    Gm().Progress(LevelMode::Hill).SelectedLevel->TimeSeconds = 250;
    StartEngine();
    EXPECT_EQ(Hud().TimeLeft->GetText(), "04:10") << "the full time from the engine's start";
    // 0.9 s is still inside the first second; the 0.12 s that follows brings the total to 1.02 s
    // and the first tick.
    game.Advance(0.9, 0.01);
    EXPECT_EQ(Hud().TimeLeft->GetText(), "04:10");
    game.Advance(0.12, 0.01);
    EXPECT_EQ(Hud().TimeLeft->GetText(), "04:09");
    // The total is now 249.02 s, so one second is left. The last advance passes 250 s, and only
    // then may the time-up panel show.
    game.Advance(248.0, 0.05);
    EXPECT_FALSE(Hud().TimesUpPanel->ActiveSelf());
    game.Advance(1.0, 0.05);
    EXPECT_TRUE(Hud().TimesUpPanel->ActiveSelf());
    EXPECT_EQ(Hud().TimeLeft->GetText(), "00:00");
    EXPECT_EQ(Hud().LastFailReason(), FailReason::Time);
    EXPECT_EQ(Hud().TimesUpReasonLabel->GetText(), "Time ran out before you parked.");
    EXPECT_TRUE(hh::Log::Contains("Level failed: time"));
}

TEST_F(DrivingSceneTest, TheCameraButtonCyclesTopDriverBodyMain) {
    Play(LevelMode::Hill, 1);
    StartEngine();
    hh::GameObject& chase = *Hud().ChaseCameraObject;
    // One row for each press. The third and fourth rows are alike because the body and main views
    // share the chase camera object; only the check after the loop tells them apart.
    const struct {
        bool Chase, Top, Driver;
    } views[] = {
        {false, true, false}, {false, false, true}, {true, false, false}, {true, false, false}};
    for (const auto& v : views) {
        Press("TractorCanvas/PlayPanel/CameraButton");
        EXPECT_EQ(chase.ActiveSelf(), v.Chase);
        EXPECT_EQ(Tractor().TopCamera->ActiveSelf(), v.Top);
        EXPECT_EQ(Tractor().DriverCamera->ActiveSelf(), v.Driver);
    }
    EXPECT_TRUE(Hud().MainCameraOn());
}

TEST_F(DrivingSceneTest, TheReversingAidShowsTheHitchOnlyWhileBackingUpUncoupled) {
    Play(LevelMode::Hill, 1);
    auto* guide = game.FindComponent<HitchGuide>();
    ASSERT_NE(guide, nullptr);
    auto* controller = Tractor().Owner().GetComponent<hh::VehicleController>();
    auto* hitch = game.FindComponent<TrailerAttachPointKVZ>(false);
    ASSERT_TRUE(controller && hitch);
    game.Step();
    EXPECT_FALSE(guide->Showing()) << "engine off";
    StartEngine();
    game.Step();
    EXPECT_FALSE(guide->Showing()) << "in drive";
    // The gear is set directly, so the tractor stands still and the distance to the hitch stays
    // what the level gave it.
    controller->ShiftTo(hh::GearDirection::Reverse);
    game.Step();
    ASSERT_TRUE(guide->Showing());
    EXPECT_TRUE(guide->Strip->ActiveSelf());
    // The strip spans tow point to hitch; the level puts the trailer straight behind.
    const hh::Vec3 tow = TractorT().TransformPoint(guide->TowPoint);
    const float span = glm::length(hitch->GetTransform().Position() - tow);
    // The strip is stretched along z to cover the gap, so its z scale has to equal the distance in
    // metres.
    EXPECT_NEAR(guide->Strip->GetTransform().LocalScale().z, span, 0.01f);
    EXPECT_TRUE(guide->Aligned());
    EXPECT_EQ(guide->Paint->Color, guide->AlignedColor);
    // Moved a metre aside, the trailer is no longer lined up.
    hh::Transform& trailer = hitch->RootRigidbody->GetTransform();
    // 1.5 m along the tractor's right side, while the distance behind stays the same, so only the
    // sideways offset can end the alignment.
    trailer.SetPosition(trailer.Position() + TractorT().Right() * 1.5f);
    game.Step();
    EXPECT_FALSE(guide->Aligned());
    EXPECT_EQ(guide->Paint->Color, guide->OffColor);
    hitch->AttachTrailer();
    game.Step();
    EXPECT_FALSE(guide->Showing()) << "coupled";
    EXPECT_FALSE(guide->Strip->ActiveSelf());
}

// Coupled and backing up, the trailer's path lies behind the trailer, green while straight,
// amber once the hitch angle nears a jack-knife; switched off in the settings it never shows.
TEST_F(DrivingSceneTest, TheTrailerPathShowsOnlyWhileReversingCoupledAndWarnsNearAJackKnife) {
    for (bool on : {true, false}) {
        hh::Prefs::SetInt("ReversingAid", on ? 1 : 0);
        Play(LevelMode::Hill, 1);
        auto* path = game.FindComponent<TrailerPathGuide>();
        ASSERT_NE(path, nullptr);
        auto* controller = Tractor().Owner().GetComponent<hh::VehicleController>();
        auto* hitch = game.FindComponent<TrailerAttachPointKVZ>(false);
        ASSERT_TRUE(controller && hitch);
        StartEngine();
        controller->ShiftTo(hh::GearDirection::Reverse);
        game.Step();
        EXPECT_FALSE(path->Showing()) << "not coupled yet";
        hitch->AttachTrailer();
        // The level's trailer waits a little way back; the towbar draws it in and settles.
        for (int i = 0; i < 120; ++i)
            game.Step();
        EXPECT_EQ(path->Showing(), on);
        if (!on) {
            for (const auto& mark : path->Marks)
                EXPECT_FALSE(mark->ActiveSelf());
            continue;
        }
        // Lined up straight behind the tractor, eye on the tow point.
        {
            hh::Transform& trailer = hitch->RootRigidbody->GetTransform();
            trailer.SetRotation(TractorT().Rotation());
            const hh::Vec3 tow = TractorT().TransformPoint(path->TowPoint);
            trailer.SetPosition(trailer.Position() + tow - hitch->GetTransform().Position());
            game.Step(0.0); // a frame without a step: the guide reads the rig as it was put
        }
        ASSERT_EQ(path->Path().size(), path->Marks.size());
        EXPECT_TRUE(path->Marks.back()->ActiveSelf());
        EXPECT_EQ(path->Warning(), PathWarning::Clear)
            << path->HitchAngle() << " now, " << path->Path().back().HitchAngleDegrees << " ahead";
        EXPECT_EQ(path->Paint->Color, path->ClearColor);
        // The last mark lies about the path's length straight behind the trailer.
        const hh::Vec3 trailerAt = hitch->RootRigidbody->GetTransform().Position();
        const hh::Vec3 back = path->Marks.back()->GetTransform().Position() - trailerAt;
        const float behind = -glm::dot(back, TractorT().Forward());
        EXPECT_GT(behind, path->PathMetres - 1.0f);
        EXPECT_LT(behind, path->PathMetres + 2.0f);
        EXPECT_NEAR(glm::dot(back, TractorT().Right()), 0.0f, 0.5f);
        // The trailer swung 50 degrees round its eye: near the jack-knife.
        hh::Transform& trailer = hitch->RootRigidbody->GetTransform();
        const hh::Vec3 eye = hitch->GetTransform().Position();
        const hh::Quat turn = glm::angleAxis(glm::radians(50.0f), hh::Vec3(0, 1, 0));
        trailer.SetPosition(eye + turn * (trailer.Position() - eye));
        trailer.SetRotation(turn * trailer.Rotation());
        game.Step();
        EXPECT_NE(path->Warning(), PathWarning::Clear);
        EXPECT_NE(path->Paint->Color, path->ClearColor);
        controller->StopEngine();
        game.Step();
        EXPECT_FALSE(path->Showing()) << "engine off";
        EXPECT_FALSE(path->Marks.front()->ActiveSelf());
    }
}

// A completed run that is the level's best becomes its ghost file; the next run of the level
// shows it as a rig without colliders where the best run was at the same time of the run, and
// the pause panel's switch hides it and keeps that choice.
TEST_F(DrivingSceneTest, TheBestRunComesBackAsAGhostThatThePausePanelHides) {
    // The process number in the name keeps test runs at the same time from sharing a folder;
    // leftovers under the same name are deleted before it is used.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hh-ghost-scene-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // Preferences go to a real folder because the ghost file is stored beneath it, as the path
    // checked below shows. It has to be open before Play, when the recorder looks for a best run.
    ASSERT_TRUE(hh::Prefs::Open(dir));
    Play(LevelMode::Hill, 1);
    auto* recorder = game.FindComponent<GhostRecorder>();
    ASSERT_NE(recorder, nullptr);
    EXPECT_FALSE(recorder->Best());
    StartEngine();
    auto* controller = Tractor().Owner().GetComponent<hh::VehicleController>();
    // With the input source taken away, the fixed values set next are not replaced by the
    // keyboard, so the first run drives steadily.
    controller->SetInputSource(nullptr);
    controller->SetInputs(0.6f, 0.0f, 0.3f);
    game.Advance(3.0);
    // Frame 10 is one second into the run only while the recorder takes ten frames a second, so a
    // change to kRateHz needs a new index here. The position is copied because the scene, recorder
    // included, is rebuilt for the second run.
    const hh::Vec3 atOneSecond = recorder->Recording().Frames.at(10).TractorPosition;
    Hud().LevelComplete();
    const size_t frames = recorder->Recording().Frames.size();
    // At ten frames a second this is 32, give or take 2: thirty for the three seconds, with room
    // for frames at the start and the end.
    EXPECT_NEAR(static_cast<double>(frames), 3.0 * GhostRun::kRateHz + 2, 2.0);
    ASSERT_TRUE(std::filesystem::exists(dir / "ghosts" / "Level1.ghost"));

    Press("TractorCanvas/LevelCompletePanel/ReplayButton");
    game.Step();
    game.Step();
    // The replay button loads the scene anew, so the old pointer must not be used again and the
    // recorder is looked up a second time.
    recorder = game.FindComponent<GhostRecorder>();
    ASSERT_TRUE(recorder->Best());
    EXPECT_EQ(recorder->Best()->Frames.size(), frames);
    EXPECT_FALSE(recorder->GhostTractor->ActiveSelf()) << "waits for the engine start";
    StartEngine();
    game.Advance(1.0);
    ASSERT_TRUE(recorder->GhostTractor->ActiveSelf());
    EXPECT_LT(glm::length(recorder->GhostTractor->GetTransform().Position() - atOneSecond), 0.4f);
    EXPECT_EQ(recorder->GhostTractor->GetComponentInChildren<hh::Collider>(true), nullptr);
    EXPECT_EQ(recorder->GhostTrailer->GetComponentInChildren<hh::Collider>(true), nullptr);

    Press("TractorCanvas/PlayPanel/PauseButton");
    EXPECT_EQ(Hud().GhostText->GetText(), "Ghost: On");
    Press("TractorCanvas/PausePanel/GhostButton");
    EXPECT_EQ(Hud().GhostText->GetText(), "Ghost: Off");
    Press("TractorCanvas/PausePanel/ResumeButton");
    game.Step();
    EXPECT_FALSE(recorder->GhostTractor->ActiveSelf());
    EXPECT_EQ(hh::Prefs::GetInt("ShowGhost", 1), 0);
    // Preferences are moved back to memory before the folder is deleted, so that nothing still
    // works with files inside it.
    hh::Prefs::OpenInMemory();
    std::filesystem::remove_all(dir);
}

// After the ending, "Replay Run" plays the run just ended on real time (the ending stops game
// time) in the chase view and then the top view, at normal and double speed, and closing it
// brings the end panel back.
TEST_F(DrivingSceneTest, TheRunJustEndedPlaysBackInTheChaseAndTopViewsAtOneAndTwoTimes) {
    Play(LevelMode::Hill, 1);
    auto* recorder = game.FindComponent<GhostRecorder>();
    StartEngine();
    auto* controller = Tractor().Owner().GetComponent<hh::VehicleController>();
    controller->SetInputSource(nullptr);
    controller->SetInputs(0.6f, 0.0f, 0.3f);
    game.Advance(4.0);
    Hud().LevelFail();
    ASSERT_EQ(hh::Time::TimeScale(), 0.0);
    const GhostRun& run = recorder->Recording();
    // Makes sure there is enough run to play: the checks below go up to 2 s into it and also
    // expect the ghost to be well short of the ending.
    ASSERT_GT(run.Frames.size(), 30u);
    Press("TractorCanvas/LevelFailPanel/ReplayRunButton");
    EXPECT_FALSE(Hud().LevelFailPanel->ActiveSelf());
    EXPECT_TRUE(Hud().ReplayPanel->ActiveSelf());
    EXPECT_TRUE(recorder->ReplayCamera->ActiveSelf());
    game.Advance(1.0);
    EXPECT_NEAR(recorder->ReplayTime(), 1.0, 0.05);
    const hh::Vec3 ghost = recorder->GhostTractor->GetTransform().Position();
    // Compared with the run sampled at the replay's own time, so a small difference in timing does
    // not count as a wrong position.
    EXPECT_LT(glm::length(ghost - run.Sample(recorder->ReplayTime())->TractorPosition), 0.01f);
    EXPECT_GT(glm::length(ghost - run.Frames.back().TractorPosition), 1.0f) << "not the ending";
    const hh::Vec3 chase = recorder->ReplayCamera->GetTransform().Position();
    EXPECT_NEAR(glm::length(chase - ghost), 13.5f, 1.5f) << "behind and above";

    Press("TractorCanvas/ReplayPanel/ReplaySpeedButton");
    // The button names the speed that the next press gives, not the current one, so it reads 1x
    // while the replay runs at double speed. The view button works the same way and offers the
    // chase view while the top view is shown.
    EXPECT_EQ(Hud().ReplaySpeedText->GetText(), "1x");
    game.Advance(0.5);
    // One second at normal speed plus half a second at double speed: 1.0 + 0.5 * 2 = 2.0.
    EXPECT_NEAR(recorder->ReplayTime(), 2.0, 0.07) << "double speed";
    Press("TractorCanvas/ReplayPanel/ReplayViewButton");
    EXPECT_EQ(Hud().ReplayViewText->GetText(), "Chase view");
    game.Step();
    const hh::Vec3 top = recorder->ReplayCamera->GetTransform().Position();
    EXPECT_GT(top.y - recorder->GhostTractor->GetTransform().Position().y, 25.0f);

    Press("TractorCanvas/ReplayPanel/ReplayCloseButton");
    EXPECT_TRUE(Hud().LevelFailPanel->ActiveSelf());
    EXPECT_FALSE(Hud().ReplayPanel->ActiveSelf());
    EXPECT_FALSE(recorder->ReplayCamera->ActiveSelf());
    EXPECT_FALSE(recorder->Replaying());
}

TEST_F(DrivingSceneTest, CouplingDuringTheTopViewEndsInTheBodyViewWithTheCargoChoice) {
    Play(LevelMode::Hill, 1);
    StartEngine();
    Press("TractorCanvas/PlayPanel/CameraButton");
    ASSERT_TRUE(Hud().TopCameraOn());
    auto* hitch = game.FindComponent<TrailerAttachPointKVZ>(false);
    ASSERT_NE(hitch, nullptr);
    hitch->AttachTrailer();
    // Past the 1.5 s settling, by which time the view has changed and the cargo choice is up.
    game.Advance(1.6, 0.05);
    EXPECT_TRUE(Hud().BodyCameraOn());
    EXPECT_FALSE(Tractor().TopCamera->ActiveSelf());
    EXPECT_TRUE(Hud().ChaseCameraObject->ActiveSelf());
    EXPECT_TRUE(H().CargoSelectionPanelBase->ActiveSelf());
    // Called directly because the camera button is out of reach while the cargo choice is open.
    Hud().ChangeCamera(); // the play panel with its button is back after the cargo loading
    EXPECT_TRUE(Hud().MainCameraOn());
    EXPECT_FLOAT_EQ(Tractor().ChaseCamera->FollowDistance, hitch->TpsDistance);
}

// Backing up out of a hollow brings the tow point in low, half a metre under the eye's centre: the
// probe still finds the eye (the trigger under it) and couples, where the chassis used to jam
// against the eye and push.
TEST_F(DrivingSceneTest, ATowPointComingInUnderTheEyeStillCouples) {
    Play(LevelMode::Hill, 1);
    StartEngine();
    auto* hitch = game.FindComponent<TrailerAttachPointKVZ>(false);
    ASSERT_NE(hitch, nullptr);
    hh::Transform& trailer = hitch->RootRigidbody->Owner().GetTransform();
    trailer.SetPosition(trailer.Position() + hh::Vec3(0, 0.5f, 0)); // parked up on a rise
    // Held down like a player's key, so the coupling has to come from the probe meeting the eye
    // while driving, not from a direct call to AttachTrailer.
    hh::Input::SetKey(hh::Key::S, true);
    const bool coupled =
        game.AdvanceUntil([&] { return Tractor().IsTrailerConnected; }, 20.0, kStep);
    // Keys are let go before the check, so a failure does not leave S held down.
    hh::Input::ReleaseAll();
    EXPECT_TRUE(coupled);
}

TEST_F(DrivingSceneTest, TheTrailerSettlesOnTheTowPointWithoutAJump) {
    Play(LevelMode::Hill, 1);
    StartEngine();
    auto* hitch = game.FindComponent<TrailerAttachPointKVZ>(false);
    ASSERT_NE(hitch, nullptr);
    hh::Transform& trailer = hitch->RootRigidbody->Owner().GetTransform();
    // Backs onto the hitch with S, as a player does, then stands on the handbrake.
    hh::Input::SetKey(hh::Key::S, true);
    ASSERT_TRUE(game.AdvanceUntil([&] { return Tractor().IsTrailerConnected; }, 20.0, kStep));
    hh::Input::SetKey(hh::Key::S, false);
    hh::Input::SetKey(hh::Key::Space, true);
    // Stops 0.1 s before the settling, so the position noted next is the last one before the step
    // that could make the trailer jump.
    game.Advance(1.4, kStep);
    // Taken in the tractor's space, so any movement of the whole rig cancels out and only the
    // trailer's shift against the tractor is left.
    const hh::Vec3 before = TractorT().InverseTransformPoint(trailer.Position());
    float worst = 0.0f;
    for (int i = 0; i < 40; ++i) { // through the settling at 1.5 s and on
        game.Step(kStep);
        // Keeps the largest shift over all 40 steps. A jump that is put right a step later would
        // not show in the final position.
        worst = std::max(
            worst, glm::length(TractorT().InverseTransformPoint(trailer.Position()) - before));
    }
    hh::Input::ReleaseAll();
    EXPECT_FALSE(hitch->Owner().ActiveSelf()) << "settled";
    EXPECT_LT(worst, 0.05f) << "the coupled pose is kept";
}

TEST_F(DrivingSceneTest, CompletingLevelOneUnlocksLevelTwoOnceAndReplayPaysAgain) {
    Play(LevelMode::Offroad, 1);
    StartEngine();
    const auto second = Gm().Progress(LevelMode::Offroad).Levels[1];
    const int coins = Gm().Currency;
    Hud().LevelComplete();
    EXPECT_EQ(hh::Prefs::GetInt(second->Name + "IsLocked", 1), 0);
    EXPECT_FALSE(second->IsLocked);
    EXPECT_EQ(hh::Log::Count("Unlocked"), 1);
    // Completed at once, not parked: the time and clean stars, the reward and half again twice.
    const int paid = RewardForStars(H().RewardAmount, 2);
    EXPECT_EQ(Hud().Owner().GetComponent<RunResultKVZ>()->LastResult().Stars, 2);
    EXPECT_EQ(Gm().Currency, coins + paid);
    EXPECT_EQ(Hud().RewardText->GetText(), std::to_string(paid));

    Press("TractorCanvas/LevelCompletePanel/ReplayButton");
    game.Step();
    game.Step();
    EXPECT_EQ(H().SelectedLevel, 0);
    EXPECT_TRUE(H().ForMode(LevelMode::Offroad).Levels[0]->ActiveSelf());
    EXPECT_EQ(hh::Time::TimeScale(), 1.0);
    StartEngine();
    Hud().LevelComplete();
    EXPECT_EQ(hh::Log::Count("Unlocked"), 1);
    EXPECT_EQ(Gm().Currency, coins + 2 * paid);
}

TEST_F(DrivingSceneTest, PauseMutesEffectsAndStopsTheCountdownResumeRestoresBoth) {
    // A stored volume that is neither full nor silent, set before the scene loads. Resuming must
    // bring back this value and not some fixed one.
    hh::Prefs::SetInt("Sfx", -20);
    Play(LevelMode::Hill, 1);
    auto sfx = [&] {
        // A value no volume would have, so a failed read cannot be mistaken for a real level.
        float db = 999.0f;
        EXPECT_TRUE(game.GetEngine().GetSystem<hh::AudioSystem>()->GetMixer().GetFloat("Sfx", db));
        return db;
    };
    EXPECT_FLOAT_EQ(sfx(), -20.0f);
    StartEngine();
    // Stopping half a second into a tick keeps the later comparison away from a tick's edge: two
    // more seconds after resuming must give exactly two ticks.
    game.Advance(3.5, 0.05);
    const int left = Hud().TimeRemaining();
    Press("TractorCanvas/PlayPanel/PauseButton");
    EXPECT_TRUE(Hud().PausePanel->ActiveSelf());
    EXPECT_FLOAT_EQ(sfx(), -80.0f);
    game.Advance(60.0, 0.05);
    EXPECT_EQ(Hud().TimeRemaining(), left);
    Press("TractorCanvas/PausePanel/ResumeButton");
    EXPECT_FLOAT_EQ(sfx(), -20.0f);
    EXPECT_EQ(hh::Time::TimeScale(), 1.0);
    EXPECT_TRUE(Hud().PlayPanel->ActiveSelf());
    game.Advance(2.0, 0.05);
    EXPECT_EQ(Hud().TimeRemaining(), left - 2);
}

TEST_F(DrivingSceneTest, TheSliderStoresAWholeViewDistanceForEveryCamera) {
    Play(LevelMode::Hill, 1);
    StartEngine();
    EXPECT_FLOAT_EQ(Hud().CameraFarSlider->Value(), 300.0f);
    // Restoring the slider on loading must not count as the player moving it, or the default would
    // be saved as a choice.
    EXPECT_FALSE(hh::Prefs::HasKey("CameraFar")) << "restoring the slider writes nothing";
    // The fraction is cut off and not rounded: 212.7 is stored as 212, and the cameras use that
    // whole number, while the label shows the slider's exact value.
    Hud().CameraFarSlider->SetValue(212.7f);
    EXPECT_EQ(hh::Prefs::GetInt("CameraFar", 0), 212);
    EXPECT_EQ(Hud().CameraFarText->GetText(), "212.7");
    for (hh::Camera* c : {H().ChaseCamera.Get(), H().FPCamera.Get(),
                          Tractor().DriverCamera->GetComponent<hh::Camera>(),
                          Tractor().TopCamera->GetComponent<hh::Camera>()})
        EXPECT_FLOAT_EQ(c->FarClip, 212.0f) << c->Owner().Name;
}

} // namespace

namespace {

// At night the headlights come on with the engine and L still switches them; by day they stay
// off until asked for.
struct HeadlightCase {
    LevelMode Mode;
    int Level;
    bool OnWithTheEngine;
};

class HeadlightsAtNight : public DrivingSceneTest,
                          public ::testing::WithParamInterface<HeadlightCase> {};

TEST_P(HeadlightsAtNight, ComeOnWithTheEngine) {
    const HeadlightCase& c = GetParam();
    Play(c.Mode, c.Level);
    EXPECT_FALSE(Hud().HeadlightsAreOn()) << "off before the engine runs";
    StartEngine();
    EXPECT_EQ(Hud().HeadlightsAreOn(), c.OnWithTheEngine);
    EXPECT_EQ(Tractor().Headlights->ActiveSelf(), c.OnWithTheEngine);
    Hud().OnHeadlightsButtonClick();
    EXPECT_EQ(Hud().HeadlightsAreOn(), !c.OnWithTheEngine);
    EXPECT_EQ(Tractor().Headlights->ActiveSelf(), !c.OnWithTheEngine);
}

INSTANTIATE_TEST_SUITE_P(DrivingScene, HeadlightsAtNight,
                         ::testing::Values(HeadlightCase{LevelMode::Hill, 4, true},
                                           HeadlightCase{LevelMode::Bumpy, 8, true},
                                           HeadlightCase{LevelMode::Hill, 1, false}));

} // namespace

namespace {

// The bay of a rainy Parking level has lamps over it whose light reaches its middle.
TEST_F(DrivingSceneTest, TheParkingBayIsLitByItsLamps) {
    Play(LevelMode::Parking, 2);
    hh::GameObject* bay = game.Find("ParkingMark");
    ASSERT_NE(bay, nullptr);
    int lamps = 0;
    for (const hh::Light* light : hh::Light::LocalLightsNear(bay->GetTransform().Position(), 0.5f))
        lamps += light->Owner().Name == "BayLamp";
    EXPECT_EQ(lamps, 2);
}

} // namespace
