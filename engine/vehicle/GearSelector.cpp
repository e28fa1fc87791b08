// SPDX-License-Identifier: GPL-3.0-or-later
// GearSelector: shift first, then tell the listeners.
#include "engine/vehicle/GearSelector.h"

namespace hh {

void GearSelector::Start() {
    if (VehicleController* v = Vehicle.Get())
        position_ = v->Direction();
}

void GearSelector::Select(GearDirection position) {
    if (position == position_)
        return;
    position_ = position;
    if (VehicleController* v = Vehicle.Get())
        v->ShiftTo(position);
    Notify();
}

void GearSelector::Update() {
    // A shift made by the keyboard or the automatic box shows up here too.
    VehicleController* v = Vehicle.Get();
    if (v && v->Direction() != position_) {
        position_ = v->Direction();
        Notify();
    }
}

void GearSelector::AddListener(std::function<void(GearDirection)> listener) {
    if (listener)
        listeners_.push_back(std::move(listener));
}

void GearSelector::Notify() {
    const auto listeners = listeners_;
    for (const auto& l : listeners)
        l(position_);
}

} // namespace hh
