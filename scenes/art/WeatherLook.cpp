// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/art/WeatherLook.h"

#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <map>
#include <memory>

namespace art {

const WeatherTuning& TuningFor(Weather weather) {
    static const WeatherTuning tunings[kWeatherCount] = {
        {80.0f, 450.0f, {0.05f, 0.06f, 0.09f}, 0.0f}, // green day
        {40.0f, 260.0f, {0.10f, 0.11f, 0.13f}, 0.0f}, // snow: a white-out far off
        {25.0f, 170.0f, {0.09f, 0.10f, 0.12f}, 1.0f}, // rain: close and grey
        // night: moonlight over the snow the night levels lie under, dew on the roads
        {20.0f, 220.0f, {0.15f, 0.19f, 0.30f}, 0.3f},
    };
    return tunings[static_cast<int>(weather)];
}

void Moonlit(hh::SkyMaterial& night) {
    night.Zenith = {0.03f, 0.05f, 0.13f};
    night.Horizon = {0.16f, 0.21f, 0.34f};
    night.Ground = {0.05f, 0.06f, 0.08f};
    night.StarDensity = 1.0f;
}

const WeatherLook::Base& WeatherLook::Remember(const hh::MaterialPtr& m) {
    struct Entry {
        std::weak_ptr<hh::Material> Owner; // a freed material's address may come back
        Base Value;
    };
    static std::map<const hh::Material*, Entry> remembered;
    Entry& e = remembered[m.get()];
    if (e.Owner.lock() != m)
        e = {m, {m->Color, m->Smoothness}};
    return e.Value;
}

void WeatherLook::LateUpdate() {
    hh::RenderSettings* settings = hh::RenderSettings::Active();
    if (!settings)
        return;
    const hh::SkyMaterialPtr& sky = settings->Skybox;
    current_ = sky && sky == SnowSky    ? Weather::Snow
               : sky && sky == RainSky  ? Weather::Rain
               : sky && sky == NightSky ? Weather::Night
                                        : Weather::Green;
    const WeatherTuning& t = TuningFor(current_);
    const WeatherFacts& facts = FactsOf(current_);
    const bool lampsOn = facts.Lamps;
    const float snowCover = facts.SnowCover ? kSnowWhiteness : 0.0f;
    settings->FogStart = t.FogStart;
    settings->FogEnd = t.FogEnd;
    settings->AmbientFloor = t.AmbientFloor;

    for (const hh::MaterialPtr& lamp : Materials.Lamps)
        if (lamp)
            lamp->Emission = lampsOn ? hh::Vec3(1.1f, 0.95f, 0.6f) : hh::Vec3(0.0f);
    // Shops keep their lights on in the dim of rain and night: a warm glow behind the glass.
    for (const hh::MaterialPtr& window : Materials.Windows)
        if (window)
            window->Emission = lampsOn ? hh::Vec3(0.6f, 0.45f, 0.22f) : hh::Vec3(0.0f);
    for (const auto& [room, glow] : Materials.Rooms)
        if (room)
            room->Emission = lampsOn ? glow : hh::Vec3(0.0f);
    for (const hh::Ref<hh::GameObject>& glow : Materials.LampGlows)
        if (hh::GameObject* g = glow.Get(); g && g->ActiveSelf() != lampsOn)
            g->SetActive(lampsOn);
    for (const hh::MaterialPtr& roof : Materials.Roofs) {
        if (!roof)
            continue;
        const Base& b = Remember(roof);
        roof->Color = glm::mix(b.Color, hh::Vec4(0.93f, 0.95f, 1.0f, b.Color.a), snowCover);
    }
    for (const hh::MaterialPtr& leaves : Materials.Foliage) {
        if (!leaves)
            continue;
        const Base& b = Remember(leaves);
        leaves->Color = glm::mix(b.Color, hh::Vec4(1.0f, 1.0f, 1.0f, b.Color.a), snowCover * 0.7f);
    }
    for (const hh::MaterialPtr& ground : Materials.WetGround) {
        if (!ground)
            continue;
        const Base& b = Remember(ground);
        ground->Color = hh::Vec4(hh::Vec3(b.Color) * (1.0f - 0.35f * t.Wetness), b.Color.a);
        ground->Smoothness = glm::mix(b.Smoothness, 0.92f, t.Wetness);
    }

    // Lightning: the rain's flicker drives the sun above its dim base; the sky flares with it
    // and the flash is cold and white.
    hh::Light* sun = Sun.Get();
    if (RainSky) {
        const float flash = current_ == Weather::Rain && sun
                                ? std::max(0.0f, sun->Intensity - RainBaseIntensity)
                                : 0.0f;
        RainSky->Exposure = 1.0f + 1.4f * flash;
        if (sun && current_ == Weather::Rain)
            sun->Color = glm::mix(hh::Vec3(0.85f, 0.88f, 0.95f), hh::Vec3(0.9f, 0.95f, 1.0f),
                                  std::min(flash, 1.0f));
    }
}

} // namespace art
