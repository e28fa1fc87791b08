// SPDX-License-Identifier: GPL-3.0-or-later
// Six tractors built from posed primitives. Every part goes into the builder of its material, so
// a tractor is a handful of draws however many parts it has: paint, a second livery colour,
// dark trim, steel, glass, lamp lenses and seats, plus a tyre and a hub per wheel.
#include "scenes/art/TractorArt.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/art/AxleBeam.h"
#include "scenes/art/MeshKit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace art {

using hh::GameObject;
using hh::Vec2;
using hh::Vec3;
using hh::Vec4;

namespace {

struct Livery {
    Vec4 Paint, Accent, Rim;
};

constexpr std::array<Livery, kTractorDesigns> kLiveries = {{
    {{0.92f, 0.42f, 0.06f, 1}, {0.15f, 0.15f, 0.16f, 1}, {0.90f, 0.86f, 0.72f, 1}},
    {{0.60f, 0.62f, 0.60f, 1}, {0.72f, 0.08f, 0.06f, 1}, {0.72f, 0.08f, 0.06f, 1}},
    {{0.12f, 0.45f, 0.16f, 1}, {0.95f, 0.80f, 0.10f, 1}, {0.95f, 0.80f, 0.10f, 1}},
    {{0.10f, 0.28f, 0.70f, 1}, {0.85f, 0.86f, 0.88f, 1}, {0.78f, 0.80f, 0.82f, 1}},
    {{0.95f, 0.66f, 0.05f, 1}, {0.12f, 0.12f, 0.13f, 1}, {0.22f, 0.22f, 0.24f, 1}},
    {{0.55f, 0.05f, 0.07f, 1}, {0.90f, 0.90f, 0.90f, 1}, {0.80f, 0.80f, 0.82f, 1}},
}};

// One builder per material of a tractor.
struct Kit {
    MeshBuilder Paint, Accent, Trim, Steel, Glass, Lens, Seat;
    hh::Vec3 SeatAt{0.0f};           // the seat cushion's centre
    std::optional<hh::Vec3> PipeTop; // the top of the first exhaust stack: where the smoke leaves
};

// An arched mudguard over a wheel: plates round the top of the tyre, from behind to in front.
void Fender(MeshBuilder& b, Vec3 centre, float radius, float width, float fromDeg, float toDeg) {
    const int plates = 6;
    const float r = radius + 0.1f;
    const float step = (toDeg - fromDeg) / plates;
    const float plateLength = 2.0f * r * std::sin(glm::radians(std::fabs(step)) * 0.5f) * 1.08f;
    for (int i = 0; i < plates; ++i) {
        const float a = fromDeg + step * (static_cast<float>(i) + 0.5f);
        const float rad = glm::radians(a);
        // Angle a from the top, positive towards the front (+Z).
        const Vec3 at = centre + Vec3(0, std::cos(rad) * r, std::sin(rad) * r);
        b.Box({width, 0.05f, plateLength}, at, {a, 0, 0});
    }
}

// A seat with a back, and a steering wheel on its column in front of it.
void Driver(Kit& k, Vec3 seat, float wheelHeight, float wheelAhead) {
    k.SeatAt = seat;
    k.Seat.Box({0.5f, 0.12f, 0.45f}, seat);
    k.Seat.Box({0.5f, 0.5f, 0.1f}, seat + Vec3(0, 0.28f, -0.24f), {-10, 0, 0});
    const Vec3 wheel = seat + Vec3(0, wheelHeight, wheelAhead);
    k.Trim.Cylinder(0.03f, 0.7f, 6, wheel + Vec3(0, -0.3f, 0.17f), {-30, 0, 0});
    k.Trim.Cylinder(0.19f, 0.035f, 14, wheel, {-55, 0, 0});
}

// A four-post cab: glass between thin pillars under a painted roof.
void PostCab(Kit& k, float halfWidth, float zBack, float zFront, float floorY, float roofY,
             MeshBuilder& roof, float roofOverhang) {
    const float depth = zFront - zBack, midZ = (zFront + zBack) * 0.5f;
    const float height = roofY - floorY;
    k.Glass.Box({halfWidth * 2.0f - 0.04f, height - 0.05f, depth - 0.04f},
                {0, floorY + height * 0.5f, midZ});
    for (float x : {-halfWidth, halfWidth})
        for (float z : {zBack, zFront})
            k.Trim.Box({0.07f, height, 0.07f}, {x, floorY + height * 0.5f, z});
    roof.Box({halfWidth * 2.0f + roofOverhang, 0.12f, depth + roofOverhang},
             {0, roofY + 0.06f, midZ});
    k.Trim.Box({halfWidth * 2.0f, 0.08f, depth}, {0, floorY - 0.04f, midZ});
}

// A grille of horizontal bars in a dark frame, facing forward at `front`.
void Grille(Kit& k, Vec3 front, float width, float height, int bars) {
    k.Trim.Box({width, height, 0.05f}, front);
    for (int i = 0; i < bars; ++i) {
        const float y = -height * 0.5f + height * (static_cast<float>(i) + 0.5f) / bars;
        k.Steel.Box({width * 0.9f, height / bars * 0.35f, 0.03f}, front + Vec3(0, y, 0.03f));
    }
}

void Exhaust(Kit& k, Vec3 base, float height, float radius) {
    if (!k.PipeTop)
        k.PipeTop = base + Vec3(0, height, 0);
    k.Steel.Cylinder(radius, height, 8, base + Vec3(0, height * 0.5f, 0));
    k.Trim.Cylinder(radius * 1.25f, 0.08f, 8, base + Vec3(0, height, 0));
    // A heat shield half way up, as on the real thing.
    k.Trim.Cylinder(radius * 1.5f, height * 0.3f, 8, base + Vec3(0, height * 0.45f, 0));
}

void Headlights(Kit& k, Vec3 left) {
    for (float s : {-1.0f, 1.0f})
        k.Lens.Cylinder(0.09f, 0.06f, 10, {left.x * -s, left.y, left.z}, {90, 0, 0});
}

// What every tractor carries: rear axle housing, gearbox, drawbar with its pin, the lower links
// of the three-point hitch and a step up to the seat.
void Running(Kit& k, const TractorDesign& d) {
    const float rearY = kGroundY + d.RearRadius;
    k.Trim.CylinderX(0.2f, kRearTrack * 2.0f - 0.4f, 12, {0, rearY, kRearAxleZ});
    k.Trim.Box({0.75f, 0.65f, 1.4f}, {0, rearY - 0.05f, kRearAxleZ + 0.3f});
    k.Trim.Box({0.6f, 0.45f, 1.9f}, {0, -0.25f, 0.95f}); // engine and frame
    k.Steel.Box({0.22f, 0.07f, 0.55f}, {0, -0.4f, -1.55f});
    k.Steel.Cylinder(0.035f, 0.25f, 6, {0, -0.35f, -1.74f});
    for (float s : {-1.0f, 1.0f})
        k.Steel.Box({0.06f, 0.07f, 0.8f}, {s * 0.36f, rearY - 0.3f, -1.45f}, {-12, 0, 0});
    k.Trim.Box({0.25f, 0.04f, 0.25f}, {-0.62f, -0.45f, -0.25f});
}

void Compact(Kit& k, const TractorDesign& d, TractorArt& a) {
    Running(k, d);
    k.Paint.Taper({0.8f, 1.55f}, {0.66f, 1.5f}, 0.55f, 0.0f, {0, 0.42f, 1.02f});
    k.Paint.Cylinder(0.33f, 0.55f, 14, {0, 0.42f, 1.8f});
    k.Accent.Box({0.82f, 0.06f, 1.5f}, {0, 0.42f, 1.0f}); // the waist stripe
    Grille(k, {0, 0.38f, 2.13f}, 0.4f, 0.36f, 4);
    k.Paint.Box({1.3f, 0.07f, 0.95f}, {0, 0.2f, -0.95f}); // platform
    for (float s : {-1.0f, 1.0f}) {
        Fender(k.Paint, RearWheelCentre(d, s), d.RearRadius, d.RearWidth + 0.08f, -70, 75);
        k.Trim.Box({0.08f, 1.55f, 0.08f}, {s * 0.62f, 1.0f, -1.45f}); // the roll bar
    }
    k.Trim.Box({1.32f, 0.08f, 0.08f}, {0, 1.78f, -1.45f});
    Driver(k, {0, 0.5f, -0.95f}, 0.5f, 0.55f);
    Exhaust(k, {0.24f, 0.7f, 1.45f}, 0.6f, 0.045f);
    a.HeadlightLeft = {-0.2f, 0.58f, 2.14f};
    a.BeaconLeft = {-0.55f, 1.86f, -1.45f};
}

void Vintage(Kit& k, const TractorDesign& d, TractorArt& a) {
    Running(k, d);
    k.Paint.Box({0.56f, 0.45f, 1.85f}, {0, 0.42f, 1.0f});
    k.Paint.Cylinder(0.29f, 1.85f, 14, {0, 0.66f, 1.0f}, {90, 0, 0});
    k.Accent.Box({0.6f, 0.05f, 1.8f}, {0, 0.5f, 1.0f});
    Grille(k, {0, 0.55f, 1.95f}, 0.54f, 0.7f, 7);
    for (float s : {-1.0f, 1.0f}) {
        Fender(k.Paint, RearWheelCentre(d, s), d.RearRadius, d.RearWidth + 0.16f, -85, 85);
        k.Paint.Box({0.5f, 0.05f, 0.9f}, {s * 0.78f, 0.25f, -0.9f}); // fender top, a place to stand
        // Headlamps on stalks at the radiator's sides.
        k.Steel.Box({0.25f, 0.04f, 0.04f}, {s * 0.24f, 0.86f, 1.72f});
    }
    k.Steel.Box({0.45f, 0.06f, 0.5f}, {0, 0.55f, -1.05f}); // pan seat
    k.SeatAt = {0, 0.55f, -1.05f};
    k.Steel.Cylinder(0.04f, 0.4f, 6, {0, 0.35f, -1.0f});
    k.Steel.Box({0.45f, 0.3f, 0.05f}, {0, 0.72f, -1.3f}, {-15, 0, 0});
    k.Trim.Cylinder(0.03f, 1.3f, 6, {0, 0.75f, -0.2f}, {-55, 0, 0});
    k.Trim.Cylinder(0.2f, 0.035f, 14, {0, 1.1f, -0.65f}, {-35, 0, 0});
    Exhaust(k, {0.0f, 0.9f, 1.6f}, 1.0f, 0.05f);
    k.Steel.Cylinder(0.08f, 0.28f, 10, {-0.2f, 1.1f, 1.35f}); // air pre-cleaner
    a.HeadlightLeft = {-0.36f, 0.86f, 1.78f};
    k.Lens.Cylinder(0.11f, 0.12f, 10, {-0.36f, 0.86f, 1.72f}, {90, 0, 0});
    k.Lens.Cylinder(0.11f, 0.12f, 10, {0.36f, 0.86f, 1.72f}, {90, 0, 0});
    a.BeaconLeft = {-0.85f, 0.42f, -1.2f};
}

void RowCrop(Kit& k, const TractorDesign& d, TractorArt& a) {
    Running(k, d);
    k.Paint.Taper({0.82f, 1.9f}, {0.72f, 1.85f}, 0.7f, 0.0f, {0, 0.55f, 1.0f});
    k.Accent.Box({0.84f, 0.08f, 1.86f}, {0, 0.62f, 1.0f});
    Grille(k, {0, 0.5f, 1.96f}, 0.62f, 0.6f, 5);
    for (float s : {-1.0f, 1.0f})
        Fender(k.Paint, RearWheelCentre(d, s), d.RearRadius, d.RearWidth + 0.1f, -60, 80);
    PostCab(k, 0.62f, -1.35f, -0.05f, 0.25f, 2.05f, k.Paint, 0.2f);
    k.Accent.Box({1.46f, 0.05f, 1.52f}, {0, 2.06f, -0.7f});
    Driver(k, {0, 0.45f, -0.9f}, 0.52f, 0.55f);
    Exhaust(k, {0.42f, 0.9f, 0.2f}, 1.4f, 0.05f);
    Headlights(k, {-0.26f, 0.62f, 1.99f});
    k.Lens.Box({0.18f, 0.1f, 0.06f}, {-0.45f, 2.0f, 0.05f});
    k.Lens.Box({0.18f, 0.1f, 0.06f}, {0.45f, 2.0f, 0.05f});
    a.HeadlightLeft = {-0.26f, 0.62f, 2.0f};
    a.BeaconLeft = {-0.55f, 2.24f, -0.9f};
}

void GlassCab(Kit& k, const TractorDesign& d, TractorArt& a) {
    Running(k, d);
    k.Paint.Taper({0.98f, 1.95f}, {0.74f, 1.7f}, 0.8f, -0.1f, {0, 0.55f, 1.05f});
    k.Trim.Taper({0.9f, 0.1f}, {0.7f, 0.1f}, 0.6f, -0.08f, {0, 0.5f, 2.02f}); // sloped grille
    k.Trim.Box({0.95f, 0.35f, 0.35f}, {0, -0.05f, 2.15f});                    // front weights
    for (int i = 0; i < 4; ++i)
        k.Accent.Box({0.97f, 0.04f, 0.05f}, {0, -0.15f + i * 0.08f, 2.33f});
    for (float s : {-1.0f, 1.0f}) {
        Fender(k.Paint, RearWheelCentre(d, s), d.RearRadius, d.RearWidth + 0.1f, -55, 85);
        Fender(k.Paint, FrontWheelCentre(d, s), d.FrontRadius, d.FrontWidth + 0.08f, -50, 60);
        k.Trim.Box({0.05f, 1.55f, 0.05f}, {s * 0.66f, 1.1f, 0.05f}, {-6, 0, 0}); // pillars
        k.Trim.Box({0.05f, 1.6f, 0.05f}, {s * 0.7f, 1.1f, -1.35f});
    }
    // The cab all glass, widening towards the roof.
    k.Glass.Taper({1.26f, 1.3f}, {1.42f, 1.48f}, 1.6f, 0.02f, {0, 1.1f, -0.65f});
    k.Paint.Taper({1.55f, 1.62f}, {1.4f, 1.45f}, 0.16f, 0.0f, {0, 1.98f, -0.65f});
    k.Trim.Box({1.3f, 0.1f, 1.4f}, {0, 0.27f, -0.65f});
    k.Lens.Box({1.05f, 0.08f, 0.05f}, {0, 1.98f, 0.18f}); // light bar
    Driver(k, {0, 0.45f, -0.9f}, 0.5f, 0.55f);
    Exhaust(k, {0.62f, 1.0f, 0.12f}, 1.25f, 0.055f);
    Headlights(k, {-0.32f, 0.72f, 1.98f});
    a.HeadlightLeft = {-0.32f, 0.72f, 2.0f};
    a.BeaconLeft = {-0.6f, 2.1f, -1.2f};
}

void Duals(Kit& k, const TractorDesign& d, TractorArt& a) {
    Running(k, d);
    k.Paint.Taper({1.05f, 2.15f}, {0.86f, 2.0f}, 0.9f, -0.05f, {0, 0.62f, 1.12f});
    k.Accent.Box({1.07f, 0.1f, 2.1f}, {0, 0.72f, 1.1f});
    Grille(k, {0, 0.55f, 2.2f}, 0.84f, 0.75f, 6);
    k.Trim.Box({1.0f, 0.45f, 0.45f}, {0, -0.05f, 2.35f});
    for (float s : {-1.0f, 1.0f}) {
        Fender(k.Paint, RearWheelCentre(d, s), d.RearRadius, d.RearWidth + 0.1f, -50, 80);
        Fender(k.Paint, FrontWheelCentre(d, s), d.FrontRadius, d.FrontWidth + 0.1f, -45, 65);
    }
    PostCab(k, 0.7f, -1.45f, 0.05f, 0.35f, 2.2f, k.Accent, 0.22f);
    Driver(k, {0, 0.55f, -0.9f}, 0.52f, 0.58f);
    Exhaust(k, {0.52f, 1.1f, 0.35f}, 1.35f, 0.075f);
    Exhaust(k, {-0.52f, 1.1f, 0.35f}, 1.1f, 0.06f); // the intake stack
    for (float x : {-0.6f, -0.25f, 0.25f, 0.6f})
        k.Lens.Box({0.16f, 0.1f, 0.06f}, {x, 2.3f, 0.2f});
    Headlights(k, {-0.34f, 0.85f, 2.2f});
    a.HeadlightLeft = {-0.34f, 0.85f, 2.22f};
    a.BeaconLeft = {-0.6f, 2.45f, -1.2f};
}

void Articulated(Kit& k, const TractorDesign& d, TractorArt& a) {
    const float axleY = kGroundY + d.RearRadius;
    // Two frames on a hinge between the axles; the engine frame carries the bonnet.
    k.Trim.CylinderX(0.2f, kRearTrack * 2.0f - 0.5f, 12, {0, axleY, kRearAxleZ});
    k.Trim.CylinderX(0.2f, kFrontTrack * 2.0f - 0.5f, 12, {0, axleY, kFrontAxleZ});
    k.Trim.Box({0.9f, 0.55f, 1.25f}, {0, axleY, -1.05f});
    k.Trim.Box({0.9f, 0.55f, 1.2f}, {0, axleY, 1.1f});
    k.Steel.Cylinder(0.24f, 0.65f, 12, {0, axleY + 0.05f, 0.25f}); // the hinge
    k.Steel.Box({0.5f, 0.12f, 0.7f}, {0, axleY + 0.32f, 0.25f});
    k.Steel.Box({0.5f, 0.12f, 0.7f}, {0, axleY - 0.22f, 0.25f});
    k.Steel.Box({0.22f, 0.07f, 0.55f}, {0, -0.4f, -1.55f});
    k.Steel.Cylinder(0.035f, 0.25f, 6, {0, -0.35f, -1.74f});
    // Engine frame: a long, square bonnet out over the front axle.
    k.Paint.Taper({1.15f, 1.5f}, {1.0f, 1.4f}, 0.85f, 0.0f, {0, 0.72f, 1.35f});
    k.Accent.Box({1.17f, 0.1f, 1.45f}, {0, 0.85f, 1.35f});
    Grille(k, {0, 0.62f, 2.11f}, 0.95f, 0.7f, 6);
    // Cab over the hinge's rear side, on a painted body between the rear duals.
    k.Paint.Box({1.2f, 0.5f, 1.6f}, {0, 0.3f, -0.65f});
    PostCab(k, 0.68f, -1.4f, 0.1f, 0.55f, 2.35f, k.Paint, 0.2f);
    k.Accent.Box({1.55f, 0.06f, 1.72f}, {0, 2.36f, -0.65f});
    for (float s : {-1.0f, 1.0f}) {
        k.Paint.Box({d.RearWidth * 2.0f + 0.2f, 0.06f, 1.5f},
                    RearWheelCentre(d, s) +
                        Vec3(s * (d.RearWidth * 0.5f + 0.04f), d.RearRadius + 0.1f, 0.0f));
        k.Paint.Box({d.FrontWidth * 2.0f + 0.2f, 0.06f, 1.5f},
                    FrontWheelCentre(d, s) +
                        Vec3(s * (d.FrontWidth * 0.5f + 0.04f), d.FrontRadius + 0.1f, 0.0f));
    }
    Driver(k, {0, 0.75f, -0.85f}, 0.52f, 0.55f);
    Exhaust(k, {0.42f, 1.15f, 1.2f}, 1.2f, 0.075f);
    for (float x : {-0.6f, -0.25f, 0.25f, 0.6f})
        k.Lens.Box({0.16f, 0.1f, 0.06f}, {x, 2.45f, 0.22f});
    Headlights(k, {-0.4f, 0.9f, 2.1f});
    a.HeadlightLeft = {-0.4f, 0.9f, 2.12f};
    a.BeaconLeft = {-0.6f, 2.55f, -1.2f};
}

// Where a seated driver's eyes are: over the seat, a little forward. A stack standing near the
// centre line in front of him (the open-seaters carry theirs on the bonnet) would split the road
// in two, so he sits left of it far enough to see it at least kPipeClearDeg to the side, as far as
// the seat goes.
Vec3 DriverEye(Vec3 seat, Vec3 pipeTop) {
    constexpr float kPipeClearDeg = 10.0f, kSeatEdge = 0.4f;
    Vec3 eye = seat + Vec3(0, 0.9f, 0.05f);
    const float ahead = pipeTop.z - eye.z;
    const float needed = ahead * std::tan(glm::radians(kPipeClearDeg));
    if (ahead > 0.0f && std::fabs(pipeTop.x - eye.x) < needed)
        eye.x = std::max(pipeTop.x - needed, -kSeatEdge);
    return eye;
}

// A wheel object: its tyre (two for duals, the second outboard) and hub, along X.
GameObject* Wheel(const std::string& name, GameObject* parent, Vec3 centre, float radius,
                  float width, bool duals, float side, const hh::MaterialPtr& tyre,
                  const hh::MaterialPtr& rim) {
    GameObject* w = GameObject::Create(name, parent);
    w->GetTransform().SetLocalPosition(centre);
    auto tread = TreadTyre(radius, width, radius > 0.7f ? 18 : 14, radius * 0.07f);
    auto hub = WheelHub(radius * 0.6f, width + 0.02f);
    if (!duals) {
        w->AddComponent<hh::MeshRenderer>(tread, tyre);
        GameObject* h = GameObject::Create("Hub", w);
        h->AddComponent<hh::MeshRenderer>(hub, rim);
        return w;
    }
    const Vec3 outboard(side * (width + 0.06f), 0, 0);
    MeshBuilder tyres, hubs;
    tyres.Add(*tread, Pose(Vec3(0.0f))).Add(*tread, Pose(outboard));
    hubs.Add(*hub, Pose(Vec3(0.0f))).Add(*hub, Pose(outboard));
    hubs.CylinderX(radius * 0.25f, width + 0.06f, 10, outboard * 0.5f); // the spacer
    w->AddComponent<hh::MeshRenderer>(tyres.Build("DualTyres"), tyre);
    GameObject* h = GameObject::Create("Hub", w);
    h->AddComponent<hh::MeshRenderer>(hubs.Build("DualHubs"), rim);
    return w;
}

} // namespace

