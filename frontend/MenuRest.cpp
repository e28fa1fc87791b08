// SPDX-License-Identifier: GPL-3.0-or-later
// Real time, not game time: the menu runs at time scale 1, but a pop-up may stop the clock and
// the decoration should rest all the same.
#include "frontend/MenuRest.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/tween/Tween.h"
#include "frontend/ActionManagerKVZ.h"

#include <algorithm>

namespace {

void Collect(hh::GameObject& o, std::vector<hh::Ref<hh::GameObject>>& out) {
    if (o.GetComponent<ActionManagerKVZ>())
        out.emplace_back(&o);
    for (hh::Transform* c : o.GetTransform().Children())
        Collect(c->Owner(), out);
}

} // namespace

void MenuRest::Start() {
    decor_.clear();
    // The menu's own scene only: what outlives it must not be left resting when it goes.
    for (hh::GameObject* root : hh::Engine::Current().RootObjects())
        if (!root->IsPersistent())
            Collect(*root, decor_);
    std::erase_if(decor_, [this](const hh::Ref<hh::GameObject>& d) {
        return std::any_of(KeepMoving.begin(), KeepMoving.end(), [&](const auto& k) {
            return k && (k.Get() == d.Get() || d->GetTransform().IsChildOf(k->GetTransform()));
        });
    });
    seenActivity_ = hh::Input::Activity();
}

void MenuRest::Update() {
    const double dt = hh::Time::UnscaledDeltaTime();
    const uint64_t activity = hh::Input::Activity();
    if (activity != seenActivity_) {
        seenActivity_ = activity;
        quiet_ = 0.0;
    } else {
        quiet_ += dt;
    }
    const float before = speed_;
    if (quiet_ >= RestAfterSeconds)
        speed_ = std::max(0.0f, speed_ - static_cast<float>(dt) / std::max(EaseSeconds, 1e-3f));
    else
        speed_ = std::min(1.0f, speed_ + static_cast<float>(dt) / std::max(WakeSeconds, 1e-3f));
    // Once more when full speed is back, then nothing while the menu is in motion; held at 0
    // every frame, so a loop that a page's opening starts rests as well.
    if (speed_ < 1.0f || before < 1.0f)
        Apply();
}

void MenuRest::Apply() {
    for (const hh::Ref<hh::GameObject>& d : decor_)
        if (hh::GameObject* o = d.Get())
            hh::Tweens::SetSpeedAll(*o, speed_, /*descendants=*/false);
    CameraRotationKVZ* orbit = Orbit.Get();
    if (!orbit)
        return;
    if (AtRest() && !orbit->IsCameraStop) {
        orbit->IsCameraStop = true;
        heldOrbit_ = true;
    } else if (!AtRest() && heldOrbit_) {
        orbit->IsCameraStop = false;
        heldOrbit_ = false;
    }
}

void MenuRest::Describe(hh::StateList& out) const {
    out.push_back({"Speed", static_cast<double>(speed_)});
}
