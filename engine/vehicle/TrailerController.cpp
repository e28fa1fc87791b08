// SPDX-License-Identifier: GPL-3.0-or-later
// TrailerController: free-rolling wheels with a little rolling resistance.
#include "engine/vehicle/TrailerController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/WheelCollider.h"

namespace hh {

// Hands the trailer's current wheels to the physics each fixed step, undriven and unsteered, with
// a slight brake as rolling resistance. An empty list is still passed on, so that the old vehicle
// is dropped.
void TrailerController::FixedUpdate() {
    Rigidbody* rb = Owner().GetComponent<Rigidbody>();
    if (!rb || !rb->IsActiveAndEnabled()) {
        wheels_.Release();
        return;
    }
    const auto wheels = RaycastWheels::Collect(Owner());
    wheels_.Use(*rb, wheels);
    if (wheels.empty())
        return;
    // Force times step time, shared between wheels: 0.02 * 2000 kg * 9.81 * 0.02 s / 4 is about
    // 1.96 N*s each.
    const float roll = RollingResistance * rb->Mass() * 9.81f *
                       static_cast<float>(Engine::kFixedStep) / static_cast<float>(wheels.size());
    for (WheelCollider* w : wheels) {
        w->MotorForce = 0.0f;
        w->SteerAngle = 0.0f;
        w->BrakeImpulse = roll;
    }
}

void TrailerController::OnDisable() {
    wheels_.Release();
}

void TrailerController::OnDestroy() {
    wheels_.Release();
}

} // namespace hh
