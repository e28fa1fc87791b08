// A directional light (the sun or the moon): it shines along its object's forward axis. Intensity,
// colour and shadow type may change every frame (weather, lightning).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hh {

enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    float Intensity = 1.0f;
    Vec3 Color{1.0f, 0.96f, 0.9f};
    LightShadows Shadows = LightShadows::Soft;
    float ShadowStrength = 0.85f; // 0 shadows invisible .. 1 only ambient in shadow

    // Where the light travels (its object's forward axis).
    Vec3 Direction() const;
    // The active, enabled light with the highest intensity, or nullptr.
    static Light* Main();

    void Describe(StateList& out) const override;
};

} // namespace hh
