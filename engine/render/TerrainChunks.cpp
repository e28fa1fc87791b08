// SPDX-License-Identifier: GPL-3.0-or-later
// The terrain's grid cut into chunks for culling, each with a coarse version for far away.
#include "engine/render/RendererGl.h"

#include <algorithm>
#include <limits>

namespace hh::gl {
namespace {

constexpr int kTerrainChunkQuads = 32; // quads per chunk side

// Appends the coarse triangles of the chunk of quads [cx, cx + n) x [cz, cz + m) of a grid
// `row` vertices wide (n and m even): 2 x 2 quads become two triangles, and those along the
// chunk's border a fan round their centre through every border vertex. Winding as the grid's.
void AppendCoarseChunk(std::vector<uint32_t>& out, uint32_t row, int cx, int cz, int n, int m) {
    auto tri = [&](glm::ivec2 a, glm::ivec2 b, glm::ivec2 c) {
        // The grid's triangles turn clockwise in (i, j); keep to that.
        const glm::ivec2 u = b - a, v = c - a;
        if (u.x * v.y - u.y * v.x > 0)
            std::swap(b, c);
        for (glm::ivec2 p : {a, b, c})
            out.push_back(static_cast<uint32_t>(p.y) * row + static_cast<uint32_t>(p.x));
    };
    for (int j = cz; j < cz + m; j += 2) {
        for (int i = cx; i < cx + n; i += 2) {
            const glm::ivec2 corner[4] = {{i, j}, {i + 2, j}, {i + 2, j + 2}, {i, j + 2}};
            const bool border[4] = {j == cz, i + 2 == cx + n, j + 2 == cz + m, i == cx};
            if (!border[0] && !border[1] && !border[2] && !border[3]) {
                tri(corner[0], corner[3], corner[2]);
                tri(corner[0], corner[2], corner[1]);
                continue;
            }
            const glm::ivec2 centre(i + 1, j + 1);
            for (int side = 0; side < 4; ++side) {
                const glm::ivec2 a = corner[side], b = corner[(side + 1) % 4];
                if (border[side]) {
                    const glm::ivec2 mid = (a + b) / 2;
                    tri(centre, a, mid);
                    tri(centre, mid, b);
                } else {
                    tri(centre, a, b);
                }
            }
        }
    }
}

} // namespace

namespace {

// The chunk of quads [cx, cx + 32) x [cz, cz + 32), appended to `indices`.
TerrainChunk WholeChunk(const Mesh& m, const std::vector<Vec4>& w, int quads, int cx, int cz,
                        std::vector<uint32_t>& indices) {
    TerrainChunk c;
    c.First = static_cast<GLsizei>(indices.size());
    c.Lo = Vec3(std::numeric_limits<float>::max());
    c.Hi = Vec3(std::numeric_limits<float>::lowest());
    Vec4 most(0.0f);
    for (int j = cz; j < std::min(cz + kTerrainChunkQuads, quads); ++j) {
        for (int i = cx; i < std::min(cx + kTerrainChunkQuads, quads); ++i) {
            const size_t q = (static_cast<size_t>(j) * quads + i) * 6;
            for (size_t k = 0; k < 6; ++k) {
                const uint32_t v = m.Indices[q + k];
                indices.push_back(v);
                c.Lo = glm::min(c.Lo, m.Vertices[v].Position);
                c.Hi = glm::max(c.Hi, m.Vertices[v].Position);
                if (v < w.size())
                    most = glm::max(most, w[v]);
            }
        }
    }
    c.Count = static_cast<GLsizei>(indices.size()) - c.First;
    // Under half a step of an 8-bit colour a layer shows nowhere in the chunk.
    c.Layers = 0;
    for (int l = 0; l < 4; ++l)
        if (most[l] > 0.5f / 255.0f)
            c.Layers |= (1u << l) << kLayerShift;
    if (c.Layers == 0)
        c.Layers = kAllLayers;
    return c;
}

} // namespace

void BuildTerrainChunks(TerrainData& d, std::vector<uint32_t>& indices,
                        std::vector<TerrainChunk>& chunks) {
    const MeshPtr& m = d.GetMesh();
    const std::vector<Vec4>& w = d.GetVertexWeights();
    const int quads = d.Resolution - 1;
    const size_t expected = static_cast<size_t>(quads) * quads * 6;
    indices.clear();
    chunks.clear();
    if (quads <= 0 || m->Indices.size() != expected ||
        m->Vertices.size() < static_cast<size_t>(d.Resolution) * d.Resolution) {
        // Not the grid we know: one chunk of everything.
        indices = m->Indices;
        chunks.push_back({m->BoundsMin(), m->BoundsMax(), 0, static_cast<GLsizei>(indices.size())});
        return;
    }
    indices.reserve(expected + expected / 3);
    for (int cz = 0; cz < quads; cz += kTerrainChunkQuads)
        for (int cx = 0; cx < quads; cx += kTerrainChunkQuads)
            chunks.push_back(WholeChunk(*m, w, quads, cx, cz, indices));
    // The coarse versions after all the whole ones, in the same order, so that a run of
    // neighbouring coarse chunks is one range too.
    size_t k = 0;
    for (int cz = 0; cz < quads; cz += kTerrainChunkQuads) {
        for (int cx = 0; cx < quads; cx += kTerrainChunkQuads, ++k) {
            const int n = std::min(kTerrainChunkQuads, quads - cx);
            const int mz = std::min(kTerrainChunkQuads, quads - cz);
            if (n % 2 != 0 || mz % 2 != 0 || n < 4 || mz < 4)
                continue;
            TerrainChunk& c = chunks[k];
            c.CoarseFirst = static_cast<GLsizei>(indices.size());
            AppendCoarseChunk(indices, static_cast<uint32_t>(d.Resolution), cx, cz, n, mz);
            c.CoarseCount = static_cast<GLsizei>(indices.size()) - c.CoarseFirst;
        }
    }
}

} // namespace hh::gl
