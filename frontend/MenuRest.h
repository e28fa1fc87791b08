// SPDX-License-Identifier: GPL-3.0-or-later
// Lets a menu's decoration (the backdrop's sweep, the showroom's turntable and orbit, pulsing
// buttons) ease to rest once nobody has touched anything for a while, so that a menu left
// standing shows one still picture, which the window keeps instead of drawing it again. The
// first key, click, pointer movement or stick push sets it moving at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "frontend/CameraRotationKVZ.h"

#include <cstdint>
#include <vector>

class MenuRest : public hh::Component {
public:
    float RestAfterSeconds = 20.0f; // real seconds without input before the decoration slows
    float EaseSeconds = 1.5f;       // from full motion to rest
    float WakeSeconds = 0.3f;       // from rest back to full motion
    // Motion that tells of something (the spinner of a wait) keeps going, with all below it: it
    // would read as a hang if it stopped.
    std::vector<hh::Ref<hh::GameObject>> KeepMoving;
    hh::Ref<CameraRotationKVZ> Orbit; // the showroom's orbit, held still while at rest

    void Start() override;
    void Update() override;
    void Describe(hh::StateList& out) const override;

    // 1 in full motion, 0 at rest.
    float Speed() const { return speed_; }
    bool AtRest() const { return speed_ <= 0.0f; }

private:
    void Apply();

    std::vector<hh::Ref<hh::GameObject>> decor_; // every element with a menu action
    uint64_t seenActivity_ = 0;
    double quiet_ = 0.0; // real seconds since the last input
    float speed_ = 1.0f;
    bool heldOrbit_ = false; // this stopped the orbit, so this lets it go
};
