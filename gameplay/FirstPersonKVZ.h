// The on-foot driver: offers Enter inside the get-in zone (tagged "Player") and, when pressed,
// hands over to the tractor's HUD and camera.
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

    void OnEnterButtonClick();

    void OnTriggerEnter(hh::Collider& other) override;
    void OnTriggerExit(hh::Collider& other) override;
};
