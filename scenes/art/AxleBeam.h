// SPDX-License-Identifier: GPL-3.0-or-later
// Rocks a beam axle between its two wheels: each frame the beam sits half way between them and
// rolls to the line that joins them, so on rough ground the front axle is seen to pivot under
// the bonnet while the wheels follow the suspension.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace art {

class AxleBeam : public hh::Component {
public:
    hh::Ref<hh::GameObject> LeftWheel, RightWheel;
    float MaxRollDegrees = 20.0f; // what the pivot's stops allow

    void LateUpdate() override;
    float RollDegrees() const { return roll_; }

private:
    float roll_ = 0.0f;
};

} // namespace art
