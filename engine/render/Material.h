// SPDX-License-Identifier: GPL-3.0-or-later
// Materials and sky materials. Both are shared: renderers and scene fields hold the same
// shared_ptr, so swapping the main texture of a material changes every object that uses it.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace hh {

class Material {
public:
    std::string Name;
    Vec4 Color{1.0f};         // multiplies the texture; alpha below 1 needs Transparent
    TexturePtr MainTexture;   // empty: plain colour
    Vec2 Tiling{1.0f};        // UV scale of the main texture
    bool Unlit = false;       // ignores lights and shadows (signs, emissive bits)
    bool Transparent = false; // alpha-blended after the opaque objects
    float Smoothness = 0.2f;  // highlight size and strength
    Vec3 Emission{0.0f};      // added after lighting: headlights, lamps

    static std::shared_ptr<Material> Make(std::string name, Vec4 color = Vec4(1.0f),
                                          TexturePtr texture = nullptr);

    // Texture properties by the conventional shader name: "_MainTex" is the main texture.
    void SetTexture(std::string_view property, TexturePtr texture);
    TexturePtr GetTexture(std::string_view property) const;
};

using MaterialPtr = std::shared_ptr<Material>;

// What the camera shows behind everything: a vertical gradient (zenith, horizon, ground), or a
// panorama texture (longitude across, zenith at the top row), with an optional sun disc and stars.
class SkyMaterial {
public:
    std::string Name;
    Vec3 Zenith{0.25f, 0.45f, 0.85f};
    Vec3 Horizon{0.70f, 0.82f, 0.95f};
    Vec3 Ground{0.35f, 0.36f, 0.38f};
    float Exposure = 1.0f;
    TexturePtr Panorama;      // overrides the gradient above the horizon when set
    bool Sun = true;          // a disc opposite the main light's direction
    float StarDensity = 0.0f; // 0 none .. 1 a clear night
    float Clouds = 0.0f;      // 0 clear .. 1 overcast, procedural

    static std::shared_ptr<SkyMaterial> Day();
    static std::shared_ptr<SkyMaterial> Snow();
    static std::shared_ptr<SkyMaterial> Rain();
    static std::shared_ptr<SkyMaterial> Night();

    // The gradient's colour in a world direction (the clear sky, without sun, stars or clouds);
    // what the renderer's sky shader draws and what fog on the horizon should match.
    Vec3 GradientColor(Vec3 direction) const;
};

using SkyMaterialPtr = std::shared_ptr<SkyMaterial>;

} // namespace hh
