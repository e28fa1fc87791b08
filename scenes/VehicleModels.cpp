// Mesh-built tractors and trailers: chassis, bonnet, cab (its height and roof vary), fenders,
// exhaust and wheels where the rig's wheels are; a bed, front board, optional sides, drawbar.
#include "scenes/VehicleModels.h"

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/GamePlaySceneParts.h"

#include <string>

namespace vehicle_models {

namespace {

using hh::GameObject;
using hh::Mesh;
using hh::Vec3;
using hh::Vec4;

// Sets colour and smoothness alone; a caller that needs more changes the returned material, as the
// tractor's glass does with Transparent.
hh::MaterialPtr Paint(const std::string& name, Vec4 color, float smooth) {
    auto m = hh::Material::Make(name, color);
    m->Smoothness = smooth;
    return m;
}

// Position and angles are local to the parent, so moving the "Looks" object carries the whole
// model along. Parts that are passed the same material pointer share that one material.
void Add(const std::string& name, GameObject* parent, hh::MeshPtr mesh, hh::MaterialPtr material,
         Vec3 position, Vec3 euler = Vec3(0.0f)) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    o->AddComponent<hh::MeshRenderer>(std::move(mesh), std::move(material));
}

} // namespace

const std::array<TrailerLook, kTrailerCount>& TrailerLooks() {
    // A row's place is the trailer's index. The third value is the side height: at 0.0 for
    // Trailer2, BuildTrailerLooks leaves the side boards out.
    static const std::array<TrailerLook, kTrailerCount> looks = {{
        {"Trailer1", {0.55f, 0.35f, 0.18f, 1}, 0.5f, 1400},
        {"Trailer2", {0.25f, 0.45f, 0.25f, 1}, 0.0f, 1600},
        {"Trailer3", {0.60f, 0.60f, 0.62f, 1}, 0.9f, 1800},
    }};
    return looks;
}

// Runs from 1.0 for index 0 to 1.5 for index 5. The index is not checked here; BuildTractorLooks
// has checked it before it calls.
float ExhaustHeight(int index) {
    return 1.0f + 0.1f * static_cast<float>(index);
}

// Parts are placed about the rig's origin, not the ground. Both wheel sizes reach down to the same
// level, -0.15 - 0.8 and -0.45 - 0.5, which is -0.95. kTractorGroundDepth holds that depth, so a
// change to a wheel's height or radius has to be carried over to it.
GameObject* BuildTractorLooks(int index, GameObject* parent) {
    if (index < 0 || index >= kTractorCount)
        return nullptr;
    const gameplay_scene::TractorLook& look = gameplay_scene::TractorLooks()[index];
    auto paint = Paint(std::string(look.Name) + "Paint", look.Paint, 0.6f);
    auto tyre = Paint("Tyre", {0.07f, 0.07f, 0.07f, 1}, 0.1f);
    auto rim = Paint("Rim", {0.85f, 0.75f, 0.2f, 1}, 0.5f);
    auto glass = Paint("Glass", {0.5f, 0.7f, 0.85f, 0.35f}, 0.9f);
    glass->Transparent = true;

    GameObject* looks = GameObject::Create("Looks", parent);
    Add("Chassis", looks, Mesh::Box({1.3f, 0.7f, 3.4f}), paint, {0, 0.15f, 0.1f});
    // A look.Width of 2.1 gives the plain 0.9 bonnet; other widths scale it in proportion.
    Add("Bonnet", looks, Mesh::Box({0.9f * look.Width / 2.1f, 0.6f, 1.7f}), paint,
        {0, 0.75f, 0.9f});
    Add("Grille", looks, Mesh::Box({0.8f, 0.5f, 0.05f}), tyre, {0, 0.75f, 1.77f});
    // The cab starts at 0.5, the top of the chassis (0.15 + 0.35), and grows upwards from there.
    // The roof's centre at 0.55 + cab puts its underside on the cab's top whatever the height.
    const float cab = look.CabHeight;
    Add("Cab", looks, Mesh::Box({1.3f, cab, 1.3f}), glass, {0, 0.5f + cab * 0.5f, -0.6f});
    Add("Roof", looks, Mesh::Box({1.45f, 0.1f, 1.5f}), paint, {0, 0.55f + cab, -0.6f});
    for (float side : {-1.0f, 1.0f})
        Add("Fender", looks, Mesh::Box({0.55f, 0.08f, 1.7f}), paint, {side * 0.98f, 0.75f, -0.9f});
    Add("Exhaust", looks, Mesh::Cylinder(0.06f, ExhaustHeight(index), 8), tyre,
        {0.35f, 1.3f, 1.3f});
    const struct {
        Vec3 At;
        float Radius, Width;
    } wheels[] = {{{-0.98f, -0.15f, -0.9f}, 0.8f, 0.5f},
                  {{0.98f, -0.15f, -0.9f}, 0.8f, 0.5f},
                  {{-0.85f, -0.45f, 1.45f}, 0.5f, 0.3f},
                  {{0.85f, -0.45f, 1.45f}, 0.5f, 0.3f}};
    for (const auto& w : wheels) {
        // The quarter turn about z lays the cylinder along the axle. The rim is 0.02 longer than
        // the tyre, so its ends stand 0.01 proud on both sides and are not hidden in it.
        Add("Wheel", looks, Mesh::Cylinder(w.Radius, w.Width, 24), tyre, w.At, {0, 0, 90});
        Add("Rim", looks, Mesh::Cylinder(w.Radius * 0.55f, w.Width + 0.02f, 16), rim, w.At,
            {0, 0, 90});
    }
    return looks;
}

