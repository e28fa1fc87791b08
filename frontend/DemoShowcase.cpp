// SPDX-License-Identifier: GPL-3.0-or-later
// The showcase's weather and smoke meter; see the header.
#include "frontend/DemoShowcase.h"

#include "engine/core/Input.h"

#include <string>

using namespace hh;

// Current starts at 0 but is not applied here, so the first press of N moves to weather 1.
void DemoWeather::Update() {
    if (Input::GetKeyDown(Key::N))
        Apply(Current + 1);
}

void DemoWeather::Apply(int weather) {
    Current = ((weather % kWeatherCount) + kWeatherCount) % kWeatherCount;
    const WeatherFacts& facts = kWeatherTable[static_cast<size_t>(Current)];
    const bool snow = facts.Ground == GroundSet::Snow;
    const SkyMaterialPtr skies[] = {SkyMaterial::Day(), SkyMaterial::Snow(), SkyMaterial::Rain(),
                                    SkyMaterial::Night()};
    if (Settings)
        Settings->Skybox = skies[Current];
    if (Sun) {
        // No lightning here: the rain's sun stays at its dim level between flashes. The green
        // day's is a touch brighter for the showcase.
        Sun->Intensity = facts.Rain                                        ? kRainDimIntensity
                         : static_cast<Weather>(Current) == Weather::Green ? 1.05f
                                                                           : facts.SunIntensity;
        Sun->Shadows = facts.SoftShadows ? LightShadows::Soft : LightShadows::None;
    }
    if (Ground) {
        for (size_t i = 0; i < Ground->Layers.size() && i < 4; ++i)
            Ground->Layers[i].Diffuse = snow ? SnowTextures[i] : GreenTextures[i];
    }
    if (RoadMat)
        RoadMat->MainTexture = snow ? RoadSnowTex : RoadSimpleTex;
    if (Rain) {
        if (facts.Rain)
            Rain->Play();
        else
            Rain->Stop();
    }
    if (Headlights)
        Headlights->SetActive(facts.Lamps); // dark weather: lights on
    if (Label)
        Label->SetText(std::string("Weather: ") + facts.Name);
}

void DemoSmokeMeter::Update() {
    // A maximum of zero leaves the bar as it was and avoids dividing by zero. The cast keeps the
    // fraction: 30 of 120 particles fills 0.25.
    if (Source && Bar && Source->EffectiveMaxParticles() > 0)
        Bar->SetFillAmount(static_cast<float>(Source->ParticleCount()) /
                           Source->EffectiveMaxParticles());
}
