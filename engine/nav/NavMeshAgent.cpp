// SPDX-License-Identifier: GPL-3.0-or-later
// Navigation agents: the game-facing half; the crowd work is done by NavMeshSystem.
#include "engine/nav/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"

#include <limits>

namespace hh {

// Holds an agent's requests and answers as flags and caches that NavMeshSystem, a friend class,
// reads and writes during its fixed step. Setting a destination only marks a request as pending;
// the system later hands it to the crowd and moves the route on to Valid or Failed. The remaining
// distance is worked out on demand and cached until remainingKnown_ is cleared again.
void NavMeshAgent::SetDestination(Vec3 target) {
    destination_ = target;
    hasDestination_ = true;
    requestPending_ = true;
    route_ = Route::Pending;
    remainingKnown_ = false;
}

// An agent that could not be placed on the mesh keeps a Pending route but answers false here, so
// callers do not wait on it.
bool NavMeshAgent::PathPending() const {
    return hasDestination_ && route_ == Route::Pending && !placementFailed_;
}

float NavMeshAgent::RemainingDistance() const {
    if (route_ != Route::Valid)
        return std::numeric_limits<float>::infinity();
    if (!remainingKnown_) {
        const NavMeshSystem* system = NavMeshSystem::Find();
        remaining_ =
            system ? system->ComputeRemaining(*this) : std::numeric_limits<float>::infinity();
        remainingKnown_ = true;
    }
    return remaining_;
}

bool NavMeshAgent::IsRemainingDistanceBelow(float distance) const {
    if (route_ != Route::Valid)
        return false;
    if (!remainingKnown_) {
        // The path is never shorter than the line between its ends; the margin is far above
        // the rounding of either sum.
        const NavMeshSystem* system = NavMeshSystem::Find();
        // For distance 2 the cut-off is 2.003: ends 5 m apart answer false at once, while ends 1.5
        // m apart fall through to the full path, which may still wind past 2.
        if (system && system->RemainingAtLeast(*this) > distance * 1.001f + 1e-3f)
            return false;
    }
    return RemainingDistance() < distance;
}

void NavMeshAgent::OnEnable() {
    if (NavMeshSystem* system = NavMeshSystem::Find())
        system->Add(this);
    else
        Log::Error("NavMeshAgent '" + Owner().Name +
                   "': no navigation system; call hh::NavMeshSystem::Install() at start-up");
}

void NavMeshAgent::OnDisable() {
    if (NavMeshSystem* system = NavMeshSystem::Find())
        system->Remove(this);
    velocity_ = Vec3(0.0f);
}

void NavMeshAgent::Describe(StateList& out) const {
    out.push_back({"OnNavMesh", IsOnNavMesh()});
    out.push_back({"PathPending", PathPending()});
    out.push_back({"HasPath", HasPath()});
    if (HasPath())
        out.push_back({"RemainingDistance", static_cast<double>(RemainingDistance())});
}

} // namespace hh
