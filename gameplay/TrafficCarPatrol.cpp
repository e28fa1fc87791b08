// SPDX-License-Identifier: GPL-3.0-or-later
// Traffic patrol: hands the car's agent one waypoint after another.
#include "gameplay/TrafficCarPatrol.h"

#include "engine/core/Log.h"

void TrafficCarPatrol::Start() {
    agent_ = Owner().GetComponent<hh::NavMeshAgent>();
    if (!agent_) {
        hh::Log::Error("TrafficCarPatrol '" + Owner().Name + "' has no NavMeshAgent to drive");
        return;
    }
    // Cars keep their speed through waypoints instead of stopping at each.
    agent_->AutoBraking = false;
    GotoNextPoint();
}

void TrafficCarPatrol::GotoNextPoint() {
    if (points.empty() || !agent_)
        return;
    const int count = static_cast<int>(points.size());
    destPoint_ %= count;
    // A waypoint destroyed with its object is passed over, so the loop goes on without it.
    for (int tried = 0; tried < count; ++tried) {
        hh::GameObject* point = points[destPoint_].Get();
        destPoint_ = (destPoint_ + 1) % count;
        if (point) {
            agent_->SetDestination(point->GetTransform().Position());
            return;
        }
    }
}

void TrafficCarPatrol::FixedUpdate() {
    if (!agent_)
        return;
    if (!agent_->PathPending() && agent_->IsRemainingDistanceBelow(kReachedDistance))
        GotoNextPoint();
}

void TrafficCarPatrol::Describe(hh::StateList& out) const {
    out.push_back({"destPoint", destPoint_});
}
