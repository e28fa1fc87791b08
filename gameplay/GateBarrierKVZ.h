// SPDX-License-Identifier: GPL-3.0-or-later
// Lifts a gate's bar while its animator's "GateOpen" is set, and lowers it again; the bar's
// collider goes with it, so a closed gate really stops the rig. Like a real barrier's sensor, the
// bar waits up while anything stands under it: the tractor leaves the gate's volume with its
// trailer and load still passing, and a bar brought down on them would beat the load loose.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class GateBarrierKVZ : public hh::Component {
public:
    static constexpr float kOpenAngle = 85.0f;     // degrees the bar lifts to
    static constexpr float kBlockingAngle = 30.0f; // below this the bar still stops the rig

    hh::Ref<hh::GameObject> Bar; // the pivot the bar turns on, with the bar's collider
    float Speed = 90.0f;         // degrees per second
    float Span = 0.0f;           // the bar's length along the pivot's x axis
    float Clearance = 3.0f;      // how high over the bar's line something counts as under it

    // True when something solid stands where the bar comes down.
    bool SomethingUnder() const;

    void FixedUpdate() override; // the bar is solid or not at the step

    float Angle() const { return angle_; }

private:
    float angle_ = 0.0f;
};
