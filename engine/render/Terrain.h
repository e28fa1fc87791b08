// SPDX-License-Identifier: GPL-3.0-or-later
// Heightfield terrain with up to four texture layers. Each layer's diffuse texture can be replaced
// at run time (weather dressing); layers blend by a painted weight map or by height and slope.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace hh {

struct TerrainLayer {
    TerrainLayer() = default;
    TerrainLayer(TexturePtr diffuse, float tileSize = 8.0f)
        : Diffuse(std::move(diffuse)), TileSize(tileSize) {}

    TexturePtr Diffuse;
    float TileSize = 8.0f; // world units per repeat of the texture
    // Painted weights, Resolution x Resolution (row by row, +Z rows), 0..1. When empty, the
    // layer's weight comes from the height and slope ranges below.
    std::vector<float> Weights;
    float MinHeight = -std::numeric_limits<float>::infinity();
    float MaxHeight = std::numeric_limits<float>::infinity();
    float MinSlope = 0.0f; // degrees from flat
    float MaxSlope = 90.0f;
    float Blend = 2.0f; // width of the soft edge of the ranges (units and degrees)
};

class TerrainData {
public:
    static constexpr int kMaxLayers = 4;

    int Resolution = 0;         // vertices per side
    Vec2 Size{0.0f};            // world extent in X and Z from the terrain's origin
    std::vector<float> Heights; // Resolution x Resolution, world units
    std::vector<TerrainLayer> Layers;

    // A terrain of `resolution` x `resolution` samples covering `size`, heights from height(x, z).
    static std::shared_ptr<TerrainData> FromFunction(int resolution, Vec2 size,
                                                     const std::function<float(float, float)>& h);

    // Bilinear height at local (x, z); clamped to the edges.
    float HeightAt(float x, float z) const;
    Vec3 NormalAt(float x, float z) const;
    // Blend weights of the first four layers at sample (i, j), summing to 1.
    Vec4 WeightsAt(int i, int j) const;

    // Call after editing Heights or the weight rules: the mesh and weights are rebuilt.
    void MarkChanged() { ++version_; }
    uint64_t Version() const { return version_; }
    uint64_t Serial() const { return serial_; } // as Mesh::Serial
    // The render mesh for the current heights (built on demand, cached).
    const MeshPtr& GetMesh();
    // Per-vertex layer weights matching GetMesh()'s vertices.
    const std::vector<Vec4>& GetVertexWeights();

private:
    void Rebuild();
    uint64_t version_ = 1;
    uint64_t serial_ = NextGeometrySerial();
    uint64_t builtVersion_ = 0;
    MeshPtr mesh_;
    std::vector<Vec4> weights_;
};

class Terrain : public Component {
public:
    std::shared_ptr<TerrainData> Data;
    bool CastShadows = true;
    bool ReceiveShadows = true;

    // World height of the ground under a world position (its terrain's transform is applied;
    // rotation is not supported). Outside the terrain: the nearest edge's height.
    float SampleHeight(Vec3 worldPosition) const;
};

} // namespace hh
