// Lifts a gate's bar while its animator's "GateOpen" is set, and lowers it again; the bar's
// collider goes with it, so a closed gate really stops the rig.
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

    void Update() override;

    float Angle() const { return angle_; }

private:
    float angle_ = 0.0f;
};
