// SPDX-License-Identifier: GPL-3.0-or-later
// The way to the bay: minimap route and target, the beacon and the edge marker.
#include "gameplay/ParkingGuidance.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/InsetPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Works out in each late update where the route and the bay lie relative to the tractor or the
// view, and shows them through three graphics and a scaled light column. The graphics store their
// result in LateUpdate, and Populate, being const, only paints what was stored. Both minimap
// graphics are centred on the tractor and share the route's span, so line and target stay on one
// scale. The beacon and the edge marker instead depend on the camera found by ViewCamera, and each
// handles there being none.
bool FullWindow(const hh::Camera& c) {
    const hh::Vec4 v = c.Viewport;
    return v.x <= 1e-3f && v.y <= 1e-3f && v.z >= 0.999f && v.w >= 0.999f;
}

// The tractor's place on the ground, when there is one.
bool TractorGround(hh::Vec2& out) {
    // An inactive tractor counts as none. `out` is written only on success, so callers must test
    // the result before using it.
    const GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    if (!tractor || !tractor->Owner().ActiveInHierarchy())
        return false;
    const hh::Vec3 p = tractor->GetTransform().Position();
    out = {p.x, p.z};
    return true;
}

} // namespace

// Walking from the back finds the highest depth because the list is taken to be in rising depth
// order. Callers must expect null when no active camera fills the window.
hh::Camera* ViewCamera() {
    thread_local std::vector<hh::Camera*> cameras;
    hh::Camera::AllActive(cameras);
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it) {
        if (FullWindow(**it))
            return *it;
    }
    return nullptr;
}

// With a half span of 60 m, a point 30 m east of the centre gives x = 0.5. The result is not
// clamped, so points off the map lie beyond 1.
hh::Vec2 MinimapPoint(hh::Vec2 ground, hh::Vec2 centre, float halfSpanMetres) {
    const float half = std::max(halfSpanMetres, 1e-3f);
    return (ground - centre) / half; // east right, north (+z) up
}

// --- minimap route ---------------------------------------------------------------------------

float MinimapRoute::HalfSpanMetres() const {
    // Height times the tangent of half the angle: 120 m at 60 degrees spans about 69 m each way.
    // The real camera is not read here, so both fields must match it. The clamp keeps the tangent
    // positive and finite.
    return ViewHeight * std::tan(glm::radians(std::clamp(FieldOfView, 1.0f, 170.0f)) * 0.5f);
}

void MinimapRoute::LateUpdate() {
    hh::Vec2 centre;
    showing_ = TractorGround(centre) && Route.size() >= 2;
    // Cleared before the early return, so Points() is empty while the route is not shown, even
    // though Route still holds its points.
    points_.clear();
    if (!showing_)
        return;
    const float half = HalfSpanMetres();
    for (const hh::Vec2& p : Route)
        points_.push_back(MinimapPoint(p, centre, half));
}

void MinimapRoute::Populate(const hh::UiDrawContext& context) const {
    if (!showing_ || !context.List || points_.size() < 2)
        return;
    const hh::Vec2 lo = context.RectMin, hi = context.RectMax;
    // Half the shorter side is one map unit, so the map stays square and centred in an oblong
    // element.
    const float half = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    if (half <= 0.0f)
        return;
    InsetPainter paint(context, (lo + hi) * 0.5f, half);
    paint.Begin(WindowClip(context));
    for (size_t i = 1; i < points_.size(); ++i) {
        const hh::Vec2 a = points_[i - 1], b = points_[i];
        // Only the legs that can cross the map; the clip trims the rest.
        if (std::min(std::fabs(a.x), std::fabs(b.x)) > 1.2f &&
            std::min(std::fabs(a.y), std::fabs(b.y)) > 1.2f)
            continue;
        paint.Line(a, b, half * LineWidth, LineColor * DrawColor());
    }
}

void MinimapRoute::Describe(hh::StateList& out) const {
    out.push_back({"Showing", showing_});
    out.push_back({"RoutePoints", static_cast<int>(Route.size())});
}

// --- minimap target --------------------------------------------------------------------------

void MinimapTarget::LateUpdate() {
    hh::Vec2 centre;
    const MinimapRoute* map = Map.Get();
    // The span comes from the route object even when that object shows no line, so a level with an
    // empty route still gets its target.
    showing_ = TractorGround(centre) && map;
    if (!showing_)
        return;
    hh::Vec2 p = MinimapPoint(Target, centre, map->HalfSpanMetres());
    constexpr float kRim = 0.9f;
    // The larger coordinate measures reach because the rim is a square. A point at (1.8, 0.6) has
    // reach 1.8 and is scaled by 0.5 to (0.9, 0.3), which keeps its direction from the centre.
    const float reach = std::max(std::fabs(p.x), std::fabs(p.y));
    onRim_ = reach > kRim;
    if (onRim_)
        p *= kRim / reach;
    point_ = p;
}

