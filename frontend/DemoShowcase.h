// SPDX-License-Identifier: GPL-3.0-or-later
// The "Demo" showcase's own components: the weather switch and the chimney smoke meter.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "state/Weather.h"

#include <array>
#include <memory>

// Dresses the scene for one of four weathers, the way the driving levels do: sky, sun intensity
// and shadows, terrain layer textures, shared material textures, rain. N (the keyboard's way to
// the "Next weather" button) goes on to the next.
class DemoWeather : public hh::Component {
public:
    static constexpr int kWeatherCount = ::kWeatherCount; // green day, snow, rain, night

    hh::Ref<hh::Light> Sun;
    hh::Ref<hh::RenderSettings> Settings;
    std::shared_ptr<hh::TerrainData> Ground;
    hh::MaterialPtr RoadMat;
    std::array<hh::TexturePtr, 4> GreenTextures, SnowTextures; // per terrain layer
    hh::TexturePtr RoadSimpleTex, RoadSnowTex;
    hh::Ref<hh::ParticleSystem> Rain;
    hh::Ref<hh::GameObject> Headlights;
    hh::Ref<hh::Text> Label;
    int Current = 0;

    void Update() override;
    // Any number, wrapped round to a Weather (0..3).
    void Apply(int weather);
};

// Shows how full the chimney's smoke is as a filled bar.
class DemoSmokeMeter : public hh::Component {
public:
    hh::Ref<hh::ParticleSystem> Source;
    hh::Ref<hh::Image> Bar;

    void Update() override;
};
