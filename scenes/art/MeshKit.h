// SPDX-License-Identifier: GPL-3.0-or-later
// A mesh assembled from posed primitives: the game's machines and props are many small boxes and
// cylinders, and drawing each as its own object would cost a draw call apiece. Parts that share a
// material go into one builder and come out as one mesh.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

#include <string>

namespace art {

// Local placement of a part: translate, then rotate (Euler degrees, the engine's order), then
// scale the part's own axes.
hh::Mat4 Pose(hh::Vec3 at, hh::Vec3 euler = hh::Vec3(0.0f), hh::Vec3 scale = hh::Vec3(1.0f));

class MeshBuilder {
public:
    // Appends `part` transformed by `pose` (normals follow the rotation and scale).
    MeshBuilder& Add(const hh::Mesh& part, const hh::Mat4& pose);
    MeshBuilder& Box(hh::Vec3 size, hh::Vec3 at, hh::Vec3 euler = hh::Vec3(0.0f),
                     float uvPerUnit = 0.0f);
    // A cylinder along Y before the rotation.
    MeshBuilder& Cylinder(float radius, float length, int segments, hh::Vec3 at,
                          hh::Vec3 euler = hh::Vec3(0.0f));
    // A cylinder along X: axles, wheels, round bales lying across, barrels on their side.
    MeshBuilder& CylinderX(float radius, float length, int segments, hh::Vec3 at);
    MeshBuilder& Sphere(float radius, hh::Vec3 at, int rings = 6, int segments = 8);
    MeshBuilder& Cone(float radius, float height, int segments, hh::Vec3 at,
                      hh::Vec3 euler = hh::Vec3(0.0f));
    // A six-sided block whose top face is `top` wide (x) and deep (z) and shifted by `topShift`
    // along z over a `bottom` base, `height` tall, flat-shaded: sloped bonnets, roofs, wedges.
    MeshBuilder& Taper(hh::Vec2 bottom, hh::Vec2 top, float height, float topShift, hh::Vec3 at,
                       hh::Vec3 euler = hh::Vec3(0.0f));
    // A gable roof prism along z: `width` across, `length` along, ridge `height` over the eaves.
    MeshBuilder& Gable(float width, float length, float height, hh::Vec3 at,
                       hh::Vec3 euler = hh::Vec3(0.0f));

    size_t TriangleCount() const { return mesh_.Indices.size() / 3; }
    bool Empty() const { return mesh_.Vertices.empty(); }
    // The mesh so far (the builder starts over).
    hh::MeshPtr Build(std::string name);

private:
    hh::Mesh mesh_;
};

// A tyre along X with `lugs` tread bars standing out of its face in a chevron, so the wheel reads
// as a tractor tyre and its turning can be seen; `width` across, centred on the origin.
hh::MeshPtr TreadTyre(float radius, float width, int lugs, float lugDepth);
// The wheel's hub: a dished rim with a centre cap and wheel nuts, along X, facing both sides.
hh::MeshPtr WheelHub(float radius, float width);

// A material of the props: its colour, how glossy it is, an optional texture; a colour that is
// not opaque draws as transparent.
hh::MaterialPtr Paint(const std::string& name, hh::Vec4 colour, float smoothness,
                      hh::TexturePtr texture = nullptr);

} // namespace art
