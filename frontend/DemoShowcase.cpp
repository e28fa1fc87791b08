// SPDX-License-Identifier: GPL-3.0-or-later
// The showcase's weather and smoke meter; see the header.
#include "frontend/DemoShowcase.h"

#include "engine/core/Input.h"

#include <string>

using namespace hh;

void DemoWeather::Update() {
    if (Input::GetKeyDown(Key::N))
        Apply(Current + 1);
}

void DemoWeather::Apply(int weather) {
    Current = ((weather % kWeatherCount) + kWeatherCount) % kWeatherCount;
    static const char* const kNames[] = {"Green day", "Snow", "Rain", "Night"};
    const bool snow = Current == 1 || Current == 3;
    const SkyMaterialPtr skies[] = {SkyMaterial::Day(), SkyMaterial::Snow(), SkyMaterial::Rain(),
                                    SkyMaterial::Night()};
    const float intensity[] = {1.05f, 1.0f, 0.3f, 0.0f};
    if (Settings)
        Settings->Skybox = skies[Current];
    if (Sun) {
        Sun->Intensity = intensity[Current];
        Sun->Shadows = Current < 2 ? LightShadows::Soft : LightShadows::None;
    }
    if (Ground) {
        for (size_t i = 0; i < Ground->Layers.size() && i < 4; ++i)
            Ground->Layers[i].Diffuse = snow ? SnowTextures[i] : GreenTextures[i];
    }
    if (RoadMat)
        RoadMat->MainTexture = snow ? RoadSnowTex : RoadSimpleTex;
    if (Rain) {
        if (Current == 2)
            Rain->Play();
        else
            Rain->Stop();
    }
    if (Headlights)
        Headlights->SetActive(Current >= 2); // dark weather: lights on
    if (Label)
        Label->SetText(std::string("Weather: ") + kNames[Current]);
}

void DemoSmokeMeter::Update() {
    if (Source && Bar && Source->EffectiveMaxParticles() > 0)
        Bar->SetFillAmount(static_cast<float>(Source->ParticleCount()) /
                           Source->EffectiveMaxParticles());
}
