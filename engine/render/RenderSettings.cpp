// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace hh {

RenderSettings* RenderSettings::Active() {
    return Engine::Current().FindObjectOfType<RenderSettings>();
}

SceneLook::Resolved SceneLook::Resolve(float farClip) const {
    Resolved r{};
    r.Fog = Fog;
    r.FogDensity = FogDensity;
    r.FogStart = FogStart;
    r.FogEnd = FogEnd;
    const SkyMaterial* sky = Skybox.get();
    r.FogColor = FogColorFromSky && sky ? sky->GradientColor(Vec3(0.0f, 0.02f, 1.0f)) : FogColor;
    if (AmbientFromSky && sky) {
        // Half way to grey: a saturated blue sky would tint every surface blue.
        auto soften = [](Vec3 c) {
            const float grey = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
            return glm::mix(Vec3(grey), c, 0.5f);
        };
        r.AmbientSky = soften(sky->GradientColor(Vec3(0.0f, 1.0f, 0.3f))) * 0.75f;
        r.AmbientGround = soften(sky->GradientColor(Vec3(0.0f, -0.3f, 1.0f))) * 0.45f;
    } else {
        r.AmbientSky = AmbientSky;
        r.AmbientGround = AmbientGround;
    }
    r.AmbientSky = glm::max(r.AmbientSky * AmbientIntensity, AmbientFloor);
    r.AmbientGround = glm::max(r.AmbientGround * AmbientIntensity, AmbientFloor * 0.6f);
    if (FogHidesFarClip && Fog != FogMode::Off && farClip > 0.0f) {
        // Fully fogged just inside the far plane; linear fog starts no later than half way.
        r.FogEnd = std::min(r.FogEnd, farClip * 0.98f);
        r.FogStart = std::min(r.FogStart, r.FogEnd * 0.5f);
        // Exponential fog reaching ~98% at the far plane: exp(-3.9) ~ 0.02.
        if (Fog == FogMode::Exponential)
            r.FogDensity = std::max(r.FogDensity, 3.9f / farClip);
        else if (Fog == FogMode::ExponentialSquared)
            r.FogDensity = std::max(r.FogDensity, 1.98f / farClip);
    }
    return r;
}

} // namespace hh
