// SPDX-License-Identifier: GPL-3.0-or-later
// Shakes its object side to side for attention, for as long as the object lives.
#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

class ObjectShakeKVZ : public hh::Component {
public:
    static constexpr double kCycleSeconds = 1.5;

    void Awake() override;

    // The running shake (empty before Awake).
    const hh::Tween& Shake() const { return shake_; }

private:
    hh::Tween shake_;
};
