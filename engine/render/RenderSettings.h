// SPDX-License-Identifier: GPL-3.0-or-later
// Per-scene look: the sky, ambient light and distance fog. One RenderSettings component on a
// scene object; it goes away with its scene, so the next scene starts from its own settings.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace hh {

enum class FogMode { Off, Linear, Exponential, ExponentialSquared };

// The look as plain values, which a frame's record copies for the passes to read.
struct SceneLook {
    SkyMaterialPtr Skybox = SkyMaterial::Day();

    // Hemisphere ambient: sky colour from above, ground colour from below.
    Vec3 AmbientSky{0.55f, 0.62f, 0.72f};
    Vec3 AmbientGround{0.30f, 0.28f, 0.25f};
    float AmbientIntensity = 1.0f;
    // Take the ambient colours from the sky's gradient instead (follows skybox swaps).
    bool AmbientFromSky = true;
    // The least ambient light there is, so a moonless night (sun at 0) still reads.
    Vec3 AmbientFloor{0.05f, 0.06f, 0.09f};

    FogMode Fog = FogMode::Linear;
    Vec3 FogColor{0.72f, 0.80f, 0.90f};
    bool FogColorFromSky = true; // use the sky's horizon colour, so far objects melt into it
    float FogStart = 60.0f;
    float FogEnd = 400.0f;
    float FogDensity = 0.01f; // exponential modes
    // Pull the fog in so it is thick before the camera's far clipping plane: objects fade out
    // instead of popping when the view distance is short.
    bool FogHidesFarClip = true;

    // What the renderer uses for a camera with this far clipping distance.
    struct Resolved {
        Vec3 AmbientSky, AmbientGround, FogColor;
        FogMode Fog;
        float FogStart, FogEnd, FogDensity;
    };
    Resolved Resolve(float farClip) const;
};

class RenderSettings : public Component, public SceneLook {
public:
    // The settings of the active scene (the first found), or nullptr: the renderer then uses a
    // default-constructed set.
    static RenderSettings* Active();
};

} // namespace hh