Vec3 RearWheelCentre(const TractorDesign& d, float side) {
    return {side * kRearTrack, kGroundY + d.RearRadius, kRearAxleZ};
}

Vec3 FrontWheelCentre(const TractorDesign& d, float side) {
    return {side * kFrontTrack, kGroundY + d.FrontRadius, kFrontAxleZ};
}

TractorArt BuildTractorArt(int index, GameObject* parent) {
    TractorArt art;
    if (index < 0 || index >= kTractorDesigns)
        return art;
    const TractorDesign& d = TractorDesignOf(index);
    const Livery& l = kLiveries[static_cast<size_t>(index)];
    const std::string tag = "Tractor" + std::to_string(index + 1);
    Kit k;
    using Body = void (*)(Kit&, const TractorDesign&, TractorArt&);
    const Body bodies[kTractorDesigns] = {Compact, Vintage, RowCrop, GlassCab, Duals, Articulated};
    bodies[index](k, d, art);
    art.ExhaustTop = k.PipeTop.value_or(Vec3(0.0f));
    art.DriverEye = DriverEye(k.SeatAt, art.ExhaustTop);

    art.Looks = GameObject::Create("Looks", parent);
    const struct {
        const char* Name;
        MeshBuilder& Parts;
        hh::MaterialPtr Material;
    } layers[] = {
        {"Body", k.Paint, Paint(tag + "Paint", l.Paint, 0.65f)},
        {"Livery", k.Accent, Paint(tag + "Accent", l.Accent, 0.55f)},
        {"Trim", k.Trim, Paint("Trim", {0.1f, 0.1f, 0.11f, 1}, 0.3f)},
        {"Steel", k.Steel, Paint("Steel", {0.55f, 0.56f, 0.58f, 1}, 0.8f)},
        {"Seat", k.Seat, Paint("Seat", {0.08f, 0.08f, 0.08f, 1}, 0.2f)},
        {"Lenses", k.Lens, Paint("Lens", {0.85f, 0.85f, 0.8f, 1}, 0.95f)},
        {"Glass", k.Glass, Paint("Glass", {0.45f, 0.62f, 0.72f, 0.35f}, 0.95f)},
    };
    for (const auto& layer : layers) {
        if (layer.Parts.Empty())
            continue;
        GameObject* o = GameObject::Create(layer.Name, art.Looks);
        auto* r =
            o->AddComponent<hh::MeshRenderer>(layer.Parts.Build(tag + layer.Name), layer.Material);
        r->CastShadows = !layer.Material->Transparent;
    }

    auto tyre = Paint("Tyre", {0.06f, 0.06f, 0.06f, 1}, 0.1f);
    auto rim = Paint(tag + "Rim", l.Rim, 0.6f);
    const char* names[] = {"WheelRearLeftVisual", "WheelRearRightVisual", "WheelFrontLeftVisual",
                           "WheelFrontRightVisual"};
    for (int i = 0; i < 4; ++i) {
        const bool rear = i < 2;
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        art.Wheels[static_cast<size_t>(i)] =
            Wheel(names[i], art.Looks, rear ? RearWheelCentre(d, side) : FrontWheelCentre(d, side),
                  rear ? d.RearRadius : d.FrontRadius, rear ? d.RearWidth : d.FrontWidth,
                  rear ? d.RearDuals : d.FrontDuals, side, tyre, rim);
    }

    // The front axle beam, on its own object so it can rock with the front wheels.
    art.FrontAxle = GameObject::Create("FrontAxle", art.Looks);
    art.FrontAxle->GetTransform().SetLocalPosition({0, kGroundY + d.FrontRadius, kFrontAxleZ});
    MeshBuilder axle;
    axle.Box({kFrontTrack * 2.0f - d.FrontWidth - 0.1f, 0.14f, 0.16f}, Vec3(0.0f));
    axle.Cylinder(0.09f, 0.3f, 8, {0, 0.12f, 0}, {90, 0, 0}); // the pivot boss
    art.FrontAxle->AddComponent<hh::MeshRenderer>(axle.Build(tag + "FrontAxle"),
                                                  Paint("Trim", {0.1f, 0.1f, 0.11f, 1}, 0.3f));
    auto* beam = art.FrontAxle->AddComponent<AxleBeam>();
    beam->LeftWheel = art.Wheels[2];
    beam->RightWheel = art.Wheels[3];
    return art;
}

} // namespace art
