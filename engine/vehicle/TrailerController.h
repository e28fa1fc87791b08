// SPDX-License-Identifier: GPL-3.0-or-later
// TrailerController: the towed trailer's wheels. While enabled, the active WheelColliders below
// its object carry its Rigidbody and roll freely; disabled (a parked trailer), it has none.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/RaycastWheels.h"

namespace hh {

class Rigidbody;

class TrailerController : public Component {
public:
    float RollingResistance = 0.02f; // times the trailer's weight

    bool WheelsActive() const { return wheels_.Active(); }
    int GroundedWheels() const { return wheels_.GroundedCount(); }

    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    RaycastWheels wheels_;
};

} // namespace hh
