// SPDX-License-Identifier: GPL-3.0-or-later
// Posed primitives merged into one mesh, and the tyres and hubs every machine shares.
#include "scenes/art/MeshKit.h"

#include <array>
#include <cmath>

namespace art {

using hh::Mat4;
using hh::Mesh;
using hh::MeshVertex;
using hh::Vec2;
using hh::Vec3;

namespace {

// Builds meshes by copying primitives, each moved by its own matrix, into one growing vertex and
// index list. The shape methods make a part, derive its matrix with Pose and hand both to Add,
// which alone appends to the shared mesh. Build then moves that mesh out and leaves the builder
// empty for reuse. The tyre and hub functions run this whole cycle on a local builder, while Paint
// separately sets up a material to draw such meshes with.
constexpr float kPi = 3.14159265358979f;

// Eight corners, index x + 2y + 4z (0: the low side of each axis), as six flat-shaded quads.
// Each quad is wound so that its normal points away from the block's middle, whatever the shape.
Mesh Hexahedron(const std::array<Vec3, 8>& c) {
    Mesh m;
    Vec3 middle(0.0f);
    for (const Vec3& p : c)
        middle += p * 0.125f;
    const int quads[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& q : quads) {
        std::array<Vec3, 4> p = {c[q[0]], c[q[1]], c[q[2]], c[q[3]]};
        // The cross product of the diagonals still gives a normal when one edge has shrunk to a
        // point. For a unit cube's low x quad it is (2, 0, 0), which points inward, so the swap
        // and negation below turn it to (-2, 0, 0).
        Vec3 n = glm::cross(p[2] - p[0], p[3] - p[1]);
        const Vec3 centre = (p[0] + p[1] + p[2] + p[3]) * 0.25f;
        if (glm::dot(n, centre - middle) < 0.0f) {
            std::swap(p[1], p[3]);
            n = -n;
        }
        const float len = glm::length(n);
        // A quad with no area has no direction to normalise; the fixed up vector avoids dividing
        // by zero.
        n = len > 1e-9f ? n / len : Vec3(0, 1, 0);
        const uint32_t base = static_cast<uint32_t>(m.Vertices.size());
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i)
            m.Vertices.push_back({p[i], n, uv[i]});
        // The winding that makes (p1 - p0) x (p2 - p0) point along n.
        if (glm::dot(glm::cross(p[1] - p[0], p[2] - p[0]), n) >= 0.0f)
            m.Indices.insert(m.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        else
            m.Indices.insert(m.Indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    return m;
}

} // namespace

// The rightmost factor acts first: scale along the part's own axes, then rotation, then the move,
// so `at` is neither scaled nor turned.
Mat4 Pose(Vec3 at, Vec3 euler, Vec3 scale) {
    return glm::translate(Mat4(1.0f), at) * glm::mat4_cast(hh::QuatFromEuler(euler)) *
           glm::scale(Mat4(1.0f), scale);
}

MeshBuilder& MeshBuilder::Add(const Mesh& part, const Mat4& pose) {
    // Taken before the append: the part's indices count from zero and must be shifted past the
    // vertices already here.
    const uint32_t base = static_cast<uint32_t>(mesh_.Vertices.size());
    const hh::VertexPose posed(pose);
    for (const MeshVertex& v : part.Vertices)
        mesh_.Vertices.push_back(posed(v));
    // Writing the bound as i + 2 drops an incomplete last triangle and cannot wrap round on an
    // empty index list.
    for (size_t i = 0; i + 2 < part.Indices.size(); i += 3) {
        const uint32_t a = part.Indices[i] + base, b = part.Indices[i + 1] + base,
                       c = part.Indices[i + 2] + base;
        // A mirroring pose turns the triangles inside out: wind them back.
        if (posed.Mirrored)
            mesh_.Indices.insert(mesh_.Indices.end(), {a, c, b});
        else
            mesh_.Indices.insert(mesh_.Indices.end(), {a, b, c});
    }
    return *this;
}

MeshBuilder& MeshBuilder::Box(Vec3 size, Vec3 at, Vec3 euler, float uvPerUnit) {
    return Add(*Mesh::Box(size, uvPerUnit), Pose(at, euler));
}

MeshBuilder& MeshBuilder::Cylinder(float radius, float length, int segments, Vec3 at, Vec3 euler) {
    return Add(*Mesh::Cylinder(radius, length, segments), Pose(at, euler));
}

MeshBuilder& MeshBuilder::CylinderX(float radius, float length, int segments, Vec3 at) {
    return Cylinder(radius, length, segments, at, {0, 0, 90});
}

MeshBuilder& MeshBuilder::Sphere(float radius, Vec3 at, int rings, int segments) {
    return Add(*Mesh::Sphere(radius, rings, segments), Pose(at));
}

MeshBuilder& MeshBuilder::Cone(float radius, float height, int segments, Vec3 at, Vec3 euler) {
    return Add(*Mesh::Cone(radius, height, segments), Pose(at, euler));
}

// The block is centred on `at`, half its height above and half below. Corner bits must match the
// order Hexahedron expects: 1 for x, 2 for y, 4 for z.
MeshBuilder& MeshBuilder::Taper(Vec2 bottom, Vec2 top, float height, float topShift, Vec3 at,
                                Vec3 euler) {
    std::array<Vec3, 8> c;
    for (int i = 0; i < 8; ++i) {
        const float sx = (i & 1) ? 0.5f : -0.5f;
        const bool up = (i & 2) != 0;
        const float sz = (i & 4) ? 0.5f : -0.5f;
        const Vec2 face = up ? top : bottom;
        c[i] = Vec3(sx * face.x, up ? height * 0.5f : -height * 0.5f,
                    sz * face.y + (up ? topShift : 0.0f));
    }
    return Add(Hexahedron(c), Pose(at, euler));
}

// Taper centres its block, so the lift of half the height puts the eaves at `at`. The lift is not
// rotated: this holds for turns about Y, while a tilt pivots about mid-height.
MeshBuilder& MeshBuilder::Gable(float width, float length, float height, Vec3 at, Vec3 euler) {
    // A block whose top has all but closed to a ridge; the sliver of top face is never seen.
    return Taper({width, length}, {width * 0.02f, length}, height, 0.0f,
                 at + Vec3(0, height * 0.5f, 0), euler);
}

hh::MeshPtr MeshBuilder::Build(std::string name) {
    auto out = std::make_shared<Mesh>(std::move(mesh_));
    // A moved-from mesh need not be empty, so a fresh one guarantees that the next part starts at
    // index 0.
    mesh_ = Mesh();
    out->Name = std::move(name);
    out->MarkChanged();
    return out;
}

hh::MeshPtr TreadTyre(float radius, float width, int lugs, float lugDepth) {
    MeshBuilder b;
    const float carcass = radius - lugDepth;
    b.CylinderX(carcass, width, 28, Vec3(0.0f));
    // Two rows of bars, offset by half a pitch and leaning opposite ways: the chevron of a
    // drive tyre.
    const float barLength = width * 0.55f;
    for (int row = 0; row < 2; ++row) {
        const float side = row == 0 ? -1.0f : 1.0f;
        for (int i = 0; i < lugs; ++i) {
            // With 18 lugs the pitch is 20 degrees and the second row starts at 10. Zero lugs
            // skips the loop, and with it the division.
            const float angle = (static_cast<float>(i) + 0.5f * row) * 360.0f / lugs;
            const Mat4 around = Pose(Vec3(0.0f), {angle, 0, 0});
            // The bar is set at the top of the tyre, then `around` swings it about the axle; the
            // reverse order would leave every bar at the top. Its centre at 0.45 of the lug depth
            // sinks its base slightly into the carcass, leaving no gap.
            const Mat4 bar =
                Pose({side * width * 0.24f, carcass + lugDepth * 0.45f, 0}, {0, side * 28.0f, 0});
            b.Add(*Mesh::Box({barLength, lugDepth, width * 0.12f}), around * bar);
        }
    }
    return b.Build("TreadTyre");
}

hh::MeshPtr WheelHub(float radius, float width) {
    MeshBuilder b;
    b.CylinderX(radius, width, 20, Vec3(0.0f));
    b.CylinderX(radius * 0.35f, width + 0.12f, 12, Vec3(0.0f));
    for (float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 6; ++i) {
            // Radians for std::cos and std::sin, unlike the degrees Pose takes. The nuts reach
            // 0.30 of the radius, within the cap's 0.35, and start 0.015 inside its end face so
            // that they don't float.
            const float a = i * 2.0f * kPi / 6.0f;
            b.CylinderX(radius * 0.06f, 0.05f, 6,
                        {side * (width * 0.5f + 0.07f), std::cos(a) * radius * 0.24f,
                         std::sin(a) * radius * 0.24f});
        }
    }
    return b.Build("WheelHub");
}

// Transparency is decided here once from alpha: 0.18 sets it, exactly 1 does not. Changing the
// colour's alpha later leaves the flag as it was.
hh::MaterialPtr Paint(const std::string& name, hh::Vec4 colour, float smoothness,
                      hh::TexturePtr texture) {
    auto m = hh::Material::Make(name, colour, std::move(texture));
    m->Smoothness = smoothness;
    m->Transparent = colour.a < 1.0f;
    return m;
}

} // namespace art
