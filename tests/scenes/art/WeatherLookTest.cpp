// SPDX-License-Identifier: GPL-3.0-or-later
// The weather's look in the real driving scene: each level's sky brings its fog, ambient, lamps,
// snow on the roofs and wet roads, and the rain's lightning lights the sky.
#include "scenes/art/WeatherLook.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "scenes/GamePlayScene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using hh::test::GameHarness;

struct WeatherCase {
    const char* Name;
    LevelMode Mode;
    int Level;
    Weather Expect;
};

class WeatherLookTest : public ::testing::TestWithParam<WeatherCase> {
protected:
    art::WeatherLook& Play(LevelMode mode, int level) {
        game.Load("LoadingKVZ");
        game.Step();
        EXPECT_TRUE(SelectLevelForPlay({mode, level}, 0, 0));
        game.GetEngine().LoadScene("GamePlayKVZ");
        game.Step();
        game.Step();
        auto* look = game.FindComponent<art::WeatherLook>();
        EXPECT_NE(look, nullptr);
        return *look;
    }
    GameHarness game;
};

TEST_P(WeatherLookTest, DressesTheLevelForItsSky) {
    const WeatherCase& c = GetParam();
    art::WeatherLook& look = Play(c.Mode, c.Level);
    ASSERT_EQ(look.Current(), c.Expect);
    const art::WeatherTuning& t = art::TuningFor(c.Expect);
    const hh::RenderSettings& settings = *hh::RenderSettings::Active();
    EXPECT_FLOAT_EQ(settings.FogEnd, t.FogEnd);
    EXPECT_LT(settings.FogStart, settings.FogEnd);
    // Lamps glow exactly when the weather calls for them: in the rain and at night.
    const bool lamps = c.Expect == Weather::Rain || c.Expect == Weather::Night;
    for (const hh::MaterialPtr& lamp : look.Materials.Lamps)
        EXPECT_EQ(glm::length(lamp->Emission) > 0.5f, lamps);
    for (const auto& glow : look.Materials.LampGlows)
        EXPECT_EQ(glow.Get()->ActiveSelf(), lamps);
    // The city's shop windows are lit with them, in the rain as at night.
    for (const hh::MaterialPtr& window : look.Materials.Windows)
        EXPECT_EQ(glm::length(window->Emission) > 0.5f, lamps) << window->Name;
    if (c.Mode == LevelMode::City) { // only the city's environment is built for its levels
        EXPECT_FALSE(look.Materials.Windows.empty());
        // So are the upper floors' lit rooms, each in its own colour; by day they are plain glass.
        EXPECT_FALSE(look.Materials.Rooms.empty());
    }
    for (const auto& [room, glow] : look.Materials.Rooms)
        EXPECT_EQ(room->Emission, lamps ? glow : hh::Vec3(0.0f)) << room->Name;
    // Snow whitens the roofs, and the snowy night's; nothing else does.
    const bool snowy = c.Expect == Weather::Snow || c.Expect == Weather::Night;
    for (const hh::MaterialPtr& roof : look.Materials.Roofs) {
        const float whiteness = std::min({roof->Color.r, roof->Color.g, roof->Color.b});
        EXPECT_EQ(whiteness > 0.75f, snowy) << roof->Name;
    }
    for (const hh::MaterialPtr& leaves : look.Materials.Foliage)
        EXPECT_EQ(leaves->Color.r > 0.9f, snowy) << "snow on the hedges";
    // Rain soaks the ground: darker and glossier than it is dry.
    for (const hh::MaterialPtr& ground : look.Materials.WetGround) {
        if (c.Expect == Weather::Rain) {
            EXPECT_GT(ground->Smoothness, 0.85f) << ground->Name;
        } else if (c.Expect == Weather::Green) {
            EXPECT_LT(ground->Smoothness, 0.6f) << ground->Name;
        }
    }
    if (c.Mode != LevelMode::Bumpy) { // the rough ground has no road to shine
        EXPECT_FALSE(look.Materials.WetGround.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, WeatherLookTest,
    ::testing::Values(WeatherCase{"HillDay", LevelMode::Hill, 1, Weather::Green},
                      WeatherCase{"HillSnow", LevelMode::Hill, 2, Weather::Snow},
                      WeatherCase{"HillRain", LevelMode::Hill, 3, Weather::Rain},
                      WeatherCase{"HillNight", LevelMode::Hill, 4, Weather::Night},
                      WeatherCase{"CityClear", LevelMode::City, 1, Weather::Green},
                      WeatherCase{"CityRain", LevelMode::City, 2, Weather::Rain},
                      WeatherCase{"ParkingRain", LevelMode::Parking, 2, Weather::Rain},
                      WeatherCase{"BumpySnow", LevelMode::Bumpy, 2, Weather::Snow}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(WeatherLookTest, TheNightIsMoonlitWithTheSunAtZero) {
    Play(LevelMode::Hill, 4);
    LevelHandlerKVZ& h = *LevelHandlerKVZ::Instance;
    EXPECT_FLOAT_EQ(h.DirectionalLight->Intensity, 0.0f);
    const hh::RenderSettings& settings = *hh::RenderSettings::Active();
    // Enough ambient to make out the road, bluer than it is warm.
    const auto lit = settings.Resolve(500.0f);
    const hh::Vec3 ambient = glm::max(lit.AmbientSky, settings.AmbientFloor);
    EXPECT_GT(ambient.b, 0.25f);
    EXPECT_GT(ambient.b, ambient.r);
    const hh::Vec3 horizon = h.NightSky->Horizon, stock = hh::SkyMaterial::Night()->Horizon;
    EXPECT_GT(glm::length(horizon), glm::length(stock)) << "a moonlit sky over the horizon";
}

TEST_F(WeatherLookTest, LightningLightsTheSkyAndFadesAgain) {
    art::WeatherLook& look = Play(LevelMode::City, 2);
    float brightest = 0.0f, dullest = 10.0f;
    // Over a whole cycle of the flicker (two seconds of flashes every seventeen).
    for (int i = 0; i < 18 * 60; ++i) {
        game.Step();
        brightest = std::max(brightest, look.RainSky->Exposure);
        dullest = std::min(dullest, look.RainSky->Exposure);
    }
    EXPECT_GT(brightest, 2.0f) << "the flash at 1.5 lights the sky";
    EXPECT_NEAR(dullest, 1.0f, 1e-4f) << "between flashes the sky is its own";
}

} // namespace
