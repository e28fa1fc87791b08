// The gate bar's motion; see the header.
#include "gameplay/GateBarrierKVZ.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Animator.h"

using namespace hh;

void GateBarrierKVZ::Update() {
    auto* animator = Owner().GetComponent<Animator>();
    GameObject* bar = Bar.Get();
    if (!animator || !bar)
        return;
    const float target = animator->GetBool("GateOpen") ? kOpenAngle : 0.0f;
    const float step = Speed * static_cast<float>(Time::DeltaTime());
    angle_ += Clamp(target - angle_, -step, step);
    bar->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angle_});
    if (auto* collider = bar->GetComponent<BoxCollider>())
        collider->SetEnabled(angle_ < kBlockingAngle);
}
