// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Mesh.h"

#include "engine/core/Assert.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace hh {

// Builds triangle meshes for basic shapes and height grids, and keeps their normals, bounds and
// version in step with their vertices. The builders fill the vertex and index lists directly, then
// pass the mesh through a common last step that names it and refreshes its bounds. A plane is a
// flat height grid moved to the centre. Serials come from one atomic counter starting at 1, so
// threads can create meshes at once without sharing a number.
uint64_t NextGeometrySerial() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}
namespace {

constexpr float kPi = 3.14159265358979f;

// Builders write the vertex list directly, so without MarkChanged here the bounds would stay at
// zero.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m, std::string name) {
    m->Name = std::move(name);
    m->MarkChanged();
    return m;
}

} // namespace

// The inverse transpose keeps normals perpendicular to surfaces under uneven scaling, where the
// plain matrix would tilt them. A negative determinant means an odd number of flipped axes: scale
// (-1, 1, 1) is mirrored, (-1, -1, 1) is not.
VertexPose::VertexPose(const Mat4& pose)
    : Pose(pose), NormalMatrix(glm::transpose(glm::inverse(glm::mat3(pose)))),
      Mirrored(glm::determinant(glm::mat3(pose)) < 0.0f) {}

// Leaves the UVs as they are. It sees single vertices only, so the caller must reverse the
// triangles' winding when Mirrored is set.
MeshVertex VertexPose::operator()(const MeshVertex& v) const {
    MeshVertex out = v;
    out.Position = Vec3(Pose * Vec4(v.Position, 1.0f));
    const Vec3 n = NormalMatrix * v.Normal;
    const float len = glm::length(n);
    // A normal too short to normalise becomes straight up, so no division by zero reaches the
    // mesh.
    out.Normal = len > 1e-9f ? n / len : Vec3(0, 1, 0);
    return out;
}

void Mesh::MarkChanged() {
    // Raised before the early return, so emptying a mesh also counts as a change.
    ++version_;
    if (Vertices.empty()) {
        min_ = max_ = Vec3(0.0f);
        return;
    }
    min_ = max_ = Vertices[0].Position;
    for (const MeshVertex& v : Vertices) {
        min_ = glm::min(min_, v.Position);
        max_ = glm::max(max_, v.Position);
    }
}

// Vertices shared between triangles come out smooth, while duplicated ones keep a hard edge. The
// indices must be in range, as they are not checked here; one or two left over at the end are
// ignored.
void Mesh::RecalculateNormals() {
    for (MeshVertex& v : Vertices)
        v.Normal = Vec3(0.0f);
    for (size_t i = 0; i + 2 < Indices.size(); i += 3) {
        MeshVertex& a = Vertices[Indices[i]];
        MeshVertex& b = Vertices[Indices[i + 1]];
        MeshVertex& c = Vertices[Indices[i + 2]];
        // Left unnormalised on purpose: its length is twice the triangle's area, which gives
        // larger triangles more weight in the sum.
        const Vec3 n = glm::cross(b.Position - a.Position, c.Position - a.Position);
        a.Normal += n;
        b.Normal += n;
        c.Normal += n;
    }
    for (MeshVertex& v : Vertices) {
        const float len = glm::length(v.Normal);
        // Vertices that no triangle uses, or whose normals cancel out, point up.
        v.Normal = len > 1e-12f ? v.Normal / len : Vec3(0.0f, 1.0f, 0.0f);
    }
    MarkChanged();
}

