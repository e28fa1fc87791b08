// SPDX-License-Identifier: GPL-3.0-or-later
// Walkable surfaces and their collection from the loaded scenes.
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"

namespace hh {

// Turns walkable surfaces into world-space geometry for the mesh builder. Enabling or disabling a
// surface only reports the change to the system, which later calls CollectWalkableGeometry; that
// walks the object trees from the roots and lets the enabled surfaces append to one shared
// NavGeometry.
void NavMeshSurface::AppendWorldGeometry(NavGeometry& out) const {
    const Mat4 toWorld = GetTransform().LocalToWorld();
    if (!Indices.empty())
        out.AddMesh(toWorld, Vertices, Indices);
    for (const NavBox& box : Boxes)
        out.AddBox(toWorld, box.Center, box.Size);
}

void NavMeshSurface::OnEnable() {
    if (NavMeshSystem* system = NavMeshSystem::Find())
        system->SurfacesChanged(this, true);
}

void NavMeshSurface::OnDisable() {
    if (NavMeshSystem* system = NavMeshSystem::Find())
        system->SurfacesChanged(this, false);
}

namespace {
void Collect(const GameObject& o, NavGeometry& out) {
    // Returning here skips the children too, so an inactive or dying object takes its whole
    // subtree out of the mesh.
    if (!o.ActiveInHierarchy() || o.IsPendingDestroy())
        return;
    for (const NavMeshSurface* s : o.GetComponents<NavMeshSurface>()) {
        if (s->Enabled())
            s->AppendWorldGeometry(out);
    }
    for (const Transform* child : o.GetTransform().Children())
        Collect(child->Owner(), out);
}
} // namespace

NavGeometry CollectWalkableGeometry() {
    NavGeometry geometry;
    for (const GameObject* root : Engine::Current().RootObjects())
        Collect(*root, geometry);
    return geometry;
}

} // namespace hh
