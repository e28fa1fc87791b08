// A camera component: what it sees is set by its object's transform (looking along +Z) and the
// fields below. Every active, enabled camera draws, lowest Depth first; the main camera is the
// active one with the highest Depth.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hh {

class Camera : public Component {
public:
    float FieldOfView = 60.0f; // vertical, degrees
    float NearClip = 0.3f;
    float FarClip = 1000.0f;
    int Depth = 0;
    // Part of the window this camera draws to, in 0..1 window units (x, y, width, height).
    Vec4 Viewport{0.0f, 0.0f, 1.0f, 1.0f};

    // The active, enabled camera with the highest Depth, or nullptr.
    static Camera* Main();

    void Describe(StateList& out) const override;
};

} // namespace hh
