// Mesh-built tractors and trailers. Each tractor has its own paint, size and cab; bigger ones
// cost more, and they look it.
#include "scenes/VehicleModels.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTextures.h"

#include <string>

namespace vehicle_models {

namespace {

using hh::GameObject;
using hh::Vec3;
using hh::Vec4;

struct TractorStyle {
    Vec4 Paint;
    Vec4 Rim;
    float Scale;       // overall size
    float RearWheel;   // radius of the big rear wheels
    bool ClosedCab;    // glass cab, or an open seat under a roll bar
    bool FrontWeights; // a ballast block on the nose
};

constexpr TractorStyle kTractors[kTractorCount] = {
    {{0.78f, 0.12f, 0.08f, 1.0f}, {0.90f, 0.78f, 0.20f, 1.0f}, 0.92f, 0.85f, false, false},
    {{0.12f, 0.45f, 0.18f, 1.0f}, {0.95f, 0.85f, 0.15f, 1.0f}, 0.97f, 0.92f, true, false},
    {{0.15f, 0.30f, 0.70f, 1.0f}, {0.85f, 0.85f, 0.88f, 1.0f}, 1.00f, 0.98f, true, true},
    {{0.90f, 0.50f, 0.08f, 1.0f}, {0.20f, 0.20f, 0.22f, 1.0f}, 1.05f, 1.02f, true, true},
    {{0.85f, 0.80f, 0.70f, 1.0f}, {0.70f, 0.10f, 0.10f, 1.0f}, 1.10f, 1.08f, true, true},
    {{0.10f, 0.10f, 0.12f, 1.0f}, {0.90f, 0.25f, 0.10f, 1.0f}, 1.16f, 1.14f, true, true},
};

struct TrailerStyle {
    Vec4 Paint;
    int Kind; // 0 flatbed, 1 tipper, 2 tanker
};

constexpr TrailerStyle kTrailers[kTrailerCount] = {
    {{0.20f, 0.42f, 0.70f, 1.0f}, 0},
    {{0.75f, 0.15f, 0.12f, 1.0f}, 1},
    {{0.80f, 0.82f, 0.85f, 1.0f}, 2},
};

GameObject* Part(const char* name, hh::MeshPtr mesh, hh::MaterialPtr material, Vec3 position,
                 GameObject* parent, Vec3 euler = Vec3(0.0f)) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    o->AddComponent<hh::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

void Wheel(const char* name, float radius, float width, Vec3 at, GameObject* parent,
           const hh::MaterialPtr& tyre, const hh::MaterialPtr& rim) {
    GameObject* w =
        Part(name, hh::Mesh::Cylinder(radius, width, 28), tyre, at, parent, {0.0f, 0.0f, 90.0f});
    Part("Rim", hh::Mesh::Cylinder(radius * 0.55f, width + 0.04f, 20), rim, Vec3(0.0f), w);
}

} // namespace

hh::GameObject* BuildTractorModel(int index, hh::GameObject* parent) {
    if (index < 0 || index >= kTractorCount)
        return nullptr;
    const TractorStyle& s = kTractors[index];
    GameObject* root = GameObject::Create("Tractor" + std::to_string(index + 1), parent);
    GameObject* body = GameObject::Create("Body", root);
    body->GetTransform().SetLocalScale(Vec3(s.Scale));

    auto paint = hh::Material::Make("TractorPaint", s.Paint);
    paint->Smoothness = 0.65f;
    auto dark = hh::Material::Make("Tyre", Vec4(0.06f, 0.06f, 0.06f, 1.0f));
    auto rim = hh::Material::Make("Rim", s.Rim);
    rim->Smoothness = 0.5f;
    auto metal = hh::Material::Make("Metal", Vec4(0.25f, 0.25f, 0.27f, 1.0f));
    metal->Smoothness = 0.7f;

    const float rear = s.RearWheel;
    Part("Chassis", hh::Mesh::Box({1.1f, 0.5f, 3.6f}), metal, {0.0f, 0.75f, 0.3f}, body);
    Part("Hood", hh::Mesh::Box({1.2f, 0.85f, 1.9f}), paint, {0.0f, 1.35f, 1.25f}, body);
    Part("Grille", hh::Mesh::Box({1.05f, 0.7f, 0.06f}), metal, {0.0f, 1.32f, 2.22f}, body);
    Part("Fenders", hh::Mesh::Box({2.3f, 0.12f, 1.5f}), paint, {0.0f, rear * 2.0f + 0.1f, -0.75f},
         body);
    if (s.ClosedCab) {
        auto glass = hh::Material::Make("Glass", Vec4(0.55f, 0.75f, 0.9f, 0.35f));
        glass->Transparent = true;
        glass->Smoothness = 0.95f;
        Part("Cab", hh::Mesh::Box({1.45f, 1.45f, 1.5f}), glass, {0.0f, 2.45f, -0.7f}, body);
        Part("Roof", hh::Mesh::Box({1.6f, 0.12f, 1.65f}), paint, {0.0f, 3.22f, -0.7f}, body);
    } else {
        Part("Seat", hh::Mesh::Box({0.6f, 0.5f, 0.6f}), dark, {0.0f, 2.0f, -0.8f}, body);
        Part("RollBarL", hh::Mesh::Box({0.08f, 1.6f, 0.08f}), metal, {-0.6f, 2.6f, -1.2f}, body);
        Part("RollBarR", hh::Mesh::Box({0.08f, 1.6f, 0.08f}), metal, {0.6f, 2.6f, -1.2f}, body);
        Part("RollBarTop", hh::Mesh::Box({1.28f, 0.08f, 0.08f}), metal, {0.0f, 3.4f, -1.2f}, body);
    }
    if (s.FrontWeights)
        Part("Ballast", hh::Mesh::Box({0.9f, 0.5f, 0.35f}), metal, {0.0f, 0.95f, 2.45f}, body);
    Part("Exhaust", hh::Mesh::Cylinder(0.07f, 1.3f, 12), metal, {0.42f, 2.3f, 1.7f}, body);
    auto lamp = hh::Material::Make("Headlamp", Vec4(1.0f, 0.95f, 0.8f, 1.0f));
    lamp->Emission = Vec3(0.6f, 0.55f, 0.4f);
    Part("HeadlightL", hh::Mesh::Box({0.22f, 0.16f, 0.05f}), lamp, {-0.4f, 1.55f, 2.23f}, body);
    Part("HeadlightR", hh::Mesh::Box({0.22f, 0.16f, 0.05f}), lamp, {0.4f, 1.55f, 2.23f}, body);

    Wheel("WheelRL", rear, 0.55f, {-1.05f, rear, -0.75f}, body, dark, rim);
    Wheel("WheelRR", rear, 0.55f, {1.05f, rear, -0.75f}, body, dark, rim);
    Wheel("WheelFL", 0.55f, 0.38f, {-0.85f, 0.55f, 1.75f}, body, dark, rim);
    Wheel("WheelFR", 0.55f, 0.38f, {0.85f, 0.55f, 1.75f}, body, dark, rim);
    Part("Hitch", hh::Mesh::Box({0.25f, 0.2f, 0.45f}), metal, {0.0f, 0.7f, -1.65f}, body);
    return root;
}

hh::GameObject* BuildTrailerModel(int index, hh::GameObject* parent) {
    if (index < 0 || index >= kTrailerCount)
        return nullptr;
    const TrailerStyle& s = kTrailers[index];
    GameObject* root = GameObject::Create("Trailer" + std::to_string(index + 1), parent);
    auto paint = hh::Material::Make("TrailerPaint", s.Paint);
    paint->Smoothness = 0.5f;
    auto tyre = hh::Material::Make("Tyre", Vec4(0.06f, 0.06f, 0.06f, 1.0f));
    auto rim = hh::Material::Make("Rim", Vec4(0.8f, 0.8f, 0.82f, 1.0f));
    auto metal = hh::Material::Make("Metal", Vec4(0.25f, 0.25f, 0.27f, 1.0f));

    Part("Drawbar", hh::Mesh::Box({0.18f, 0.15f, 1.6f}), metal, {0.0f, 0.75f, 2.9f}, root);
    Part("Bed", hh::Mesh::Box({2.3f, 0.25f, 4.6f}), paint, {0.0f, 1.05f, 0.0f}, root);
    switch (s.Kind) {
    case 0: {
        auto wood = hh::Material::Make("Deck", Vec4(0.85f, 0.7f, 0.5f, 1.0f),
                                       hh::ProceduralTextures::Wood());
        wood->Tiling = hh::Vec2(2.0f, 3.0f);
        Part("Deck", hh::Mesh::Box({2.2f, 0.05f, 4.5f}), wood, {0.0f, 1.2f, 0.0f}, root);
        Part("Headboard", hh::Mesh::Box({2.3f, 0.6f, 0.08f}), paint, {0.0f, 1.5f, 2.26f}, root);
        break;
    }
    case 1:
        Part("SideL", hh::Mesh::Box({0.08f, 1.1f, 4.6f}), paint, {-1.11f, 1.7f, 0.0f}, root);
        Part("SideR", hh::Mesh::Box({0.08f, 1.1f, 4.6f}), paint, {1.11f, 1.7f, 0.0f}, root);
        Part("Front", hh::Mesh::Box({2.3f, 1.1f, 0.08f}), paint, {0.0f, 1.7f, 2.26f}, root);
        Part("Tailgate", hh::Mesh::Box({2.3f, 1.1f, 0.08f}), metal, {0.0f, 1.7f, -2.26f}, root);
        break;
    default: {
        GameObject* tank = Part("Tank", hh::Mesh::Cylinder(1.0f, 4.4f, 28), paint,
                                {0.0f, 2.15f, 0.0f}, root, {90.0f, 0.0f, 0.0f});
        tank->GetComponent<hh::MeshRenderer>()->Material->Smoothness = 0.85f;
        Part("Hatch", hh::Mesh::Cylinder(0.3f, 0.2f, 16), metal, {0.0f, 3.2f, 0.6f}, root);
        break;
    }
    }
    Wheel("WheelL", 0.6f, 0.42f, {-1.3f, 0.6f, -0.6f}, root, tyre, rim);
    Wheel("WheelR", 0.6f, 0.42f, {1.3f, 0.6f, -0.6f}, root, tyre, rim);
    return root;
}

hh::Vec3 TractorHitchPoint(int index) {
    const float scale = index >= 0 && index < kTractorCount ? kTractors[index].Scale : 1.0f;
    return Vec3(0.0f, 0.7f, -1.85f) * scale;
}

hh::Vec3 TrailerDrawbarPoint(int) {
    return {0.0f, 0.75f, 3.7f};
}

} // namespace vehicle_models
