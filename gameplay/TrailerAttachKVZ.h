// SPDX-License-Identifier: GPL-3.0-or-later
// The tractor's hitch detector: probes a short way straight backwards every frame and couples the
// trailer whose hitch it finds first.
#pragma once

#include "engine/core/Component.h"

class TrailerAttachKVZ : public hh::Component {
public:
    float RayCastDistance = 0.1f;
    bool IsAttached = false;

    void FixedUpdate() override; // the probe looks at each step
    void OnTriggerEnter(hh::Collider& other) override;
    void Describe(hh::StateList& out) const override;
};
