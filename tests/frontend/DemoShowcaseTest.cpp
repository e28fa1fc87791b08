// SPDX-License-Identifier: GPL-3.0-or-later
// The showcase's weather switch and smoke meter, on a small fixture: the weather number wraps
// both ways, N goes on to the next, snowy weathers swap every layer's and the road's texture,
// dark ones light the headlights, and a weather with nothing to dress is no fault.
#include "frontend/DemoShowcase.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/UiBuilder.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {

// Dresses a small scene through DemoWeather and fills a bar through DemoSmokeMeter, checking the
// public fields that each of them changes. The fixture supplies every object a weather can touch,
// while the plain tests build bare components to show what happens when those are absent. Weathers
// are applied directly in one test and through key presses and engine steps in another. The smoke
// meter reads a live particle system, so its expected values come from the emission rate and the
// time stepped. An Engine is alive before the first object is created in each test.
constexpr double kFrame = 1.0 / 60.0;

// Every use in the fixture passes a different shade, so no two expected textures look alike.
TexturePtr Swatch(uint8_t shade) {
    return Texture::Solid(shade, shade, shade);
}

class DemoWeatherTest : public testing::Test {
protected:
    DemoWeatherTest() {
        Input::ReleaseAll();
        GameObject* settings = GameObject::Create("RenderSettings");
        weather_ = settings->AddComponent<DemoWeather>();
        weather_->Settings = settings->AddComponent<RenderSettings>();
        weather_->Ground = std::make_shared<TerrainData>();
        for (int i = 0; i < 4; ++i) {
            weather_->GreenTextures[i] = Swatch(static_cast<uint8_t>(10 + i));
            weather_->SnowTextures[i] = Swatch(static_cast<uint8_t>(200 + i));
            // The layers begin with the green textures, as in weather 0, and their order must
            // match both texture arrays because they are compared index by index.
            weather_->Ground->Layers.push_back(TerrainLayer{weather_->GreenTextures[i], 1.0f});
        }
        weather_->RoadMat = Material::Make("RoadMat", Vec4(1.0f));
        weather_->RoadSimpleTex = Swatch(100);
        weather_->RoadSnowTex = Swatch(250);
        weather_->Headlights = GameObject::Create("Headlights");
        weather_->Label = ui::CreateLabel("WeatherLabel", ui::CreateCanvas("Canvas"), "", 30,
                                          {0.5f, 0.5f}, {400, 50});
    }
    ~DemoWeatherTest() override { Input::ReleaseAll(); }

    Engine engine_;
    DemoWeather* weather_ = nullptr;
};

} // namespace

TEST_F(DemoWeatherTest, AnyNumberWrapsToOneOfTheFourWeathersAndDressesForIt) {
    // A plain C++ remainder keeps the sign, so -7 % 4 is -3 and needs another 4 to become weather
    // 1. Night is both snowy and dark, which shows that the two traits are independent.
    const struct {
        int Asked;
        int Current;
        const char* Label;
        bool Snowy, Dark;
    } cases[] = {
        {0, 0, "Weather: Green day", false, false},  {1, 1, "Weather: Snow", true, false},
        {6, 2, "Weather: Rain", false, true},        {-1, 3, "Weather: Night", true, true},
        {-4, 0, "Weather: Green day", false, false}, {-7, 1, "Weather: Snow", true, false}};
    // Each weather is applied over the one before, so the order also tests undoing: 6 after 1 must
    // bring the green textures back, and -4 after -1 must put the headlights out.
    for (const auto& c : cases) {
        weather_->Apply(c.Asked);
        EXPECT_EQ(weather_->Current, c.Current) << c.Asked;
        EXPECT_EQ(weather_->Label->GetText(), c.Label) << c.Asked;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(weather_->Ground->Layers[i].Diffuse,
                      c.Snowy ? weather_->SnowTextures[i] : weather_->GreenTextures[i])
                << c.Asked << " layer " << i;
        EXPECT_EQ(weather_->RoadMat->MainTexture,
                  c.Snowy ? weather_->RoadSnowTex : weather_->RoadSimpleTex)
            << c.Asked;
        EXPECT_EQ(weather_->Headlights->ActiveSelf(), c.Dark) << c.Asked;
    }
}

TEST_F(DemoWeatherTest, NGoesOnToTheNextWeatherOncePerPress) {
    // One frame with no key held, so that the first press below is a fresh one.
    engine_.Step(kFrame);
    for (int expected : {1, 2, 3, 0}) {
        Input::SetKey(Key::N, true);
        engine_.Step(kFrame);
        engine_.Step(kFrame); // held: no second change
        Input::SetKey(Key::N, false);
        // A frame with the key up is needed, or the next press would look like the same one still
        // held.
        engine_.Step(kFrame);
        EXPECT_EQ(weather_->Current, expected);
    }
}

TEST(DemoWeather, AWeatherWithNothingToDressOnlyCounts) {
    Engine engine;
    auto* bare = GameObject::Create("Weather")->AddComponent<DemoWeather>();
    // Runs one past the last weather: 4 wraps to 0, which is the value checked.
    for (int w = 0; w < 5; ++w)
        bare->Apply(w);
    EXPECT_EQ(bare->Current, 0);
}

// The meter's bar is as full as the smoke is of its cap, and empty with no source or no cap.
TEST(DemoSmokeMeter, FillsWithTheSmokeAndStaysPutWithoutIt) {
    Engine engine;
    GameObject* chimney = GameObject::Create("ChimneySmoke");
    auto* smoke = chimney->AddComponent<ParticleSystem>();
    // Nothing is emitted until Play, which gives the test a moment with a source but no smoke.
    smoke->PlayOnAwake = false;
    smoke->MaxParticles = 40;
    smoke->EmissionRate = 20.0f;
    // Outlives the roughly six seconds stepped below, so the particle count can only grow until it
    // meets the cap.
    smoke->Lifetime = 100.0f;
    smoke->LifetimeRandom = 0.0f;
    Image* bar = ui::CreateImage("SmokeMeter", ui::CreateCanvas("Canvas"), {0.5f, 0.5f}, {200, 20});
    // Neither empty nor full, so a bar left alone can be told from one that was written.
    bar->SetFillAmount(0.5f);
    auto* meter = GameObject::Create("Meter")->AddComponent<DemoSmokeMeter>();
    meter->Bar = bar;
    engine.Step(kFrame);
    EXPECT_EQ(bar->FillAmount(), 0.5f) << "no source: left as it was";

    meter->Source = smoke;
    engine.Step(kFrame);
    EXPECT_EQ(bar->FillAmount(), 0.0f) << "no smoke yet";
    smoke->Play();
    engine.Advance(1.0, kFrame);
    // The cast comes first, because dividing two whole numbers would give 0 for any count below
    // the cap. At 20 a second against a cap of 40, one second gives about 0.5.
    const float half = static_cast<float>(smoke->ParticleCount()) / smoke->EffectiveMaxParticles();
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 1.0f);
    // Two particles of slack, as 2 / 40 is 0.05, in case the meter reads the count before that
    // frame's emission.
    EXPECT_NEAR(bar->FillAmount(), half, 0.05f);
    // Five more seconds could emit another 100 particles, far more than the 40 allowed, so the cap
    // is what stops the count.
    engine.Advance(5.0, kFrame);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 1.0f) << "at the cap";

    smoke->MaxParticles = 0;
    engine.Step(kFrame);
    EXPECT_FLOAT_EQ(bar->FillAmount(), 1.0f) << "no cap: no division by zero, left as it was";
}
