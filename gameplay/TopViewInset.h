// SPDX-License-Identifier: GPL-3.0-or-later
// The top view of the rig and the bay in a corner of the HUD, for backing into a Parking level's
// bay with the trailer coupled: the tractor's and trailer's footprints as their meshes make them,
// posed as the bodies stand (so the hitch angle reads at a glance), their wheels with the front
// pair turned, the predicted trailer path, and the bay's marked rectangle with its stop bar.
// Drawn with the HUD's own 2-D list (no second pass over the scene); heading up, so left and
// right are the chase view's. It shows exactly while the trailer path guide shows in a Parking
// level, and so follows the guide's switch in the settings.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/vehicle/WheelCollider.h"

#include <vector>

class TrailerPathGuide;

class TopViewInset : public hh::Graphic {
public:
    enum class Role { Bay, BayStop, Path, Trailer, Drawbar, Tractor, Wheel };
    // One drawn shape in the inset's square, -1..1 each way, y up (the tractor's heading).
    struct Shape {
        Role What = Role::Bay;
        std::vector<hh::Vec2> Points; // a convex outline, or a line's two ends, or dots
        hh::Vec4 Color{1.0f};
    };

    hh::Ref<TrailerPathGuide> Guide; // the scene's one when left empty
    // The parking volume (a box collider); looked up by its name when left empty.
    hh::Ref<hh::GameObject> Bay;
    // How many metres the inset spans across at least and at most: it frames the rig and the
    // bay together, and past the widest span the rig alone, an arrow on the rim pointing the way.
    float MinSpanMetres = 16.0f;
    float MaxSpanMetres = 40.0f;
    hh::Vec4 Backdrop{0.05f, 0.08f, 0.06f, 0.72f};
    hh::Vec4 Rim{1.0f, 1.0f, 1.0f, 0.6f};
    hh::Vec4 BayColor{1.0f, 0.85f, 0.2f, 1.0f};
    hh::Vec4 TractorColor{0.95f, 0.95f, 0.95f, 1.0f};
    hh::Vec4 TrailerColor{0.55f, 0.75f, 1.0f, 1.0f};
    hh::Vec4 WheelColor{0.1f, 0.1f, 0.1f, 1.0f};

    bool Showing() const { return showing_; }
    const std::vector<Shape>& Shapes() const { return shapes_; }
    // Where a point of the ground (world x, z) lies in the inset's square as last drawn.
    hh::Vec2 InsetPoint(hh::Vec2 ground) const;
    float SpanMetres() const { return span_; }

    void LateUpdate() override;
    void OnDisable() override { Hide(); } // with the play panel, at the cargo choice and pause
    void Populate(const hh::UiDrawContext& context) const override;
    void Describe(hh::StateList& out) const override;

private:
    // A body's footprint: the convex hull of its looks' vertices on its own ground plane (x, z),
    // and its wheels (half width across, radius along), measured once per body.
    struct Wheel {
        hh::Ref<hh::WheelCollider> Collider;
        hh::Vec2 HalfSize{0.2f, 0.5f};
    };
    struct Footprint {
        hh::Ref<hh::GameObject> Of;
        std::vector<hh::Vec2> Hull;
        std::vector<Wheel> Wheels;
    };
    static Footprint Measure(hh::GameObject& body);

    void Hide();
    void AddBody(const Footprint& body, Role role, hh::Vec4 color);

    bool showing_ = false;
    bool bayLooked_ = false;
    std::vector<Shape> shapes_;
    hh::Vec2 centre_{0.0f};
    hh::Vec2 offset_{0.0f}; // of the centre from the tow point, in the heading frame
    hh::Vec2 forward_{0.0f, 1.0f};
    float span_ = 0.0f;
    Footprint tractor_, trailer_;
};
