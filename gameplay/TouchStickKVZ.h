// The on-foot stick: a base the player presses and drags on, and a knob that follows the pointer
// within the base's radius. Its value is the knob's offset over the radius (y up is forward);
// let go, the value is zero at once and the knob glides back to the centre.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

class TouchStickKVZ : public hh::Component, public hh::PointerHandler {
public:
    hh::Ref<hh::RectTransform> Knob;
    float Radius = 110.0f;    // canvas units the knob may travel from the centre
    float ReturnRate = 14.0f; // per second: how fast the released knob settles

    // Length at most 1.
    hh::Vec2 Value() const { return value_; }
    bool IsHeld() const { return held_; }

    void OnPointerDown(const hh::PointerEvent& e) override;
    void OnDrag(const hh::PointerEvent& e) override;
    void OnPointerUp(const hh::PointerEvent&) override;
    void Update() override;
    void OnDisable() override;
    void Describe(hh::StateList& out) const override;

private:
    void Follow(hh::Vec2 window);

    bool held_ = false;
    hh::Vec2 value_{0.0f};
    hh::Vec2 knob_{0.0f}; // where the knob is drawn, canvas units from the centre
};
