// SPDX-License-Identifier: GPL-3.0-or-later
// What shows the player the way to the bay in every mode: the level's route and the parking
// point drawn over the minimap, a tall beacon of light over the bay that no view distance or
// weather hides, and a marker at the edge of the view with the bay's direction and distance.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

#include <vector>

namespace hh {
class Camera;
}

// The camera the player looks through: the active full-window camera with the highest depth
// (not a minimap or an inset drawn over a corner).
hh::Camera* ViewCamera();

// Where a ground point (world x, z) lies on the minimap, -1..1 each way, north up, when the map
// spans `halfSpanMetres` each way of `centre`.
hh::Vec2 MinimapPoint(hh::Vec2 ground, hh::Vec2 centre, float halfSpanMetres);

// Drawn over the HUD's minimap element: the level's route as a line, as far as the map shows it.
class MinimapRoute : public hh::Graphic {
public:
    std::vector<hh::Vec2> Route; // world x, z, from the trailer to the bay
    // The minimap camera's height over the tractor and its field of view, which give the
    // ground it spans.
    float ViewHeight = 120.0f;
    float FieldOfView = 60.0f;
    float LineWidth = 0.035f; // of the map's half width
    hh::Vec4 LineColor{0.2f, 0.85f, 1.0f, 0.9f};

    MinimapRoute() { RaycastTarget = false; }
    float HalfSpanMetres() const;
    // The route as last drawn, in map units (points beyond the map are kept: the clip cuts).
    const std::vector<hh::Vec2>& Points() const { return points_; }
    bool Showing() const { return showing_; }

    void LateUpdate() override;
    void OnDisable() override { showing_ = false; }
    void Populate(const hh::UiDrawContext& context) const override;
    void Describe(hh::StateList& out) const override;

private:
    std::vector<hh::Vec2> points_;
    bool showing_ = false;
};

// Drawn over the minimap: the parking point, kept on the map's rim with an arrow when it lies
// beyond it.
class MinimapTarget : public hh::Graphic {
public:
    hh::Vec2 Target{0.0f};     // world x, z
    hh::Ref<MinimapRoute> Map; // its span and centre
    hh::Vec4 TargetColor{1.0f, 0.85f, 0.15f, 1.0f};

    MinimapTarget() { RaycastTarget = false; }
    hh::Vec2 Point() const { return point_; } // map units, on the rim when beyond it
    bool OnRim() const { return onRim_; }
    bool Showing() const { return showing_; }

    void LateUpdate() override;
    void OnDisable() override { showing_ = false; }
    void Populate(const hh::UiDrawContext& context) const override;
    void Describe(hh::StateList& out) const override;

private:
    hh::Vec2 point_{0.0f};
    bool onRim_ = false, showing_ = false;
};

// On the bay: a tall column of light (its child "BeaconColumn"). Beyond where the view distance
// or the fog would hide it, the column is drawn nearer and smaller along the same line of sight
// (it looks the same size and in the same place), so it is seen from anywhere in any weather.
class ParkingBeacon : public hh::Component {
public:
    hh::Ref<hh::GameObject> Column;
    float NearestFogFree = 40.0f; // the closest it is ever drawn when pulled in, in metres

    void LateUpdate() override;
    void Describe(hh::StateList& out) const override;

    // How far from the view camera the column was drawn last, and the true distance.
    float DrawnDistance() const { return drawn_; }
    float TrueDistance() const { return true_; }

private:
    float drawn_ = 0.0f, true_ = 0.0f;
};

// Over the whole view: a marker above the bay with its distance in metres ("135 m"); when the
// bay lies outside the view (or behind), the marker sits at the edge of the view, pointing the
// way.
class BayEdgeMarker : public hh::Graphic {
public:
    hh::Ref<hh::GameObject> Bay; // the parking volume
    hh::Ref<hh::Text> DistanceText;
    float MarkerSize = 34.0f; // canvas units
    float EdgeMargin = 60.0f; // canvas units kept clear of the window's edge
    float AboveBay = 4.0f;    // metres over the bay's centre the marker points at
    hh::Vec4 MarkerColor{1.0f, 0.85f, 0.15f, 0.95f};

    BayEdgeMarker() { RaycastTarget = false; }
    bool Showing() const { return showing_; }
    bool AtEdge() const { return atEdge_; }
    hh::Vec2 Point() const { return point_; }         // element units, from its centre
    hh::Vec2 Direction() const { return direction_; } // element units, unit length, y up
    int DistanceMetres() const { return metres_; }

    void LateUpdate() override;
    void OnDisable() override;
    void Populate(const hh::UiDrawContext& context) const override;
    void Describe(hh::StateList& out) const override;

private:
    bool showing_ = false, atEdge_ = false;
    hh::Vec2 point_{0.0f}, direction_{0.0f, 1.0f};
    int metres_ = 0;
};
