// SPDX-License-Identifier: GPL-3.0-or-later
// A traffic car driving round a closed loop of waypoints on the navigation mesh, without slowing
// down for them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMeshAgent.h"

#include <vector>

class TrafficCarPatrol : public hh::Component {
public:
    // Visited in this order, then from the first again.
    std::vector<hh::Ref<hh::GameObject>> points;

    // A waypoint counts as reached this close to it, by path.
    static constexpr float kReachedDistance = 0.5f;

    void Start() override;
    void FixedUpdate() override; // traffic moves on the steps
    void GotoNextPoint();

    void Describe(hh::StateList& out) const override;

private:
    int destPoint_ = 0;
    hh::Ref<hh::NavMeshAgent> agent_;
};
