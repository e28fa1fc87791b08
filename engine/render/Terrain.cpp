// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Terrain.h"

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace hh {
namespace {

// 1 inside [lo, hi], fading to 0 over `blend` outside it.
float RangeWeight(float v, float lo, float hi, float blend) {
    // Without a blend width the range is a hard step, which also avoids dividing by zero.
    if (blend <= 0.0f)
        return (v >= lo && v <= hi) ? 1.0f : 0.0f;
    // The fade is centred on the limit: with lo = 30 and blend = 2 the weight is 0 at 29, 0.5 at
    // 30 and 1 at 31. An infinite limit doesn't restrict at all.
    const float below = std::isfinite(lo) ? std::clamp((v - lo) / blend + 0.5f, 0.0f, 1.0f) : 1.0f;
    const float above = std::isfinite(hi) ? std::clamp((hi - v) / blend + 0.5f, 0.0f, 1.0f) : 1.0f;
    return below * above;
}

} // namespace

std::shared_ptr<TerrainData>
TerrainData::FromFunction(int resolution, Vec2 size, const std::function<float(float, float)>& h) {
    HH_ASSERT(resolution >= 2, "a terrain needs at least 2 x 2 samples");
    auto d = std::make_shared<TerrainData>();
    d->Resolution = resolution;
    d->Size = size;
    d->Heights.resize(static_cast<size_t>(resolution) * resolution);
    for (int j = 0; j < resolution; ++j) {
        for (int i = 0; i < resolution; ++i) {
            // Dividing by resolution - 1 puts the last sample exactly on the far edge: 5 samples
            // over 100 units lie at 0, 25, 50, 75 and 100.
            const float x = size.x * i / (resolution - 1), z = size.y * j / (resolution - 1);
            d->Heights[static_cast<size_t>(j) * resolution + i] = h(x, z);
        }
    }
    return d;
}

float TerrainData::HeightAt(float x, float z) const {
    // Missing or too short height data reads as flat ground at 0.
    if (Resolution < 2 || Heights.size() < static_cast<size_t>(Resolution) * Resolution)
        return 0.0f;
    const float fx = std::clamp(x / Size.x, 0.0f, 1.0f) * (Resolution - 1);
    const float fz = std::clamp(z / Size.y, 0.0f, 1.0f) * (Resolution - 1);
    // Stops one short of the last sample so that i0 + 1 exists. At the far edge of 5 samples fx is
    // 4, i0 is 3 and tx is 1, which gives the last sample itself.
    const int i0 = std::min(static_cast<int>(fx), Resolution - 2);
    const int j0 = std::min(static_cast<int>(fz), Resolution - 2);
    const float tx = fx - i0, tz = fz - j0;
    auto at = [&](int i, int j) { return Heights[static_cast<size_t>(j) * Resolution + i]; };
    const float a = at(i0, j0) + (at(i0 + 1, j0) - at(i0, j0)) * tx;
    const float b = at(i0, j0 + 1) + (at(i0 + 1, j0 + 1) - at(i0, j0 + 1)) * tx;
    return a + (b - a) * tz;
}

Vec3 TerrainData::NormalAt(float x, float z) const {
    const float ex = Size.x / std::max(Resolution - 1, 1),
                ez = Size.y / std::max(Resolution - 1, 1);
    // Height differences across two sample spacings give the slope on each axis. With a spacing of
    // 1 and heights 0 and 2 on either side in x, the normal is (-1, 1, 0) normalized, a slope of
    // 45 degrees.
    const float dx = HeightAt(x + ex, z) - HeightAt(x - ex, z);
    const float dz = HeightAt(x, z + ez) - HeightAt(x, z - ez);
    return glm::normalize(Vec3(-dx / (2.0f * ex), 1.0f, -dz / (2.0f * ez)));
}

Vec4 TerrainData::WeightsAt(int i, int j) const {
    Vec4 w(0.0f);
    const size_t idx = static_cast<size_t>(j) * Resolution + i;
    const float x = Size.x * i / std::max(Resolution - 1, 1);
    const float z = Size.y * j / std::max(Resolution - 1, 1);
    const float h = Heights.empty() ? 0.0f : Heights[idx];
    // The y of a unit normal is the cosine of its angle from vertical; the clamp keeps rounding
    // from pushing acos outside its domain.
    const float slope = glm::degrees(std::acos(std::clamp(NormalAt(x, z).y, -1.0f, 1.0f)));
    const int n = std::min(static_cast<int>(Layers.size()), kMaxLayers);
    for (int l = 0; l < n; ++l) {
        const TerrainLayer& layer = Layers[l];
        // Painted weights replace the height and slope rules entirely, and samples beyond the end
        // of the painted data count as 0.
        if (!layer.Weights.empty())
            w[l] = idx < layer.Weights.size() ? std::clamp(layer.Weights[idx], 0.0f, 1.0f) : 0.0f;
        else
            w[l] = RangeWeight(h, layer.MinHeight, layer.MaxHeight, layer.Blend) *
                   RangeWeight(slope, layer.MinSlope, layer.MaxSlope, layer.Blend);
    }
    // Later layers paint over earlier ones, so rules read as "rock on steep ground, snow above
    // 30 m" on top of a base layer.
    Vec4 out(0.0f);
    float remaining = 1.0f;
    for (int l = n - 1; l >= 0; --l) {
        // Each layer takes its share of what those above it left, and layer 0 takes the rest
        // whatever its own weight, so the sum is 1. With weights of 0.5 for layers 1 and 2, layer
        // 2 gets 0.5, layer 1 gets 0.25 and layer 0 gets 0.25.
        const float take = (l == 0) ? remaining : remaining * w[l];
        out[l] = take;
        remaining -= take;
    }
    if (n == 0)
        out = Vec4(0.0f);
    return out;
}

void TerrainData::Rebuild() {
    mesh_ =
        Mesh::Heightfield(Resolution, Size, [this](float x, float z) { return HeightAt(x, z); });
    mesh_->Name = "Terrain";
    weights_.resize(mesh_->Vertices.size());
    for (int j = 0; j < Resolution; ++j)
        for (int i = 0; i < Resolution; ++i)
            weights_[static_cast<size_t>(j) * Resolution + i] = WeightsAt(i, j);
    // Marks the cache as current until MarkChanged raises version_ again.
    builtVersion_ = version_;
}

const MeshPtr& TerrainData::GetMesh() {
    if (!mesh_ || builtVersion_ != version_)
        Rebuild();
    return mesh_;
}

const std::vector<Vec4>& TerrainData::GetVertexWeights() {
    // The same check as in GetMesh, so the two can be called in either order and match.
    if (!mesh_ || builtVersion_ != version_)
        Rebuild();
    return weights_;
}

float Terrain::SampleHeight(Vec3 worldPosition) const {
    if (!Data)
        return 0.0f;
    const Transform& t = GetTransform();
    const Vec3 origin = t.Position();
    const Vec3 scale = t.LossyScale();
    // Position and scale are undone to reach the terrain's local space, then applied to the
    // result: a local height of 3 with scale 2 and origin 10 gives 16.
    const float local = Data->HeightAt((worldPosition.x - origin.x) / scale.x,
                                       (worldPosition.z - origin.z) / scale.z);
    return origin.y + local * scale.y;
}

} // namespace hh
