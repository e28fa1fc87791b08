// SPDX-License-Identifier: GPL-3.0-or-later
// The showroom's orbiting camera: drifts slowly around the model on the stand, follows the
// player's horizontal drag, and zooms in a little while the finger is down.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class CameraRotationKVZ : public hh::Component {
public:
    float cameraRotateSpeed = 5.0f;
    // The pivot the camera circles and looks at (the stand).
    hh::Ref<hh::GameObject> vehicleRoot;
    bool vertical = false;
    bool horizontal = false;
    hh::Vec2 startPos{0.0f};
    hh::Vec2 touchDeltaPosition{0.0f};
    float x = 0.0f; // orbit step, degrees per frame
    float y = 0.0f;
    bool IsCameraStop = false;

    void Update() override;
    void Describe(hh::StateList& out) const override;

    static constexpr float kZoomedIn = 50.0f;
    static constexpr float kZoomedOut = 60.0f;
};
