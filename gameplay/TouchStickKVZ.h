// SPDX-License-Identifier: GPL-3.0-or-later
// The on-foot stick: a base the player presses and drags on, and a knob that follows the pointer
// within the base's radius. Its value is the knob's offset over the radius (y up is forward);
// let go, the value is zero at once and the knob glides back to the centre. It follows the one
// pointer that took hold of it, so another finger may look round meanwhile.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

#include <optional>

class TouchStickKVZ : public hh::Component, public hh::PointerHandler {
public:
    hh::Ref<hh::RectTransform> Knob;
    float Radius = 110.0f;    // canvas units the knob may travel from the centre
    float ReturnRate = 14.0f; // per second: how fast the released knob settles

    // Length at most 1.
    hh::Vec2 Value() const { return value_; }
    bool IsHeld() const { return pointer_.has_value(); }

    void OnPointerDown(const hh::PointerEvent& e) override;
    void OnDrag(const hh::PointerEvent& e) override;
    void OnPointerUp(const hh::PointerEvent& e) override;
    void Update() override;
    void OnDisable() override;
    void Describe(hh::StateList& out) const override;

private:
    void Follow(hh::Vec2 window);

    std::optional<int> pointer_; // the pointer holding it
    hh::Vec2 value_{0.0f};
    hh::Vec2 knob_{0.0f}; // where the knob is drawn, canvas units from the centre
};
