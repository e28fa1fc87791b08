// SPDX-License-Identifier: GPL-3.0-or-later
// A box or upright cylinder cut out of the navigation mesh while its component is enabled and
// its object active; it follows the object as it moves and turns.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

#include <cstdint>

namespace hh {

enum class NavMeshObstacleShape { Box, Cylinder };

class NavMeshObstacle : public Component {
public:
    NavMeshObstacleShape Shape = NavMeshObstacleShape::Box;
    Vec3 Center{0.0f};   // local, scaled with the object
    Vec3 Size{1.0f};     // box: full size, local
    float Radius = 0.5f; // cylinder: local, scaled by the larger of x and z
    float Height = 2.0f; // cylinder: local, scaled by y
    // Carving rebuilds mesh tiles, so a moving obstacle is carved again only once it has moved
    // this far (m), or turned so far that its outer edge has.
    float MoveThreshold = 0.1f;

    // Cut into the current mesh right now.
    bool IsCarved() const;

    void OnEnable() override;
    void OnDisable() override;
    void Describe(StateList& out) const override;

private:
    friend class NavMeshSystem;
    NavObstacleId carvedId_ = 0;
    uint64_t carvedGeneration_ = 0;
    NavMeshObstacleShape carvedShape_ = NavMeshObstacleShape::Box;
    Vec3 carvedCenter_{0.0f};
    Vec3 carvedExtents_{0.0f};
    float carvedYaw_ = 0.0f;
};

} // namespace hh
