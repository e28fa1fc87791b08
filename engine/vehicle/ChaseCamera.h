// SPDX-License-Identifier: GPL-3.0-or-later
// ChaseCamera: keeps its object behind and above a target, looking at it. It follows the body's
// interpolated pose in LateUpdate and eases only its heading and height, with damping that is
// the same at any frame rate, so the view neither jitters nor swings with a low frame rate.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

class GameObject;
struct ChasePose;

class ChaseCamera : public Component {
public:
    Ref<GameObject> Target; // its Rigidbody's interpolated pose is used when it has one
    float FollowDistance = 9.0f;
    float FollowHeight = 3.5f;
    float LookHeight = 1.2f;     // look at this far above the target's origin
    float HeadingDamping = 3.0f; // per second: how fast the view swings round behind
    float HeightDamping = 4.0f;  // per second: how fast distance and height changes settle

    // Jumps to the resting place behind the target (after a teleport, at scene start).
    void Snap();

    void Start() override;
    void LateUpdate() override;

private:
    bool TargetPose(ChasePose& out) const;
    float heading_ = 0.0f; // radians about +Y, 0 looking along +Z
    float distance_ = 0.0f;
    float height_ = 0.0f;
    bool placed_ = false;
};

} // namespace hh
