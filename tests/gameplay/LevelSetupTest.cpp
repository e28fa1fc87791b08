// SPDX-License-Identifier: GPL-3.0-or-later
// Level set-up: placement, the mode's environment switches, weather dressing and its rain
// routine, the one hitch detector, and the cargo choice.
#include "DrivingFixture.h"

using namespace drivingtest;

namespace {

// Loads whole levels through the driving fixture and checks what set-up leaves behind: sky, light,
// trees, textures, mode objects, positions, hitch detectors, view distance and cargo panels. Most
// checks are table-driven: a row gives the mode or setting and the expected result, and its Name
// becomes the test's name. Checks that depend on time, the rain light and the arrow, move the game
// clock with Advance after Play. The last test asks WeatherFor directly, with no level loaded, and
// so pins the cycle that the weather rows rely on.
struct WeatherCase {
    const char* Name;
    LevelMode Mode;
    int LevelId;
    const char* Sky; // empty: the scene's own sky is kept
    // Compared only when Rain is false; a rain row's 0.1 records the dressing, which the routine
    // has overwritten by the time of the check.
    float Light;
    hh::LightShadows Shadows;
    const char* Trees; // the one tree set activated, or empty
    bool Snow;         // snow terrain and material textures (Hill and Offroad, Bumpy)
    bool Rain;
};

class WeatherTest : public DrivingFixture, public ::testing::WithParamInterface<WeatherCase> {};

TEST_P(WeatherTest, DressesTheLevelForItsWeather) {
    const WeatherCase& c = GetParam();
    Play(c.Mode, c.LevelId);
    LevelHandlerKVZ& h = Handler();
    const hh::SkyMaterialPtr sky = hh::RenderSettings::Active()->Skybox;
    const std::pair<const char*, hh::SkyMaterialPtr> skies[] = {
        {"Green", h.GreenSky}, {"Night", h.NightSky}, {"Snow", h.SnowSky}, {"Rain", h.RainSky}};
    // Checked both ways: the named sky must be the active one and the other three must not be, so
    // a row that names no weather sky demands that none of the four is in use.
    for (const auto& [name, field] : skies)
        EXPECT_EQ(sky == field, std::string(c.Sky) == name) << name << " sky";
    // A rain level's routine has already replaced the dressing's 0.1 by its first step.
    EXPECT_FLOAT_EQ(h.DirectionalLight->Intensity, c.Rain ? 1.0f : c.Light);
    EXPECT_EQ(h.DirectionalLight->Shadows, c.Shadows);
    // The same two-way check: one set at most may be active, and the Bumpy, City and Parking rows
    // expect none of the three.
    for (const char* trees : {"SnowTrees", "GreenTrees", "RainTrees"})
        EXPECT_EQ(Active(trees), std::string(c.Trees) == trees) << trees;
    EXPECT_EQ(Tractor().Rain->ActiveSelf(), c.Rain);
    EXPECT_EQ(h.IsRoutineRunning("RainEffect"), c.Rain);
    // The audio source sits on the directional light's own object and must be enabled in rain
    // levels only, together with the tractor's rain object and the routine.
    EXPECT_EQ(h.DirectionalLight->Owner().GetComponent<hh::AudioSource>()->Enabled(), c.Rain);

    // Hill and Offroad share one terrain, one pair of texture lists and the rock and road
    // materials, so one flag covers both.
    const bool hill = c.Mode == LevelMode::Hill || c.Mode == LevelMode::Offroad;
    if (hill || c.Mode == LevelMode::Bumpy) {
        const auto& terrain = hill ? h.HillandOffroadtrn : h.Bumpytrn;
        const auto& expected = hill ? (c.Snow ? h.SnowTextures : h.GreenTextures)
                                    : (c.Snow ? h.SnowTexturesforBumpy : h.GreenTexturesforBumpy);
        // Textures are matched to terrain layers by index, so their order matters and a list needs
        // at least as many entries as the terrain has layers.
        for (size_t i = 0; i < terrain->Data->Layers.size(); ++i)
            EXPECT_EQ(terrain->Data->Layers[i].Diffuse, expected[i]) << "layer " << i;
    }
    if (hill) {
        EXPECT_EQ(h.RockMat->GetTexture("_MainTex"), c.Snow ? h.RockSnowTex : h.RockSimpleTex);
        EXPECT_EQ(h.RoadMat->GetTexture("_MainTex"), c.Snow ? h.RoadSnowTex : h.RoadSimpleTex);
        EXPECT_EQ(h.RoadSidesMat->GetTexture("_MainTex"),
                  c.Snow ? h.RoadSideSnowTex : h.RoadSideSimpleTex);
    } else {
        // Bumpy comes here too: its terrain layers are swapped but the rock material is not.
        // RockMat alone is checked on behalf of the three materials.
        EXPECT_EQ(h.RockMat->GetTexture("_MainTex"), nullptr) << "materials left alone";
    }
}

using S = hh::LightShadows;
// Hill, Offroad and Bumpy levels repeat every four: level 14 leaves 2, as level 2 does, and is
// snow; level 15 leaves 3 and is rain; levels 4 and 12 leave 0 and are night. Night rows still
// expect snow textures, but no light and no shadows. City and Parking only alternate, odd levels
// clear and even ones rain.
INSTANTIATE_TEST_SUITE_P(
    Levels, WeatherTest,
    ::testing::Values(
        WeatherCase{"Hill4Night", LevelMode::Hill, 4, "Night", 0.0f, S::None, "SnowTrees", true,
                    false},
        WeatherCase{"Hill1Green", LevelMode::Hill, 1, "Green", 1.0f, S::Soft, "GreenTrees", false,
                    false},
        WeatherCase{"Offroad14Snow", LevelMode::Offroad, 14, "Snow", 1.0f, S::Soft, "SnowTrees",
                    true, false},
        WeatherCase{"Offroad15Rain", LevelMode::Offroad, 15, "Rain", 0.1f, S::None, "RainTrees",
                    false, true},
        WeatherCase{"Bumpy12Night", LevelMode::Bumpy, 12, "Night", 0.0f, S::None, "", true, false},
        WeatherCase{"Bumpy3Rain", LevelMode::Bumpy, 3, "Rain", 0.1f, S::None, "", false, true},
        WeatherCase{"City2Rain", LevelMode::City, 2, "Rain", 0.1f, S::None, "", false, true},
        WeatherCase{"City15Clear", LevelMode::City, 15, "", 1.0f, S::Soft, "", false, false},
        WeatherCase{"Parking14Rain", LevelMode::Parking, 14, "Rain", 0.1f, S::None, "", false,
                    true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DrivingFixture, RainRoutineFlickersThenStaysDimOnGameTime) {
    Play(LevelMode::Hill, 3);
    hh::Light& light = *Handler().DirectionalLight;
    EXPECT_FLOAT_EQ(light.Intensity, 1.0f) << "first step at once, within the set-up";
    // Sample in the middle of each step; frames of 0.05 s keep the samples off the edges.
    const struct {
        double At;
        float Intensity;
    } samples[] = {{0.25, 1.0f},  {0.75, 1.5f},  {1.25, 0.5f},  {1.75, 1.0f},
                   {2.25, 0.3f},  {16.9, 0.3f},  {17.25, 1.0f}, {17.75, 1.5f},
                   {18.25, 0.5f}, {18.75, 1.0f}, {19.25, 0.3f}};
    double t = 0.0;
    for (const auto& s : samples) {
        // Advance takes a duration, not a time, so each sample moves on by the difference: from
        // 2.25 to 16.9 is 14.65 s. The rows must therefore stay in ascending order.
        Advance(s.At - t, 0.05);
        t = s.At;
        EXPECT_FLOAT_EQ(light.Intensity, s.Intensity) << "at " << s.At << " s";
    }
    // Paused, the light stands still.
    hh::Time::SetTimeScale(0.0);
    Advance(5.0, 0.05);
    EXPECT_FLOAT_EQ(light.Intensity, 0.3f);
}

// The suite's rows fill the nine integers by position, so the declared order is the key to reading
// them. Offroad's 0, 1, 0, -1, -1, 0, 0, 1, -1 means Road off, HillEnv on, CityEnv off, the bumpy
// and parking environments untouched, the city and hill maps off, OffroadMap on and BumpyMap
// untouched.
struct ModeSwitchCase {
    const char* Name;
    LevelMode Mode;
    // Expected active state, or -1 for "left as the scene has it".
    int Road, HillEnv, CityEnv, BumpyEnv, ParkingEnv, CityMap, HillMap, OffroadMap, BumpyMap;
};

class ModeSwitchTest : public DrivingFixture,
                       public ::testing::WithParamInterface<ModeSwitchCase> {};

TEST_P(ModeSwitchTest, SwitchesTheModesObjects) {
    const ModeSwitchCase& c = GetParam();
    Play(c.Mode, 5);
    // The fixture starts Road and the minimaps active and the environments inactive.
    const std::pair<const char*, int> expected[] = {
        {"Road", c.Road < 0 ? 1 : c.Road},
        {"HillAndOffroadEnvironment", c.HillEnv < 0 ? 0 : c.HillEnv},
        {"CityEnvironment", c.CityEnv < 0 ? 0 : c.CityEnv},
        {"BumpyEnvironment", c.BumpyEnv < 0 ? 0 : c.BumpyEnv},
        {"ParkingEnvironment", c.ParkingEnv < 0 ? 0 : c.ParkingEnv},
        {"CityMinimap", c.CityMap < 0 ? 1 : c.CityMap},
        {"HillMinimap", c.HillMap < 0 ? 1 : c.HillMap},
        {"OffroadMinimap", c.OffroadMap < 0 ? 1 : c.OffroadMap},
        {"BumpyMinimap", c.BumpyMap < 0 ? 1 : c.BumpyMap}};
    // By now each -1 has become the starting state, so objects the mode leaves alone are checked
    // as well: Bumpy's Road of -1 turned into 1 and must still be active.
    for (auto [name, on] : expected)
        EXPECT_EQ(Active(name), on == 1) << name;
    // Play counts levels from 1 and SelectedLevel from 0, so level 5 is stored as 4.
    EXPECT_EQ(Handler().SelectedLevel, 4);
    const std::string level = std::string(ModeName(c.Mode)) + "Level";
    EXPECT_TRUE(Active(level + "5"));
    // The neighbour catches an off-by-one: using SelectedLevel's 4 as the number in the name would
    // switch this one on.
    EXPECT_FALSE(Active(level + "4"));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeSwitchTest,
    ::testing::Values(ModeSwitchCase{"Offroad", LevelMode::Offroad, 0, 1, 0, -1, -1, 0, 0, 1, -1},
                      ModeSwitchCase{"Hill", LevelMode::Hill, 1, 1, 0, -1, -1, 0, 1, 0, -1},
                      ModeSwitchCase{"City", LevelMode::City, 0, 0, 1, -1, -1, 1, 0, 0, -1},
                      ModeSwitchCase{"Bumpy", LevelMode::Bumpy, -1, 0, 0, 1, 0, 0, 0, 0, 1},
                      ModeSwitchCase{"Parking", LevelMode::Parking, -1, 0, 0, 0, 1, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DrivingFixture, PlacesTheSelectedTractorTrailerAndDriverAtTheLevelsMarkers) {
    // Tractor and trailer are indices from 0 while object names count from 1: 4 selects Tractor5
    // and 1 selects Trailer2. The level is a number from 1, so level 7 uses marker index 6 below.
    Play(LevelMode::Bumpy, 7, /*tractor*/ 4, /*trailer*/ 1);
    // The second value is the marker kind handed to MarkerPosition: 0 for the tractor, 1 for the
    // trailer, 2 for the driver.
    const std::pair<const char*, int> placed[] = {
        {"Tractor5", 0}, {"Trailer2", 1}, {"FirstPersonCharacter", 2}};
    for (auto [name, kind] : placed) {
        hh::GameObject& o = Obj(name);
        EXPECT_TRUE(o.ActiveSelf()) << name;
        const hh::Vec3 p = o.GetTransform().Position();
        const hh::Vec3 want = MarkerPosition(kind, LevelMode::Bumpy, 6);
        EXPECT_NEAR(glm::distance(p, want), 0.0f, 1e-4f) << name;
        EXPECT_NEAR(o.GetTransform().EulerAngles().y, 90.0f, 1e-3f) << name;
    }
    // Tractor4 and Trailer1 are what would appear if the indices were taken for the numbers in the
    // names.
    for (const char* other : {"Tractor1", "Tractor4", "Trailer1", "Trailer3"})
        EXPECT_FALSE(Obj(other).ActiveSelf()) << other;
    // The shared Instance must end up on the selected tractor's component, not on another
    // tractor's.
    EXPECT_EQ(GamePlayKVZ::Instance.Get(), Obj("Tractor5").GetComponent<GamePlayKVZ>());
}

TEST_F(DrivingFixture, EnablesOnlyTheHitchDetectorOfTheTractorAndTrailerPair) {
    Play(LevelMode::Hill, 1, /*tractor*/ 3, /*trailer*/ 2);
    LevelHandlerKVZ& h = Handler();
    // There is one list for each trailer, indexed by tractor. Trailer index 2 means the third list
    // and tractor index 3 its fourth entry; every other detector in the three lists must be off.
    for (const auto* list :
         {&h.Trailer1AttachPoints, &h.Trailer2AttachPoints, &h.Trailer3AttachPoints}) {
        for (size_t t = 0; t < list->size(); ++t) {
            const bool expected = list == &h.Trailer3AttachPoints && t == 3;
            EXPECT_EQ((*list)[t]->ActiveSelf(), expected) << (*list)[t]->Name;
        }
    }
}

// Stored is the saved setting and Applied what the level uses after limiting it to 50 to 1000: 320
// passes unchanged, 20 is raised to 50 and 5000 is lowered to 1000.
struct ViewDistanceCase {
    const char* Name;
    int Stored;
    float Applied; // to the four cameras and shown on the pause slider
};

class ViewDistanceTest : public DrivingFixture,
                         public ::testing::WithParamInterface<ViewDistanceCase> {};

TEST_P(ViewDistanceTest, AppliesTheStoredViewDistanceToTheFourCamerasAndLeavesTheStore) {
    const ViewDistanceCase& c = GetParam();
    // Must be written before Play, because set-up applies the stored value while the level loads.
    hh::Prefs::SetInt("CameraFar", c.Stored);
    Play(LevelMode::Hill, 1);
    Step();
    EXPECT_FLOAT_EQ(Handler().ChaseCamera->FarClip, c.Applied);
    EXPECT_FLOAT_EQ(Handler().FPCamera->FarClip, c.Applied);
    EXPECT_FLOAT_EQ(Tractor().DriverCamera->GetComponent<hh::Camera>()->FarClip, c.Applied);
    EXPECT_FLOAT_EQ(Tractor().TopCamera->GetComponent<hh::Camera>()->FarClip, c.Applied);
    EXPECT_FLOAT_EQ(Hud().CameraFarSlider->Value(), c.Applied);
    // Opening a level never rewrites the player's setting, even one outside the slider.
    EXPECT_EQ(hh::Prefs::GetInt("CameraFar", 0), c.Stored);
}

INSTANTIATE_TEST_SUITE_P(
    Stored, ViewDistanceTest,
    ::testing::Values(ViewDistanceCase{"Inside", 320, 320.0f},
                      // The menu's slider reaches 1000: the level shows the same value.
                      ViewDistanceCase{"MenuMaximum", 1000, 1000.0f},
                      ViewDistanceCase{"BelowTheRange", 20, 50.0f},
                      ViewDistanceCase{"AboveTheRange", 5000, 1000.0f}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DrivingFixture, SetUpClearsTheEndLatchAndTurnsTheMusicDown) {
    Play(LevelMode::Hill, 1);
    Gm().IsGameEnded = true;
    SoundManager::instance()->StopSound();
    // The scene is loaded again with the latch still set, so the check below shows that loading
    // clears it.
    engine.LoadSceneNow("GamePlayKVZ");
    EXPECT_FALSE(Gm().IsGameEnded);
    EXPECT_FLOAT_EQ(Sfx(), 0.0f);
    EXPECT_FLOAT_EQ(SoundManager::instance()->backgroundLoop->Volume, 0.1f);
}

struct CargoCase {
    const char* Name;
    LevelMode Mode;
    // Decides whether the arrow object is active and whether it takes a target once its wait is
    // over.
    bool ArrowShown;
};

class CargoChoiceTest : public DrivingFixture, public ::testing::WithParamInterface<CargoCase> {};

TEST_P(CargoChoiceTest, OpensTheTrailersPanelAndPointsTheArrowOnlyInCity) {
    const CargoCase& c = GetParam();
    Play(c.Mode, 6, 0, /*trailer*/ 1);
    // Both panels are opened first, so that finding them closed below proves the call closed them.
    Hud().PlayPanel->SetActive(true);
    Hud().MobileDragPanel->SetActive(true);
    Handler().ShowCargoSelectionPanel();
    // Trailer index 1 opens panel 2, along with the base panel; the panels of the other two
    // trailers stay closed.
    EXPECT_TRUE(Active("CargoSelectionPanel2"));
    EXPECT_TRUE(Active("CargoSelectionPanelBase"));
    EXPECT_FALSE(Active("CargoSelectionPanel1"));
    EXPECT_FALSE(Active("CargoSelectionPanel3"));
    EXPECT_FALSE(Active("PlayPanel"));
    EXPECT_FALSE(Active("MobileDragPanel"));
    EXPECT_EQ(Handler().Arrow->ActiveSelf(), c.ArrowShown);
    ArrowFollowKVZ* arrow = Handler().Arrow->GetComponent<ArrowFollowKVZ>();
    Advance(1.4);
    EXPECT_FALSE(arrow->ArrowLookAtTarget) << "the arrow waits 1.5 game seconds";
    // 1.4 s and then 1.6 s in total bracket the 1.5 s wait. Where no arrow is shown, the flag must
    // still be false afterwards.
    Advance(0.2);
    EXPECT_EQ(arrow->ArrowLookAtTarget, c.ArrowShown);
    if (c.ArrowShown) {
        EXPECT_EQ(arrow->ArrowTarget.Get(), &Obj("CityLevel6/ParkingPoint"));
    }

    // The cargo number counts from 1, unlike the trailer index: in Cargo2_2 the first 2 is the
    // trailer and the second the cargo.
    Handler().SelectCargo(2);
    EXPECT_TRUE(Active("Cargo2_2"));
    EXPECT_FALSE(Active("Cargo2_1"));
    for (const char* panel : {"CargoSelectionPanelBase", "CargoSelectionPanel1",
                              "CargoSelectionPanel2", "CargoSelectionPanel3"})
        EXPECT_FALSE(Active(panel)) << panel;
    EXPECT_TRUE(Active("LoadingCargoPanel"));
}

INSTANTIATE_TEST_SUITE_P(Modes, CargoChoiceTest,
                         ::testing::Values(CargoCase{"City", LevelMode::City, true},
                                           CargoCase{"Hill", LevelMode::Hill, false},
                                           CargoCase{"Parking", LevelMode::Parking, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(LevelWeatherTest, CyclesByLevelNumber) {
    // The remainder by four decides: 1 is green, 2 snow, 3 rain and 0 night. Level 13 leaves 1 and
    // is green again.
    const std::pair<int, Weather> hill[] = {
        {1, Weather::Green},  {2, Weather::Snow},   {3, Weather::Rain}, {4, Weather::Night},
        {12, Weather::Night}, {13, Weather::Green}, {15, Weather::Rain}};
    for (auto [id, w] : hill) {
        EXPECT_EQ(WeatherFor(LevelEnvironmentKind::HillAndOffroad, id), w) << id;
        EXPECT_EQ(WeatherFor(LevelEnvironmentKind::Bumpy, id), w) << id;
    }
    for (int id = 1; id <= 15; ++id) {
        const Weather expected = id % 2 ? Weather::Green : Weather::Rain;
        EXPECT_EQ(WeatherFor(LevelEnvironmentKind::City, id), expected) << id;
        EXPECT_EQ(WeatherFor(LevelEnvironmentKind::Parking, id), expected) << id;
    }
}

} // namespace