std::shared_ptr<Mesh> Mesh::Box(Vec3 size, float uvPerUnit) {
    auto m = std::make_shared<Mesh>();
    const Vec3 h = size * 0.5f;
    // One face per axis direction: normal, the face's u axis and v axis.
    struct Face {
        Vec3 N, U, V;
    };
    // In each row U x V = N, which makes the corner order below counter-clockwise from outside.
    // Keep that when editing a row, or the face turns inside out.
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        // Each face has four vertices of its own, 24 in total, because corners shared between
        // faces could not hold separate flat normals.
        const uint32_t base = static_cast<uint32_t>(m->Vertices.size());
        const float uLen = glm::dot(glm::abs(f.U), size);
        const float vLen = glm::dot(glm::abs(f.V), size);
        // With uvPerUnit 2, a face 4 long and 1 high gets UVs up to (2, 0.5).
        const Vec2 uvScale = uvPerUnit > 0.0f ? Vec2(uLen, vLen) / uvPerUnit : Vec2(1.0f);
        for (int i = 0; i < 4; ++i) {
            const float su = (i == 1 || i == 2) ? 1.0f : -1.0f;
            const float sv = (i >= 2) ? 1.0f : -1.0f;
            MeshVertex v;
            v.Position = (f.N + f.U * su + f.V * sv) * h;
            v.Normal = f.N;
            v.Uv = Vec2((su + 1.0f) * 0.5f, (sv + 1.0f) * 0.5f) * uvScale;
            m->Vertices.push_back(v);
        }
        m->Indices.insert(m->Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return Finish(m, "Box");
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    HH_ASSERT(segments >= 3, "a cylinder needs at least 3 segments");
    auto m = std::make_shared<Mesh>();
    const float hy = height * 0.5f;
    // Runs to `segments` inclusive: the last column repeats the first one's position with u = 1
    // instead of 0, so the texture closes at the seam. 24 segments make 25 columns.
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / segments;
        const float a = t * 2.0f * kPi;
        const Vec3 n(std::sin(a), 0.0f, std::cos(a));
        m->Vertices.push_back({n * radius + Vec3(0, -hy, 0), n, {t, 0.0f}});
        m->Vertices.push_back({n * radius + Vec3(0, hy, 0), n, {t, 1.0f}});
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t b = static_cast<uint32_t>(i * 2);
        m->Indices.insert(m->Indices.end(), {b, b + 2, b + 3, b, b + 3, b + 1});
    }
    // The caps repeat the rim's positions because their normals point along Y, not outwards.
    for (int side = 0; side < 2; ++side) {
        const float y = side ? hy : -hy;
        const Vec3 n(0.0f, side ? 1.0f : -1.0f, 0.0f);
        const uint32_t centre = static_cast<uint32_t>(m->Vertices.size());
        m->Vertices.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (int i = 0; i <= segments; ++i) {
            const float a = static_cast<float>(i) / segments * 2.0f * kPi;
            const Vec2 d(std::sin(a), std::cos(a));
            m->Vertices.push_back({{d.x * radius, y, d.y * radius}, n, d * 0.5f + 0.5f});
        }
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = centre + 1 + i, b = centre + 2 + i;
            // The rim runs from +Z towards +X, which is counter-clockwise from above, so the
            // bottom cap needs the opposite order.
            if (side)
                m->Indices.insert(m->Indices.end(), {centre, a, b});
            else
                m->Indices.insert(m->Indices.end(), {centre, b, a});
        }
    }
    return Finish(m, "Cylinder");
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
    HH_ASSERT(segments >= 3, "a cone needs at least 3 segments");
    auto m = std::make_shared<Mesh>();
    // Upward part of the side normal. With radius 0.5 and height 1 it is 0.5, perpendicular to an
    // edge that goes 0.5 inwards while rising 1. The lower limit on the height avoids a division
    // by zero.
    const float slope = radius / std::max(height, 1e-6f);
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / segments;
        const float a = t * 2.0f * kPi;
        const Vec3 d(std::sin(a), 0.0f, std::cos(a));
        const Vec3 n = glm::normalize(Vec3(d.x, slope, d.z));
        m->Vertices.push_back({d * radius, n, {t, 0.0f}});
        // The tip is repeated in each column so that it can carry that column's normal and u.
        m->Vertices.push_back({{0.0f, height, 0.0f}, n, {t, 1.0f}});
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t b = static_cast<uint32_t>(i * 2);
        m->Indices.insert(m->Indices.end(), {b, b + 2, b + 1});
    }
    const uint32_t centre = static_cast<uint32_t>(m->Vertices.size());
    m->Vertices.push_back({{0, 0, 0}, {0, -1, 0}, {0.5f, 0.5f}});
    for (int i = 0; i <= segments; ++i) {
        const float a = static_cast<float>(i) / segments * 2.0f * kPi;
        const Vec2 d(std::sin(a), std::cos(a));
        m->Vertices.push_back({{d.x * radius, 0, d.y * radius}, {0, -1, 0}, d * 0.5f + 0.5f});
    }
    for (int i = 0; i < segments; ++i)
        m->Indices.insert(m->Indices.end(), {centre, centre + 2 + i, centre + 1 + i});
    return Finish(m, "Cone");
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int rings, int segments) {
    HH_ASSERT(rings >= 2 && segments >= 3, "a sphere needs at least 2 rings and 3 segments");
    auto m = std::make_shared<Mesh>();
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / rings;
        const float phi = v * kPi;
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments;
            const float theta = u * 2.0f * kPi;
            // phi starts at the bottom pole, so v is 0 at -Y and 1 at +Y.
            const Vec3 n(std::sin(phi) * std::sin(theta), -std::cos(phi),
                         std::sin(phi) * std::cos(theta));
            m->Vertices.push_back({n * radius, n, {u, v}});
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = r * row + s, b = a + row;
            // The rows at the poles collapse to a point: one triangle per quad there.
            if (r != 0)
                m->Indices.insert(m->Indices.end(), {a, a + 1, b + 1});
            // The default 16 rings and 24 segments give 24 * (16 + 16 - 2) = 720 triangles.
            if (r != rings - 1)
                m->Indices.insert(m->Indices.end(), {a, b + 1, b});
        }
    }
    return Finish(m, "Sphere");
}

