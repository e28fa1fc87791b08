// SPDX-License-Identifier: GPL-3.0-or-later
// The "Demo" scene through its real builder: what it shows, and its weather button dressing the
// scene the way the driving levels do.
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

using namespace hh;
using hh::test::GameHarness;

// The asserts guard the pointers that later lines dereference, so a missing light, terrain or
// settings object ends the test there, while a failed expectation lets the remaining checks run.
TEST(DemoScene, BuildsALitShadowedWorldWithACameraAndPanel) {
    GameHarness game;
    game.Load("Demo");
    game.Step();
    ASSERT_NE(Camera::Main(), nullptr);
    Light* sun = Light::Main();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->Shadows, LightShadows::Soft);
    auto* terrain = game.FindComponent<Terrain>();
    ASSERT_NE(terrain, nullptr);
    ASSERT_TRUE(terrain->Data);
    EXPECT_EQ(terrain->Data->Layers.size(), 4u);
    ASSERT_NE(RenderSettings::Active(), nullptr);
    EXPECT_NE(RenderSettings::Active()->Fog, FogMode::Off);
    auto* smoke = game.Find("ChimneySmoke")->GetComponent<ParticleSystem>();
    // Particles need game time to be emitted, so the count is read after a second of it and not
    // straight after the first frame.
    game.Advance(1.0);
    EXPECT_GT(smoke->ParticleCount(), 0) << "the chimney smokes";
    for (const char* name : {"NextWeatherButton", "CameraFarSlider", "SmokeMeter", "WeatherLabel"})
        EXPECT_NE(game.Find(name), nullptr) << name;
}

TEST(DemoScene, NextWeatherCyclesSkyLightAndTextures) {
    GameHarness game;
    game.Load("Demo");
    game.Step();
    auto* button = game.Find("NextWeatherButton")->GetComponent<Button>();
    auto* label = game.Find("WeatherLabel")->GetComponent<Text>();
    auto* terrain = game.FindComponent<Terrain>();
    auto* rain = game.Find("Rain")->GetComponent<ParticleSystem>();
    // Taken before the first press, as the reference for the comparison after the full cycle.
    const TexturePtr greenBase = terrain->Data->Layers[0].Diffuse;
    // Rows follow the button's order from the green day the scene opens in, so the first press
    // must give snow and the fourth comes back to green.
    struct Expect {
        const char* Label;
        const char* Sky;
        float Intensity;
        LightShadows Shadows;
        bool Raining;
    } cycle[] = {{"Weather: Snow", "SnowSky", 1.0f, LightShadows::Soft, false},
                 {"Weather: Rain", "RainSky", 0.3f, LightShadows::None, true},
                 {"Weather: Night", "NightSky", 0.0f, LightShadows::None, false},
                 {"Weather: Green day", "GreenSky", 1.05f, LightShadows::Soft, false}};
    // Each row builds on the state the row before it left, so the order matters: the second press
    // dims the sun from 1.0 to 0.3, drops its shadows and starts the rain, and the third must stop
    // that rain again as well as take the sun to 0.
    for (const Expect& e : cycle) {
        button->OnClick.Invoke();
        game.Step();
        EXPECT_EQ(label->GetText(), e.Label);
        EXPECT_EQ(RenderSettings::Active()->Skybox->Name, e.Sky);
        EXPECT_FLOAT_EQ(Light::Main()->Intensity, e.Intensity) << e.Label;
        EXPECT_EQ(Light::Main()->Shadows, e.Shadows) << e.Label;
        EXPECT_EQ(rain->IsPlaying(), e.Raining) << e.Label;
    }
    EXPECT_EQ(terrain->Data->Layers[0].Diffuse, greenBase) << "back to the green textures";
}
