// SPDX-License-Identifier: GPL-3.0-or-later
// RaycastWheels: the wheels of one body on Bullet's raycast vehicle, shared by the tractor and
// trailer controllers. The controller hands over its active wheels each fixed step; the set is
// rebuilt when they change and dropped when the body leaves the simulation. No Bullet in here.
#pragma once

#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace hh {

class Rigidbody;
class WheelCollider;
class GameObject;

class RaycastWheels {
public:
    RaycastWheels();
    ~RaycastWheels();
    RaycastWheels(const RaycastWheels&) = delete;
    RaycastWheels& operator=(const RaycastWheels&) = delete;

    // The wheels under `root` that belong to it: active WheelColliders, not below another body.
    static std::vector<WheelCollider*> Collect(GameObject& root);

    // Takes part in the coming steps with these wheels on this body.
    void Use(Rigidbody& body, const std::vector<WheelCollider*>& wheels);
    // Leaves the simulation (controller disabled).
    void Release();
    bool Active() const;
    int GroundedCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace hh
