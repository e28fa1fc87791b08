// SPDX-License-Identifier: GPL-3.0-or-later
// The guidance arrow: turn towards the target from where it was, then hover above the tractor.
#include "gameplay/ArrowFollowKVZ.h"

#include "gameplay/GamePlayKVZ.h"

hh::Ref<ArrowFollowKVZ> ArrowFollowKVZ::Instance;

void ArrowFollowKVZ::Awake() {
    Instance = this;
}

void ArrowFollowKVZ::Start() {
    if (GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get())
        PlayerTarget = &tractor->Owner();
}

void ArrowFollowKVZ::Update() {
    if (!ArrowLookAtTarget)
        return;
    hh::Transform& t = GetTransform();
    if (hh::GameObject* target = ArrowTarget.Get())
        t.LookAt(target->GetTransform().Position(), hh::kUp);
    if (hh::GameObject* player = PlayerTarget.Get()) {
        const hh::Vec3 p = player->GetTransform().Position();
        t.SetPosition(hh::Vec3(p.x, p.y + ArrowHeightFromPlayer, p.z));
    }
}
