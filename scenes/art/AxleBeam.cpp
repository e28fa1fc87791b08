// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/art/AxleBeam.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace art {

// Each late update takes both wheel positions into the parent's frame, centres the beam between
// them in x and y, and rolls it about z to the line joining them; with a wheel or the parent
// missing, the beam stays as it is.
void AxleBeam::LateUpdate() {
    hh::GameObject* left = LeftWheel.Get();
    hh::GameObject* right = RightWheel.Get();
    hh::Transform& self = GetTransform();
    hh::Transform* parent = self.Parent();
    if (!left || !right || !parent)
        return;
    const hh::Vec3 l = parent->InverseTransformPoint(left->GetTransform().Position());
    const hh::Vec3 r = parent->InverseTransformPoint(right->GetTransform().Position());
    const hh::Vec3 across = r - l;
    // Wheels closer than a centimetre say nothing about a slope: keep the last roll.
    if (std::fabs(across.x) > 0.01f) {
        // Wheels 1.6 apart in x with the right one 0.2 higher give atan2(0.2, 1.6), about 7
        // degrees.
        const float roll = glm::degrees(std::atan2(across.y, across.x));
        roll_ = std::clamp(roll, -MaxRollDegrees, MaxRollDegrees);
    }
    const hh::Vec3 mid = (l + r) * 0.5f;
    // Only z is the beam's own.
    self.SetLocalPosition({mid.x, mid.y, self.LocalPosition().z});
    self.SetLocalEulerAngles({0.0f, 0.0f, roll_});
}

} // namespace art
