// SPDX-License-Identifier: GPL-3.0-or-later
// The on-foot driver: offers Enter inside the get-in zone (tagged "Player") and, when pressed
// (the on-screen button or the Enter key), hands over to the tractor's HUD and camera. Inside the
// zone the walking hint gives way to the get-in hint.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class FirstPersonKVZ : public hh::Component {
public:
    hh::Ref<hh::GameObject> TractorCanvas;
    hh::Ref<hh::GameObject> FPControlsPanel;
    hh::Ref<hh::GameObject> TractorCamera;
    hh::Ref<hh::GameObject> EnterText;
    hh::Ref<hh::GameObject> EnterButton;
    hh::Ref<hh::GameObject> WalkHint; // "Walk to the tractor", shown outside the zone

    void OnEnterButtonClick();
    void Update() override;

    void OnTriggerEnter(hh::Collider& other) override;
    void OnTriggerExit(hh::Collider& other) override;
};
