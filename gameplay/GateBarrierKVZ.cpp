// SPDX-License-Identifier: GPL-3.0-or-later
// The gate bar's motion; see the header.
#include "gameplay/GateBarrierKVZ.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/Animator.h"

#include <algorithm>
#include <cmath>

using namespace hh;

void GateBarrierKVZ::FixedUpdate() {
    auto* animator = Owner().GetComponent<Animator>();
    GameObject* bar = Bar.Get();
    if (!animator || !bar)
        return;
    const bool open = animator->GetBool("GateOpen");
    // Coming down, it stops short of the blocking angle while the way is not clear.
    const float target = open ? kOpenAngle
                         : angle_ >= kBlockingAngle && SomethingUnder()
                             ? std::max(angle_, kBlockingAngle)
                             : 0.0f;
    const float step = Speed * static_cast<float>(Time::DeltaTime());
    angle_ += Clamp(target - angle_, -step, step);
    bar->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angle_});
    if (auto* collider = bar->GetComponent<BoxCollider>())
        collider->SetEnabled(angle_ < kBlockingAngle);
}

bool GateBarrierKVZ::SomethingUnder() const {
    GameObject* bar = Bar.Get();
    if (!bar || Span <= 0.0f)
        return false;
    // Down onto the line the closed bar lies on, every metre of it, from Clearance above.
    const Transform* gate = bar->GetTransform().Parent();
    const Vec3 pivot = bar->GetTransform().LocalPosition();
    const int samples = std::max(2, static_cast<int>(std::ceil(Span)) + 1);
    for (int i = 0; i < samples; ++i) {
        const Vec3 local = pivot + Vec3(Span * static_cast<float>(i) / (samples - 1), 0.0f, 0.0f);
        const Vec3 at = gate ? gate->TransformPoint(local) : local;
        RaycastHit hit;
        if (Physics::Raycast(at + Vec3(0.0f, Clearance, 0.0f), Vec3(0.0f, -1.0f, 0.0f), hit,
                             Clearance))
            return true;
    }
    return false;
}
