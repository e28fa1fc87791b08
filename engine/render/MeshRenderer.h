// SPDX-License-Identifier: GPL-3.0-or-later
// Draws a mesh with a material at its object's transform.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace hh {

class MeshRenderer : public Component {
public:
    MeshPtr Mesh;
    MaterialPtr Material; // shared: see Material
    bool CastShadows = true;
    bool ReceiveShadows = true;
    // Never moves (merged scenery): its shadow is kept from the first frame, instead of being
    // drawn again and again until it has stood still for a while.
    bool Fixed = false;

    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material)
        : Mesh(std::move(mesh)), Material(std::move(material)) {}
};

} // namespace hh
