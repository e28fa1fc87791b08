// SPDX-License-Identifier: GPL-3.0-or-later
// Marks an object's geometry as walkable ground for the navigation mesh. The scene builder fills
// it with the object's triangles or with boxes, in the object's local space. The mesh is built
// from the surfaces by itself, after the frame in which surfaces come or go (see NavMeshSystem).
#pragma once

#include "engine/core/Component.h"
#include "engine/nav/NavGeometry.h"

#include <cstdint>
#include <vector>

namespace hh {

struct NavBox {
    Vec3 Center{0.0f};
    Vec3 Size{1.0f};
};

class NavMeshSurface : public Component {
public:
    std::vector<Vec3> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<NavBox> Boxes;

    // This surface's triangles and boxes, in world space.
    void AppendWorldGeometry(NavGeometry& out) const;

    void OnEnable() override;
    void OnDisable() override;
};

// The geometry of every enabled surface on an active object of the loaded scenes.
NavGeometry CollectWalkableGeometry();

} // namespace hh
