// SPDX-License-Identifier: GPL-3.0-or-later
// On-foot stick.
#include "gameplay/TouchStickKVZ.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

#include <cmath>
#include <string>

// Turns one pointer's presses and drags into a stick value and a knob position. A press claims the
// free stick and Follow maps the window position to knob_ and value_ together; drags of that
// pointer refresh both. Release zeroes value_ but leaves knob_ for Update to ease home. Update is
// also what moves the knob on screen, while OnDisable drops the hold and centres everything at
// once.
void TouchStickKVZ::Follow(hh::Vec2 window) {
    hh::UiSystem* ui = hh::UiSystem::TryCurrent();
    const auto node = ui ? ui->NodeOf(Owner()) : std::nullopt;
    hh::Vec2 local;
    if (!node || !node->ScreenToLocal(window, local) || Radius <= 0.0f)
        return;
    // The element's frame has its origin at the pivot: keep it at the centre of the base.
    local -= (node->RectMin() + node->RectMax()) * 0.5f;
    const float length = glm::length(local);
    // With Radius 110, a pointer 220 units to the right is halved to (110, 0), giving a value of
    // (1, 0).
    if (length > Radius)
        local *= Radius / length;
    knob_ = local;
    value_ = local / Radius;
}

void TouchStickKVZ::OnPointerDown(const hh::PointerEvent& e) {
    if (pointer_)
        return;
    pointer_ = e.PointerId;
    Follow(e.Position);
}

void TouchStickKVZ::OnDrag(const hh::PointerEvent& e) {
    if (pointer_ == e.PointerId)
        Follow(e.Position);
}

void TouchStickKVZ::OnPointerUp(const hh::PointerEvent& e) {
    if (pointer_ != e.PointerId)
        return;
    pointer_.reset();
    value_ = hh::Vec2(0.0f);
}

void TouchStickKVZ::Update() {
    if (!pointer_) {
        const float dt = static_cast<float>(hh::Time::UnscaledDeltaTime());
        // Exponential decay settles equally fast at any frame rate: 14 per second keeps about 79%
        // over a sixtieth.
        knob_ *= std::exp(-ReturnRate * dt);
        if (glm::length(knob_) < 0.5f)
            knob_ = hh::Vec2(0.0f);
    }
    if (hh::RectTransform* knob = Knob.Get())
        knob->SetAnchoredPosition(knob_);
}

void TouchStickKVZ::OnDisable() {
    pointer_.reset();
    value_ = knob_ = hh::Vec2(0.0f);
    if (hh::RectTransform* knob = Knob.Get())
        knob->SetAnchoredPosition(knob_);
}

void TouchStickKVZ::Describe(hh::StateList& out) const {
    out.push_back({"Held", IsHeld()});
    out.push_back({"Value", std::to_string(value_.x) + " " + std::to_string(value_.y)});
}
