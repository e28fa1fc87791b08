// SPDX-License-Identifier: GPL-3.0-or-later
// The light and weather the sky calls for, applied each frame from whichever sky the level is
// dressed with: fog drawn in for snow, rain and night; a moonlit ambient at night with the lamps
// lit; roofs under snow; roads that shine in the rain; the sky flaring with each lightning flash.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "scenes/art/SceneryArt.h"
#include "state/Weather.h"

namespace art {

// What each weather looks like beyond the weather table (which says whether the lamps are lit and
// whether snow lies): the values a scene may tune.
struct WeatherTuning {
    float FogStart, FogEnd;
    hh::Vec3 AmbientFloor; // the least light there is
    float Wetness;         // 0 dry .. 1 soaked: darker, glossier ground
};
const WeatherTuning& TuningFor(Weather weather);
// How white the roofs go where snow lies (0 .. 1).
inline constexpr float kSnowWhiteness = 0.85f;

// Gives the night sky a moon's glow: a deep blue zenith over a lighter horizon, so the sky and the
// ambient it lends show the way with the sun at 0.
void Moonlit(hh::SkyMaterial& night);

class WeatherLook : public hh::Component {
public:
    hh::SkyMaterialPtr DaySky, SnowSky, RainSky, NightSky;
    hh::Ref<hh::Light> Sun;
    WeatherMaterials Materials;
    float RainBaseIntensity = kRainDimIntensity; // the sun's intensity between flashes

    void LateUpdate() override;
    Weather Current() const { return current_; }

private:
    struct Base {
        hh::Vec4 Color;
        float Smoothness;
    };
    // A material's own colour before any weather touched it. Shared by every WeatherLook of the
    // run, since the scenery's materials outlive a scene: a second scene must not take the last
    // one's snow for the roof's colour.
    static const Base& Remember(const hh::MaterialPtr& m);

    Weather current_ = Weather::Green;
};

} // namespace art
