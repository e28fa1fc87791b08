// SPDX-License-Identifier: GPL-3.0-or-later
// Lights. A directional light (the sun or the moon) shines along its object's forward axis and
// may cast shadows; intensity, colour and shadow type may change every frame (weather,
// lightning). Point and spot lights (headlights, lamps) light what is within their range, without
// shadows; the nearest few to the camera count.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace hh {

enum class LightShadows { None, Hard, Soft };
enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    float Intensity = 1.0f;
    Vec3 Color{1.0f, 0.96f, 0.9f};
    LightShadows Shadows = LightShadows::Soft; // directional lights only
    float ShadowStrength = 0.85f;              // 0 shadows invisible .. 1 only ambient in shadow
    LightType Type = LightType::Directional;
    float Range = 20.0f;     // point and spot: no light beyond this distance
    float SpotAngle = 50.0f; // spot: full cone angle, degrees
    static constexpr int kMaxLocalLights = 4;

    // Where the light travels (its object's forward axis).
    Vec3 Direction() const;
    // The active, enabled directional light with the highest intensity, or nullptr.
    static Light* Main();
    // Active, enabled point and spot lights that reach within `radius` of `point`, nearest
    // first, at most kMaxLocalLights.
    static std::vector<Light*> LocalLightsNear(Vec3 point, float radius);
    // The same into `out` (cleared first): allocates nothing once `out` has room.
    static void LocalLightsNear(Vec3 point, float radius, std::vector<Light*>& out);
    // Every active, enabled point and spot light that shines (intensity and range above 0),
    // in the order LocalLightsNear finds them, into `out` (cleared first).
    static void AllLocalLights(std::vector<Light*>& out);

    void Describe(StateList& out) const override;
};

} // namespace hh