void MinimapTarget::Populate(const hh::UiDrawContext& context) const {
    if (!showing_ || !context.List)
        return;
    const hh::Vec2 lo = context.RectMin, hi = context.RectMax;
    const float half = std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f;
    if (half <= 0.0f)
        return;
    InsetPainter paint(context, (lo + hi) * 0.5f, half);
    paint.Begin(WindowClip(context));
    const hh::Vec4 color = TargetColor * DrawColor();
    constexpr float r = 0.09f;
    const hh::Vec2 p = point_;
    // The dark diamond goes first; the coloured one at 0.7 of its size covers the middle and
    // leaves a dark border.
    paint.Fill({p + hh::Vec2(0, r), p + hh::Vec2(-r, 0), p + hh::Vec2(0, -r), p + hh::Vec2(r, 0)},
               hh::Vec4(0.0f, 0.0f, 0.0f, 0.8f));
    const float ri = r * 0.7f;
    paint.Fill(
        {p + hh::Vec2(0, ri), p + hh::Vec2(-ri, 0), p + hh::Vec2(0, -ri), p + hh::Vec2(ri, 0)},
        color);
    if (onRim_ && glm::length(p) > 1e-3f) {
        const hh::Vec2 d = glm::normalize(p);
        const hh::Vec2 n(-d.y, d.x);
        const hh::Vec2 tip = p + d * (r * 1.1f);
        paint.Fill({tip, p + d * (r * 0.5f) + n * r * 0.6f, p + d * (r * 0.5f) - n * r * 0.6f},
                   color);
    }
}

void MinimapTarget::Describe(hh::StateList& out) const {
    out.push_back({"Showing", showing_});
    out.push_back({"OnRim", onRim_});
}

// --- beacon ------------------------------------------------------------------------------------

void ParkingBeacon::LateUpdate() {
    hh::GameObject* column = Column.Get();
    if (!column)
        return;
    hh::Transform& t = column->GetTransform();
    // The column is moved but this object is not, so its own position remains the bay's true place
    // from frame to frame.
    const hh::Vec3 home = GetTransform().Position();
    const hh::Camera* camera = ViewCamera();
    if (!camera) {
        t.SetLocalPosition(hh::Vec3(0.0f));
        t.SetLocalScale(hh::Vec3(1.0f));
        drawn_ = true_ = 0.0f;
        return;
    }
    const hh::Vec3 eye = camera->GetTransform().Position();
    true_ = glm::length(home - eye);
    // The nearest of the far plane and where fog begins, with room to spare.
    float limit = camera->FarPlane() * 0.8f;
    // A far plane of 500 m gives 400, and fog starting at 100 m lowers that to 90. Fog starting at
    // 20 m would give 18, which NearestFogFree raises to 40; the outer minimum still keeps the
    // result within the far plane's share.
    if (const hh::RenderSettings* rs = hh::RenderSettings::Active();
        rs && rs->Fog != hh::FogMode::Off && camera->ApplyFog)
        limit = std::min(limit, std::max(NearestFogFree, rs->FogStart * 0.9f));
    limit = std::max(limit, 1.0f);
    // Near enough to be seen: the offset and scale left by an earlier pulled-in frame must be
    // undone here.
    if (true_ <= limit) {
        t.SetLocalPosition(hh::Vec3(0.0f));
        t.SetLocalScale(hh::Vec3(1.0f));
        drawn_ = true_;
        return;
    }
    // Scaled about the eye: every point of the column keeps its line of sight.
    const float s = limit / true_;
    // At a true distance of 900 m and a limit of 90, s is 0.1: the column stands ten times nearer
    // and is ten times smaller, so it fills the same angle.
    t.SetPosition(eye + (home - eye) * s);
    t.SetLocalScale(hh::Vec3(s));
    drawn_ = limit;
}

void ParkingBeacon::Describe(hh::StateList& out) const {
    out.push_back({"TrueDistance", static_cast<double>(true_)});
    out.push_back({"DrawnDistance", static_cast<double>(drawn_)});
}

// --- edge marker ---------------------------------------------------------------------------------

