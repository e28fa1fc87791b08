// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Material.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace hh {

// Builds shared materials, maps texture property names to the one texture slot, and computes the
// sky's gradient colour. The sky presets each return a new object, so changing one result leaves
// later calls unaffected; fields a preset doesn't set keep the class defaults.
std::shared_ptr<Material> Material::Make(std::string name, Vec4 color, TexturePtr texture) {
    auto m = std::make_shared<Material>();
    m->Name = std::move(name);
    m->Color = color;
    m->MainTexture = std::move(texture);
    return m;
}

// An unknown name changes nothing but the log; an empty texture under the known name clears the
// slot.
void Material::SetTexture(std::string_view property, TexturePtr texture) {
    if (property == "_MainTex") {
        MainTexture = std::move(texture);
        return;
    }
    Log::Warning("material '" + Name + "' has no texture property '" + std::string(property) + "'");
}

// An unknown name gives the same null as an empty slot, without a warning.
TexturePtr Material::GetTexture(std::string_view property) const {
    return property == "_MainTex" ? MainTexture : nullptr;
}

Vec3 SkyMaterial::GradientColor(Vec3 direction) const {
    const float len = glm::length(direction);
    // A direction of almost no length counts as level and gets the horizon colour, which avoids
    // dividing by zero.
    const float y = len > 1e-6f ? direction.y / len : 0.0f;
    Vec3 c;
    if (y >= 0.0f) {
        // Most of the change near the horizon, as a real sky.
        const float t = std::pow(std::clamp(y, 0.0f, 1.0f), 0.5f);
        c = glm::mix(Horizon, Zenith, t);
    } else {
        // The smaller exponent turns to the ground colour faster than the sky turns to the zenith:
        // a quarter of the way down gives t of about 0.57, against 0.5 upwards. Both are 0 at the
        // horizon, so the halves join without a step.
        const float t = std::pow(std::clamp(-y, 0.0f, 1.0f), 0.4f);
        c = glm::mix(Horizon, Ground, t);
    }
    return c * Exposure;
}

std::shared_ptr<SkyMaterial> SkyMaterial::Day() {
    auto s = std::make_shared<SkyMaterial>();
    s->Name = "GreenSky";
    s->Zenith = {0.18f, 0.42f, 0.85f};
    s->Horizon = {0.72f, 0.84f, 0.96f};
    s->Ground = {0.40f, 0.42f, 0.40f};
    s->Clouds = 0.25f;
    return s;
}

std::shared_ptr<SkyMaterial> SkyMaterial::Snow() {
    auto s = std::make_shared<SkyMaterial>();
    s->Name = "SnowSky";
    s->Zenith = {0.52f, 0.60f, 0.72f};
    s->Horizon = {0.86f, 0.89f, 0.93f};
    s->Ground = {0.75f, 0.77f, 0.80f};
    s->Clouds = 0.55f;
    // The disc is on by default, so an overcast preset has to turn it off.
    s->Sun = false;
    return s;
}

std::shared_ptr<SkyMaterial> SkyMaterial::Rain() {
    auto s = std::make_shared<SkyMaterial>();
    s->Name = "RainSky";
    s->Zenith = {0.22f, 0.24f, 0.28f};
    s->Horizon = {0.42f, 0.44f, 0.47f};
    s->Ground = {0.25f, 0.26f, 0.27f};
    s->Clouds = 0.9f;
    s->Sun = false;
    return s;
}

std::shared_ptr<SkyMaterial> SkyMaterial::Night() {
    auto s = std::make_shared<SkyMaterial>();
    s->Name = "NightSky";
    s->Zenith = {0.015f, 0.025f, 0.07f};
    s->Horizon = {0.07f, 0.09f, 0.17f};
    s->Ground = {0.02f, 0.02f, 0.03f};
    s->StarDensity = 1.0f;
    s->Sun = false;
    return s;
}

} // namespace hh
