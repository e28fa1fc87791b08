// SPDX-License-Identifier: GPL-3.0-or-later
// Navigation obstacles: registration with the system, which does the carving.
#include "engine/nav/NavMeshObstacle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"

namespace hh {

// Registers the obstacle with the navigation system while it is enabled. The carving itself
// happens in the system's next fixed step, so IsCarved stays false until then, and turns false
// again when the system clears its mesh and zeroes carvedId_.
bool NavMeshObstacle::IsCarved() const {
    const NavMeshSystem* system = NavMeshSystem::Find();
    return carvedId_ != 0 && system && system->Mesh() && IsActiveAndEnabled();
}

void NavMeshObstacle::OnEnable() {
    if (NavMeshSystem* system = NavMeshSystem::Find())
        system->Add(this);
    else
        Log::Error("NavMeshObstacle '" + Owner().Name +
                   "': no navigation system; call hh::NavMeshSystem::Install() at start-up");
}

void NavMeshObstacle::OnDisable() {
    if (NavMeshSystem* system = NavMeshSystem::Find())
        system->Remove(this);
}

void NavMeshObstacle::Describe(StateList& out) const {
    out.push_back({"Carved", IsCarved()});
}

} // namespace hh