void BayEdgeMarker::LateUpdate() {
    // Hidden until every step below succeeds; a missing camera, bay, tractor or UI node, or a
    // failed conversion to local units, leaves it so.
    showing_ = false;
    hh::UiSystem* ui = hh::UiSystem::TryCurrent();
    const hh::GameObject* bay = Bay.Get();
    const hh::Camera* camera = ViewCamera();
    hh::Vec2 tractor;
    if (ui && bay && camera && TractorGround(tractor) && Owner().ActiveInHierarchy()) {
        if (const std::optional<hh::UiNode> node = ui->NodeOf(Owner())) {
            const hh::Vec3 target = bay->GetTransform().Position() + hh::Vec3(0, AboveBay, 0);
            const hh::Vec2 screen = ui->ScreenSize();
            const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
            const hh::Vec4 clip =
                camera->ProjectionMatrix(aspect) * camera->ViewMatrix() * hh::Vec4(target, 1.0f);
            const bool behind = clip.w <= 1e-4f;
            const float w = behind ? std::max(-clip.w, 1e-4f) : clip.w;
            const hh::Vec2 ndc(clip.x / w, clip.y / w);
            // Maps -1..1 to window pixels and flips y, as window y runs down: in a 1920 by 1080
            // window, (0.5, 0.5) becomes (1440, 270).
            const hh::Vec2 window((ndc.x + 1.0f) * 0.5f * screen.x,
                                  (1.0f - ndc.y) * 0.5f * screen.y);
            hh::Vec2 local;
            const hh::Vec2 mid = (node->RectMin() + node->RectMax()) * 0.5f;
            const hh::Vec2 halfRect = (node->RectMax() - node->RectMin()) * 0.5f;
            // At least one unit each way, so a margin larger than the element cannot make the
            // allowed area empty or negative.
            const hh::Vec2 inner = glm::max(halfRect - hh::Vec2(EdgeMargin), hh::Vec2(1.0f));
            if (node->ScreenToLocal(window, local)) {
                hh::Vec2 p = local - mid;
                // Behind the eye the projection comes out mirrored: the way to turn is opposite.
                if (behind)
                    p = -p;
                const bool inside =
                    !behind && std::fabs(p.x) <= inner.x && std::fabs(p.y) <= inner.y;
                if (inside) {
                    point_ = p;
                    // Local y is up, so in view the marker points down at the bay from AboveBay
                    // metres over it.
                    direction_ = {0.0f, -1.0f};
                    atEdge_ = false;
                } else {
                    if (glm::length(p) < 1e-3f)
                        p = {0.0f, -1.0f};
                    if (behind && p.y > 0.0f)
                        p.y = -p.y; // behind: at the bottom edge, towards the side to turn
                    // Stretches or shrinks p along its own line until it meets the first edge of
                    // the inner rectangle. With inner (900, 480) and p (1800, 480), t is the
                    // smaller of 0.5 and 1, giving (900, 240).
                    const float t = std::min(inner.x / std::max(std::fabs(p.x), 1e-4f),
                                             inner.y / std::max(std::fabs(p.y), 1e-4f));
                    point_ = p * t;
                    direction_ = glm::normalize(p);
                    atEdge_ = true;
                }
                const hh::Vec3 b = bay->GetTransform().Position();
                // Measured over the ground from the tractor, not from the camera, so changing the
                // view or the height does not alter the number.
                metres_ = static_cast<int>(std::lround(glm::length(hh::Vec2(b.x, b.z) - tractor)));
                showing_ = true;
            }
        }
    }
    if (hh::Text* text = DistanceText.Get()) {
        text->Owner().SetActive(showing_);
        if (showing_) {
            text->SetText(std::to_string(metres_) + " m");
            // The label sits on the side away from the tip: above the marker when it points down,
            // and towards the middle of the view when it is at an edge. At the default size the
            // offset is 47.6 units.
            if (auto* rect = text->Owner().GetComponent<hh::RectTransform>())
                rect->SetAnchoredPosition(point_ - direction_ * (MarkerSize * 1.4f));
        }
    }
}

void BayEdgeMarker::OnDisable() {
    showing_ = false;
}

void BayEdgeMarker::Populate(const hh::UiDrawContext& context) const {
    if (!showing_ || !context.List)
        return;
    // A scale of 1 keeps the painter in element units from the centre, the units of point_, unlike
    // the minimap graphics with their -1..1 range.
    InsetPainter paint(context, (context.RectMin + context.RectMax) * 0.5f, 1.0f);
    paint.Begin(WindowClip(context));
    const hh::Vec2 d = direction_, n(-d.y, d.x);
    const float h = MarkerSize * 0.5f;
    const hh::Vec2 tip = point_ + d * h;
    const hh::Vec2 back = point_ - d * h;
    const hh::Vec4 shade(0.0f, 0.0f, 0.0f, 0.7f);
    // A slightly larger dark triangle painted first, so it shows as an outline around the coloured
    // one.
    paint.Fill({tip + d * 4.0f, back - d * 2.0f + n * (h + 5.0f), back - d * 2.0f - n * (h + 5.0f)},
               shade);
    paint.Fill({tip, back + n * h, back - n * h}, MarkerColor * DrawColor());
}

void BayEdgeMarker::Describe(hh::StateList& out) const {
    out.push_back({"Showing", showing_});
    out.push_back({"AtEdge", atEdge_});
    out.push_back({"DistanceMetres", metres_});
}
