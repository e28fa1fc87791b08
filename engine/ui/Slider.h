// SPDX-License-Identifier: GPL-3.0-or-later
// Sliders: a value between a minimum and a maximum (optionally whole numbers), set by code or by
// pressing and dragging along the slider, shown by a fill bar and a handle. Listeners hear every
// change of the value.
#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace hh {

class Slider : public Selectable {
public:
    float MinValue = 0.0f;
    float MaxValue = 1.0f;
    bool WholeNumbers = false;
    UiEvent<float> OnValueChanged;
    // Stretched from the left edge to the value, and placed at the value.
    Ref<RectTransform> FillRect;
    Ref<RectTransform> HandleRect;

    // Always within the range (and whole when asked), even after the range changed.
    float Value() const { return Constrain(value_); }
    // Clamps and rounds; listeners hear it only when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void Awake() override { RefreshVisuals(); }
    void RefreshVisuals() override;
    void Describe(StateList& out) const override;

private:
    float Constrain(float value) const;
    void SetFromPointer(Vec2 windowPosition);
    float value_ = 0.0f;
};

} // namespace hh
