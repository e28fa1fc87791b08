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

    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, MaterialPtr material)
        : Mesh(std::move(mesh)), Material(std::move(material)) {}
};

} // namespace hh
