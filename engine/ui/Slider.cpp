// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace hh {

// Holds a slider's value within its range and moves the fill and handle to match. A press or drag
// becomes a fraction of the slider's width, then a value passed to SetValue, so listeners hear
// pointer changes just as they hear changes made by code.
float Slider::Constrain(float value) const {
    const float lo = std::min(MinValue, MaxValue);
    const float hi = std::max(MinValue, MaxValue);
    // Comparisons with NaN are false, so it is replaced before the clamp.
    if (std::isnan(value))
        value = lo;
    value = Clamp(value, lo, hi);
    // Rounding can step outside fractional bounds, hence the second clamp: with a range of 0 to
    // 2.6, 2.6 rounds to 3 and is pulled back to 2.
    if (WholeNumbers)
        value = Clamp(std::round(value), std::ceil(lo), std::floor(hi));
    return value;
}

void Slider::SetValue(float value) {
    const float before = Value();
    SetValueWithoutNotify(value);
    if (value_ != before)
        OnValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Constrain(value);
    RefreshVisuals();
}

float Slider::NormalizedValue() const {
    if (MaxValue == MinValue)
        return 0.0f;
    return Clamp((Value() - MinValue) / (MaxValue - MinValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    // Also works for a reversed range: from 10 to 0, a fraction of 0.25 gives 7.5, which
    // NormalizedValue turns back into 0.25.
    SetValue(MinValue + (MaxValue - MinValue) * Clamp(normalized, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.Position);
}

void Slider::OnDrag(const PointerEvent& e) {
    // Asked on each move, because the slider may become non-interactable while it is still held.
    if (AcceptsPointer())
        SetFromPointer(e.Position);
}

void Slider::SetFromPointer(Vec2 windowPosition) {
    UiSystem* ui = UiSystem::TryCurrent();
    if (!ui)
        return;
    const auto node = ui->NodeOf(Owner());
    if (!node)
        return;
    Vec2 local;
    if (!node->ScreenToLocal(windowPosition, local) || node->Size.x <= 0.0f)
        return;
    SetNormalizedValue((local.x - node->RectMin().x) / node->Size.x);
}

void Slider::RefreshVisuals() {
    Selectable::RefreshVisuals();
    const float n = NormalizedValue();
    if (RectTransform* fill = FillRect.Get()) {
        fill->AnchorMin.x = 0.0f;
        fill->AnchorMax.x = n;
    }
    if (RectTransform* handle = HandleRect.Get())
        handle->AnchorMin.x = handle->AnchorMax.x = n;
}

void Slider::Describe(StateList& out) const {
    out.push_back({"Value", static_cast<double>(Value())});
    out.push_back({"Interactable", Interactable});
}

} // namespace hh