// Wheel bottoms lie at -0.38 - 0.5 = -0.88, which kTrailerGroundDepth must match.
GameObject* BuildTrailerLooks(int index, GameObject* parent) {
    if (index < 0 || index >= kTrailerCount)
        return nullptr;
    const TrailerLook& look = TrailerLooks()[static_cast<size_t>(index)];
    auto paint = Paint(std::string(look.Name) + "Paint", look.Paint, 0.3f);
    auto tyre = Paint("Tyre", {0.07f, 0.07f, 0.07f, 1}, 0.1f);
    auto steel = Paint("Steel", {0.35f, 0.35f, 0.38f, 1}, 0.6f);

    GameObject* looks = GameObject::Create("Looks", parent);
    Add("Bed", looks, Mesh::Box({2.0f, 0.3f, 3.6f}), paint, Vec3(0.0f));
    Add("FrontBoard", looks, Mesh::Box({2.0f, 0.6f, 0.1f}), paint, {0, 0.45f, 1.75f});
    // Boards stand on the bed's top at 0.15: a height of 0.5 puts the centre at 0.4. Their outer
    // faces, at 0.96 + 0.04, are flush with the bed's edge.
    if (look.SideHeight > 0.0f) {
        for (float side : {-1.0f, 1.0f})
            Add("Side", looks, Mesh::Box({0.08f, look.SideHeight, 3.6f}), paint,
                {side * 0.96f, 0.15f + look.SideHeight * 0.5f, 0});
    }
    // Reaches from the bed's front edge at 1.8 forward to 3.3.
    Add("Drawbar", looks, Mesh::Box({0.16f, 0.14f, 1.5f}), steel, {0, -0.3f, 2.55f});
    for (float side : {-1.0f, 1.0f})
        Add("Wheel", looks, Mesh::Cylinder(0.5f, 0.35f, 20), tyre, {1.1f * side, -0.38f, -0.3f},
            {0, 0, 90});
    return looks;
}

// The index is checked before the root is made, so a bad one leaves no empty object behind and the
// looks pointer used below is not null. Raising the looks by the ground depth brings the wheels'
// lowest points to the root's y = 0.
GameObject* BuildTractorModel(int index, GameObject* parent) {
    if (index < 0 || index >= kTractorCount)
        return nullptr;
    GameObject* root = GameObject::Create("Tractor" + std::to_string(index + 1), parent);
    BuildTractorLooks(index, root)->GetTransform().SetLocalPosition({0, kTractorGroundDepth, 0});
    return root;
}

GameObject* BuildTrailerModel(int index, GameObject* parent) {
    if (index < 0 || index >= kTrailerCount)
        return nullptr;
    GameObject* root = GameObject::Create("Trailer" + std::to_string(index + 1), parent);
    GameObject* looks = BuildTrailerLooks(index, root);
    looks->GetTransform().SetLocalPosition({0, kTrailerGroundDepth, 0});
    // On the stand it carries hay bales, so the bed reads as a trailer at a glance.
    auto hay = Paint("Hay", {0.9f, 0.78f, 0.35f, 1}, 0.2f);
    // The bales lie across the bed at z = -1.1, 0 and 1.1. With a radius of 0.5 and centres at
    // 0.65 they rest on the bed's top at 0.15, with 0.1 between neighbours.
    for (int i = 0; i < 3; ++i)
        Add("HayBale", looks, Mesh::Cylinder(0.5f, 1.6f, 20), hay, {0, 0.65f, -1.1f + i * 1.1f},
            {0, 0, 90});
    return root;
}

} // namespace vehicle_models
