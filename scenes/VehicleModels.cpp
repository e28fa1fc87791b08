// Mesh-built tractors and trailers, in the proportions and colours of the driving scene's
// vehicles: chassis, bonnet, glass cab, roof, exhaust and big rear wheels; a bed with sides, a
// front board and a tow bar.
#include "scenes/VehicleModels.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/GamePlaySceneParts.h"

#include <string>

namespace vehicle_models {

namespace {

using hh::GameObject;
using hh::Vec3;
using hh::Vec4;

struct TrailerLook {
    const char* Name;
    Vec4 Paint;
    float Length, Width, Wheel, Reach;
};
constexpr TrailerLook kTrailers[kTrailerCount] = {
    {"Trailer1", {0.55f, 0.35f, 0.18f, 1}, 5.0f, 2.2f, 0.45f, 3.9f},
    {"Trailer2", {0.25f, 0.45f, 0.25f, 1}, 5.4f, 2.3f, 0.50f, 4.1f},
    {"Trailer3", {0.60f, 0.60f, 0.62f, 1}, 5.6f, 2.4f, 0.55f, 4.2f},
};
constexpr float kHitchHeight = 0.8f;

hh::MaterialPtr Paint(const std::string& name, Vec4 color, float smooth) {
    auto m = hh::Material::Make(name, color);
    m->Smoothness = smooth;
    return m;
}

void Add(const std::string& name, GameObject& parent, hh::MeshPtr mesh, hh::MaterialPtr material,
         Vec3 position, Vec3 euler = Vec3(0.0f)) {
    GameObject* o = GameObject::Create(name, &parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    o->AddComponent<hh::MeshRenderer>(std::move(mesh), std::move(material));
}

} // namespace

void AddTractorMeshes(int index, GameObject& t) {
    const gameplay_scene::TractorLook& look = gameplay_scene::TractorLooks()[index];
    auto paint = Paint(std::string(look.Name) + "Paint", look.Paint, 0.6f);
    auto tyre = Paint("Tyre", {0.07f, 0.07f, 0.07f, 1}, 0.1f);
    auto rim = Paint("Rim", {0.85f, 0.75f, 0.2f, 1}, 0.5f);
    auto glass = Paint("Glass", {0.5f, 0.7f, 0.85f, 0.35f}, 0.9f);
    glass->Transparent = true;
    const float L = look.Length, W = look.Width, R = look.RearWheel, F = look.FrontWheel;

    Add("Chassis", t, hh::Mesh::Box({W * 0.55f, 0.7f, L * 0.9f}), paint, {0, R + 0.1f, 0});
    Add("Bonnet", t, hh::Mesh::Box({W * 0.5f, 0.8f, L * 0.45f}), paint, {0, R + 0.6f, L * 0.22f});
    Add("Cab", t, hh::Mesh::Box({W * 0.75f, look.CabHeight, L * 0.32f}), glass,
        {0, R + 0.45f + look.CabHeight * 0.5f, -L * 0.22f});
    Add("Roof", t, hh::Mesh::Box({W * 0.82f, 0.1f, L * 0.36f}), paint,
        {0, R + 0.5f + look.CabHeight, -L * 0.22f});
    Add("Exhaust", t, hh::Mesh::Cylinder(0.07f, 1.2f, 8), tyre, {W * 0.2f, R + 1.4f, L * 0.3f});
    const Vec3 wheels[] = {{-W * 0.5f, R, -L * 0.25f},
                           {W * 0.5f, R, -L * 0.25f},
                           {-W * 0.45f, F, L * 0.35f},
                           {W * 0.45f, F, L * 0.35f}};
    for (int i = 0; i < 4; ++i) {
        const float r = i < 2 ? R : F;
        Add("Wheel", t, hh::Mesh::Cylinder(r, i < 2 ? 0.5f : 0.35f, 24), tyre, wheels[i],
            {0, 0, 90});
        Add("Rim", t, hh::Mesh::Cylinder(r * 0.55f, i < 2 ? 0.52f : 0.37f, 16), rim, wheels[i],
            {0, 0, 90});
    }
}

void AddTrailerMeshes(int index, GameObject& t) {
    const TrailerLook& look = kTrailers[index];
    auto paint = Paint(std::string(look.Name) + "Paint", look.Paint, 0.3f);
    auto tyre = Paint("Tyre", {0.07f, 0.07f, 0.07f, 1}, 0.1f);
    auto steel = Paint("Steel", {0.35f, 0.35f, 0.38f, 1}, 0.6f);
    const float L = look.Length, W = look.Width, R = look.Wheel;
    const float bedY = R + 0.45f;

    Add("Bed", t, hh::Mesh::Box({W, 0.2f, L}), paint, {0, bedY, 0.3f});
    for (float side : {-1.0f, 1.0f})
        Add("Side", t, hh::Mesh::Box({0.08f, 0.5f, L}), paint,
            {side * W * 0.5f, bedY + 0.35f, 0.3f});
    Add("Front", t, hh::Mesh::Box({W, 0.8f, 0.08f}), paint, {0, bedY + 0.5f, 0.3f + L * 0.5f});
    const float barStart = 0.3f + L * 0.5f, barEnd = look.Reach;
    Add("TowBar", t, hh::Mesh::Box({0.12f, 0.12f, barEnd - barStart}), steel,
        {0, kHitchHeight, (barStart + barEnd) * 0.5f});
    for (float side : {-1.0f, 1.0f})
        Add("Wheel", t, hh::Mesh::Cylinder(R, 0.4f, 20), tyre, {side * (W * 0.5f + 0.2f), R, 0},
            {0, 0, 90});
}

GameObject* BuildTractorModel(int index, GameObject* parent) {
    if (index < 0 || index >= kTractorCount)
        return nullptr;
    GameObject* root = GameObject::Create("Tractor" + std::to_string(index + 1), parent);
    AddTractorMeshes(index, *root);
    return root;
}

GameObject* BuildTrailerModel(int index, GameObject* parent) {
    if (index < 0 || index >= kTrailerCount)
        return nullptr;
    GameObject* root = GameObject::Create("Trailer" + std::to_string(index + 1), parent);
    AddTrailerMeshes(index, *root);
    // On the stand it carries hay, so the bed reads as a trailer at a glance.
    const TrailerLook& look = kTrailers[index];
    auto hay = Paint("Hay", {0.9f, 0.78f, 0.35f, 1}, 0.2f);
    for (int i = 0; i < 3; ++i)
        Add("HayBale", *root, hh::Mesh::Cylinder(0.55f, look.Width * 0.8f, 20), hay,
            {0, look.Wheel + 1.1f, 0.3f - look.Length * 0.3f + i * look.Length * 0.3f}, {0, 0, 90});
    return root;
}

} // namespace vehicle_models
