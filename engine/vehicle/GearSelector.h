// SPDX-License-Identifier: GPL-3.0-or-later
// GearSelector: the three-position gear control of the driving HUD (drive, neutral, reverse).
// A change asks the vehicle to shift, then tells the listeners the new position. It also follows
// shifts made elsewhere (keyboard, automatic reverse), so listeners hear every change once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/VehicleController.h"

#include <functional>
#include <vector>

namespace hh {

class GearSelector : public Component {
public:
    Ref<VehicleController> Vehicle;

    GearDirection Position() const { return position_; }
    // The buttons' handlers (the driving scene binds them).
    void Select(GearDirection position);
    void SelectDrive() { Select(GearDirection::Drive); }
    void SelectNeutral() { Select(GearDirection::Neutral); }
    void SelectReverse() { Select(GearDirection::Reverse); }

    void AddListener(std::function<void(GearDirection)> listener);

    void Start() override;
    void Update() override;

private:
    void Notify();
    GearDirection position_ = GearDirection::Drive;
    std::vector<std::function<void(GearDirection)>> listeners_;
};

} // namespace hh