std::shared_ptr<Mesh> Mesh::Plane(Vec2 size, int cells, float uvRepeat) {
    HH_ASSERT(cells >= 1, "a plane needs at least one cell");
    auto m = Heightfield(cells + 1, size, [](float, float) { return 0.0f; });
    for (MeshVertex& v : m->Vertices) {
        // The grid starts at the origin, so half the size centres it. This makes its bounds stale,
        // and Finish recomputes them.
        v.Position -= Vec3(size.x * 0.5f, 0.0f, size.y * 0.5f);
        v.Uv *= uvRepeat;
    }
    return Finish(m, "Plane");
}

std::shared_ptr<Mesh> Mesh::Heightfield(int resolution, Vec2 size,
                                        const std::function<float(float, float)>& height) {
    HH_ASSERT(resolution >= 2, "a heightfield needs at least 2 x 2 vertices");
    auto m = std::make_shared<Mesh>();
    const float step = 1.0f / static_cast<float>(resolution - 1);
    m->Vertices.reserve(static_cast<size_t>(resolution) * resolution);
    for (int j = 0; j < resolution; ++j) {
        for (int i = 0; i < resolution; ++i) {
            const Vec2 uv(i * step, j * step);
            const float x = uv.x * size.x, z = uv.y * size.y;
            // The height function is called once per vertex, row by row along Z; the upward normal
            // is a placeholder until RecalculateNormals.
            m->Vertices.push_back({{x, height(x, z), z}, {0, 1, 0}, uv});
        }
    }
    const uint32_t row = static_cast<uint32_t>(resolution);
    for (int j = 0; j + 1 < resolution; ++j) {
        for (int i = 0; i + 1 < resolution; ++i) {
            const uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            // Counter-clockwise seen from above (+Y).
            m->Indices.insert(m->Indices.end(), {a, c, d, a, d, b});
        }
    }
    // Border vertices see only this grid's triangles, so two grids side by side can shade
    // differently along their common edge.
    m->RecalculateNormals();
    return Finish(m, "Heightfield");
}

} // namespace hh
