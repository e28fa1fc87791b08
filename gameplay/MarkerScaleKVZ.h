// SPDX-License-Identifier: GPL-3.0-or-later
// A marker that stays a marker at every distance: its object is scaled with its distance from the
// nearest active camera, so it covers about the same part of the view near and far instead of
// filling the screen when the camera passes close by.
#pragma once

#include "engine/core/Component.h"

class MarkerScaleKVZ : public hh::Component {
public:
    float ReferenceDistance = 14.0f; // metres at which it is drawn at its own size
    float MinScale = 0.05f;
    float MaxScale = 4.0f;

    void LateUpdate() override;
};
