// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a minimap camera straight above the active tractor, looking down, north up, and draws it
// exactly inside the HUD's minimap element: nothing while that element is not on screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class MinimapFollow : public hh::Component {
public:
    float Height = 120.0f;          // metres above the tractor
    hh::Ref<hh::GameObject> Screen; // the HUD element the map is drawn in

    void LateUpdate() override;
};
