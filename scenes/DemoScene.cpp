// SPDX-License-Identifier: GPL-3.0-or-later
// "Demo": a small showcase of the renderer for people and screenshots: rolling terrain with
// grass, rock and snow layers, a farm yard with a tractor-like model, trees, a smoking chimney,
// sky and fog, watched by the showroom's orbiting camera, with a panel to change the weather.
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Noise.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "engine/ui/UiBuilder.h"
#include "frontend/ActionManagerKVZ.h"
#include "frontend/CameraRotationKVZ.h"
#include "frontend/DemoShowcase.h"
#include "scenes/Scenes.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

using namespace hh;

// Position and euler are local to `parent`. With no parent the object is a scene root, so the same
// two arguments then place it in the world.
GameObject* AddMesh(const char* name, MeshPtr mesh, MaterialPtr material, Vec3 position,
                    GameObject* parent = nullptr, Vec3 euler = Vec3(0.0f)) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    o->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// Height for terrain coordinates running 0 to 400 with the yard's centre at (200, 200), not for
// world positions. BuildTerrain shifts the terrain object by -200 on both axes, so that centre
// lands on the world origin, where the rest of the scene is laid out.
float Ground(float x, float z) {
    // Gentle hills, a flat yard in the middle, mountains far away.
    const float hills = (FractalNoise(x * 0.012f, z * 0.012f, 5, 0, 7) - 0.5f) * 26.0f;
    const float cx = x - 200.0f, cz = z - 200.0f;
    const float d = std::sqrt(cx * cx + cz * cz);
    // Scales the hills from 0 within 28 of the centre to full at 68; at d = 48 they stand at half
    // height. The mountains are still 0 there, so the inner circle is exactly at height 0, which
    // the fixed heights of the yard's objects count on.
    const float yard = std::clamp((d - 28.0f) / 40.0f, 0.0f, 1.0f);
    // Starts at 130 from the centre and is full from 200 outwards; the power makes the foot of the
    // slope shallow. At d = 165 the clamp gives 0.5, the power about 0.29 and the term about 15.8,
    // before the noise factor on the return line.
    const float mountains = std::pow(std::clamp((d - 130.0f) / 70.0f, 0.0f, 1.0f), 1.8f) * 55.0f;
    return hills * yard + mountains * (0.6f + 0.8f * FractalNoise(x * 0.02f, z * 0.02f, 3, 0, 9));
}

// Hangs the model's parts on `root`, whose origin is at ground level between the wheels, with +Z
// as the front. Returns the parent of both lenses and beams, so that the caller can treat the
// headlights as one object.
GameObject* BuildTractor(GameObject* root) {
    auto paint = Material::Make("TractorPaint", Vec4(0.75f, 0.10f, 0.08f, 1.0f));
    paint->Smoothness = 0.6f;
    auto dark = Material::Make("Tyre", Vec4(0.07f, 0.07f, 0.07f, 1.0f));
    auto rim = Material::Make("Rim", Vec4(0.85f, 0.75f, 0.15f, 1.0f));
    auto glass = Material::Make("Glass", Vec4(0.5f, 0.7f, 0.85f, 0.35f));
    glass->Transparent = true;
    glass->Smoothness = 0.9f;
    AddMesh("Body", Mesh::Box({1.6f, 1.0f, 3.0f}), paint, {0.0f, 1.3f, 0.4f}, root);
    AddMesh("Hood", Mesh::Box({1.3f, 0.8f, 1.6f}), paint, {0.0f, 1.6f, 1.9f}, root);
    AddMesh("Cab", Mesh::Box({1.5f, 1.5f, 1.5f}), glass, {0.0f, 2.55f, -0.3f}, root);
    AddMesh("Roof", Mesh::Box({1.7f, 0.12f, 1.7f}), paint, {0.0f, 3.35f, -0.3f}, root);
    // The first two are the big rear wheels, the last two the small front ones, and the loop picks
    // the radius by index, so the order matters. Each centre's height equals its radius (1.0 and
    // 0.6), which puts the tyres' bottoms at the root's origin height.
    const Vec3 wheels[] = {
        {-1.05f, 1.0f, -0.7f}, {1.05f, 1.0f, -0.7f}, {-0.95f, 0.6f, 2.2f}, {0.95f, 0.6f, 2.2f}};
    for (int i = 0; i < 4; ++i) {
        const float r = i < 2 ? 1.0f : 0.6f;
        // The 90 degree roll turns the upright cylinder so that its axis runs along X, as an axle
        // does.
        GameObject* w = AddMesh("Wheel", Mesh::Cylinder(r, 0.55f, 28), dark, wheels[i], root,
                                {0.0f, 0.0f, 90.0f});
        // As a child of the wheel the rim takes over its roll and needs no pose of its own. It is
        // 0.58 wide against the tyre's 0.55, so it stands out by 0.015 on each side instead of
        // being buried in the tyre.
        AddMesh("Rim", Mesh::Cylinder(r * 0.55f, 0.58f, 20), rim, Vec3(0.0f), w);
    }
    GameObject* pipe =
        AddMesh("Exhaust", Mesh::Cylinder(0.08f, 1.2f, 12), dark, {0.45f, 2.4f, 1.8f}, root);
    GameObject* smoke = GameObject::Create("Smoke", pipe);
    // The pipe is 1.2 long about its centre, so its top is at 0.6 and the smoke starts 0.05 above
    // it.
    smoke->GetTransform().SetLocalPosition({0.0f, 0.65f, 0.0f});
    auto* exhaust = smoke->AddComponent<ParticleSystem>();
    ParticleSystem::ApplySmoke(*exhaust);
    exhaust->EndSize = 2.2f;
    exhaust->StartColor = Vec4(0.12f, 0.12f, 0.13f, 0.7f);

    GameObject* lights = GameObject::Create("Headlights", root);
    auto lens = Material::Make("Lens", Vec4(1.0f, 0.95f, 0.8f, 1.0f));
    lens->Unlit = true;
    for (float x : {-0.45f, 0.45f}) {
        // The hood's front face is at z = 1.9 + 0.8 = 2.7. A lens 0.06 thick centred on 2.72
        // reaches 2.75, so it shows in front of the paint.
        AddMesh("Lens", Mesh::Cylinder(0.14f, 0.06f, 16), lens, {x, 1.7f, 2.72f}, lights,
                {90.0f, 0.0f, 0.0f});
        GameObject* beam = GameObject::Create("Beam", lights);
        beam->GetTransform().SetLocalPosition({x, 1.7f, 2.8f});
        // Pitches the beam down: from 1.7 above the ground at 12 degrees its centre line meets
        // level ground about 8 ahead.
        beam->GetTransform().SetLocalEulerAngles({12.0f, 0.0f, 0.0f});
        auto* l = beam->AddComponent<Light>();
        l->Type = LightType::Spot;
        l->Range = 28.0f;
        l->SpotAngle = 55.0f;
        l->Intensity = 2.2f;
        l->Color = Vec3(1.0f, 0.93f, 0.78f);
    }
    return lights;
}

// One mesh of a group built from a table.
struct Part {
    // The members are filled by position in the tables below, so their order is part of how those
    // tables read. Euler comes last and has a default, which lets a part that needs no rotation
    // leave it out.
    const char* Name;
    MeshPtr Shape;
    Vec3 Position;
    Vec3 Euler{0.0f};
};

// The parts share the one material, so a later change to it shows on all of them. The list's
// elements are const, so each mesh pointer is copied out of the table, not moved.
void AddParts(GameObject* parent, const MaterialPtr& material, std::initializer_list<Part> parts) {
    for (const Part& p : parts)
        AddMesh(p.Name, p.Shape, material, p.Position, parent, p.Euler);
}

// Makes an unparented object in world space, turned about the vertical axis only. Parts hung on it
// are then laid out in its own upright frame.
GameObject* Placed(const char* name, Vec3 position, float yaw) {
    GameObject* o = GameObject::Create(name);
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetEulerAngles({0.0f, yaw, 0.0f});
    return o;
}

void BuildSkyAndSun(DemoWeather& weather, RenderSettings& settings) {
    settings.Skybox = SkyMaterial::Day();
    settings.FogStart = 90.0f;
    // The fog is complete at 420, short of the camera's starting far clip of 450, so with these
    // values distant ground fades out before it is cut off.
    settings.FogEnd = 420.0f;
    GameObject* sun = GameObject::Create("DirectionalLight");
    sun->GetTransform().SetEulerAngles({42.0f, -35.0f, 0.0f});
    auto* light = sun->AddComponent<Light>();
    light->Intensity = 1.05f;
    light->Shadows = LightShadows::Soft;
    // The weather is handed the very settings and light the scene renders with, so what it changes
    // on them shows directly.
    weather.Settings = &settings;
    weather.Sun = light;
}

// Grass base, dirt on slopes, rock on steep ground, snow on the peaks.
std::shared_ptr<TerrainData> BuildTerrain(DemoWeather& weather) {
    auto data = TerrainData::FromFunction(161, {400.0f, 400.0f}, Ground);
    TerrainLayer grass{ProceduralTextures::Grass(), 6.0f};
    TerrainLayer dirt{ProceduralTextures::Dirt(), 5.0f};
    dirt.MinSlope = 14.0f;
    dirt.Blend = 6.0f;
    TerrainLayer rock{ProceduralTextures::Rock(), 9.0f};
    rock.MinSlope = 28.0f;
    rock.Blend = 8.0f;
    TerrainLayer snow{ProceduralTextures::Snow(), 8.0f};
    // Only the mountains can reach this height: with noise between 0 and 1 the hills stay within
    // 13 of zero.
    snow.MinHeight = 42.0f;
    snow.MaxSlope = 40.0f;
    snow.Blend = 10.0f;
    // This order is repeated in GreenTextures and SnowTextures below, one entry for each layer.
    // Adding or moving a layer means changing all three lists together. In the snow set, grass
    // becomes snow and both dirt and rock become snowy rock.
    data->Layers = {grass, dirt, rock, snow};
    weather.Ground = data;
    weather.GreenTextures = {grass.Diffuse, dirt.Diffuse, rock.Diffuse, snow.Diffuse};
    weather.SnowTextures = {snow.Diffuse, ProceduralTextures::SnowRock(),
                            ProceduralTextures::SnowRock(), snow.Diffuse};
    GameObject* terrainObject = GameObject::Create("Terrain");
    // Brings the terrain's (200, 200) to the world origin. The same 200 appears in Ground and in
    // the tree placement, and the three must agree.
    terrainObject->GetTransform().SetPosition({-200.0f, 0.0f, -200.0f});
    terrainObject->AddComponent<Terrain>()->Data = data;
    return data;
}

// Handed on from BuildYard so that the chimney reuses the pad's concrete, and the barn walls and
// the trailer's cargo the same wood. Retinting either one changes every user of it.
struct YardMaterials {
    MaterialPtr Concrete, Wood;
};

// A concrete pad and the road beside it.
YardMaterials BuildYard(DemoWeather& weather) {
    auto concrete = Material::Make("Concrete", Vec4(1.0f), ProceduralTextures::Concrete());
    concrete->Tiling = Vec2(4.0f);
    // The pad is 0.2 thick about y = 0, so its top is at 0.1. That is why the tractor and trailer
    // are placed at y = 0.1, and why the barn walls, hay bales and ball have their lowest points
    // there.
    AddMesh("Yard", Mesh::Box({22.0f, 0.2f, 22.0f}), concrete, {0.0f, 0.0f, 0.0f});
    auto road = Material::Make("RoadMat", Vec4(1.0f), ProceduralTextures::Road());
    weather.RoadMat = road;
    // Keeps the plain texture beside the snowy one, so that the road can be given it back after a
    // swap.
    weather.RoadSimpleTex = road->MainTexture;
    weather.RoadSnowTex = ProceduralTextures::SnowRoad();
    road->Tiling = Vec2(1.0f, 12.0f);
    // At 0.22 thick its top is at 0.11, just 0.01 above the pad. Where the two overlap, equal
    // heights would make the surfaces flicker through each other.
    AddMesh("Road", Mesh::Box({6.0f, 0.22f, 90.0f}), road, {16.0f, 0.0f, 20.0f}, nullptr,
            {0.0f, 20.0f, 0.0f});
    auto wood =
        Material::Make("BarnWood", Vec4(0.78f, 0.30f, 0.22f, 1.0f), ProceduralTextures::Wood());
    wood->Tiling = Vec2(3.0f, 2.0f);
    return {concrete, wood};
}

// The barn with its smoking chimney; returns the smoke.
ParticleSystem* BuildBarn(const YardMaterials& yard) {
    auto roof = Material::Make("BarnRoof", Vec4(0.35f, 0.36f, 0.40f, 1.0f));
    roof->Smoothness = 0.5f;
    GameObject* barn = Placed("Barn", {-6.0f, 0.0f, -7.0f}, 15.0f);
    AddMesh("Walls", Mesh::Box({9.0f, 5.0f, 12.0f}), yard.Wood, {0.0f, 2.6f, 0.0f}, barn);
    // Each panel is tilted 38 degrees, so its half width of 2.8 spans about 2.2 sideways and 1.7
    // upwards. Centred at x = -2.2 and 2.2, the two meet at x = 0 at a height of about 7.8, which
    // forms the ridge.
    AddParts(
        barn, roof,
        {{"RoofL", Mesh::Box({5.6f, 0.25f, 12.6f}), {-2.2f, 6.1f, 0.0f}, {0.0f, 0.0f, 38.0f}},
         {"RoofR", Mesh::Box({5.6f, 0.25f, 12.6f}), {2.2f, 6.1f, 0.0f}, {0.0f, 0.0f, -38.0f}}});
    GameObject* chimney =
        AddMesh("Chimney", Mesh::Box({0.8f, 2.5f, 0.8f}), yard.Concrete, {2.5f, 7.0f, 3.0f}, barn);
    GameObject* chimneySmoke = GameObject::Create("ChimneySmoke", chimney);
    chimneySmoke->GetTransform().SetLocalPosition({0.0f, 1.4f, 0.0f});
    auto* smoke = chimneySmoke->AddComponent<ParticleSystem>();
    ParticleSystem::ApplySmoke(*smoke);
    smoke->EmissionRate = 10.0f;
    smoke->Lifetime = 5.0f;
    // Ten puffs a second living 5 seconds make about 50 alive at once, so this cap leaves room at
    // the rate set here. Raising the rate above 16 would make the cap the limit.
    smoke->MaxParticles = 80;
    smoke->EndSize = 3.5f;
    smoke->StartColor = Vec4(0.8f, 0.8f, 0.82f, 0.5f);
    smoke->EndColor = Vec4(0.9f, 0.9f, 0.92f, 0.0f);
    return smoke;
}

// Hay bales in a row and trees scattered round the yard on the ground's height.
void BuildHayAndTrees(const TerrainData& ground) {
    auto hay = Material::Make("Hay", Vec4(0.85f, 0.72f, 0.38f, 1.0f), ProceduralTextures::Sand());
    for (int i = 0; i < 4; ++i)
        AddMesh("HayBale", Mesh::Cylinder(0.75f, 1.3f, 24), hay, {-4.0f + i * 1.6f, 0.85f, 7.5f},
                nullptr, {0.0f, 0.0f, 90.0f});
    auto bark = Material::Make("Bark", Vec4(1.0f), ProceduralTextures::Bark());
    auto leaves = Material::Make("Leaves", Vec4(1.0f), ProceduralTextures::Leaves());
    leaves->Tiling = Vec2(2.0f);
    for (int i = 0; i < 26; ++i) {
        // A turn of 2.4 radians, about 137.5 degrees, between one tree and the next keeps them
        // from lining up in spokes. With no random source, the layout is the same on each build.
        const float a = i * 2.4f;
        // Distances run from 26 up to just under 56, clear of the concrete pad, whose corners are
        // about 15.6 out. For i = 5, 36.5 wraps to 6.5 and the tree stands at 32.5.
        const float r = 26.0f + std::fmod(i * 7.3f, 30.0f);
        const float x = std::sin(a) * r, z = std::cos(a) * r;
        // The terrain data is asked in its own 0 to 400 coordinates, hence the added 200. The
        // terrain object sits at y = 0, so the answer serves as a world height unchanged.
        const float y = ground.HeightAt(x + 200.0f, z + 200.0f);
        GameObject* tree = GameObject::Create("Tree");
        tree->GetTransform().SetPosition({x, y, z});
        const float s = 0.8f + std::fmod(i * 0.37f, 0.6f);
        // Scales from 0.8 to below 1.4. The tree's origin is at the foot of the trunk, so a larger
        // tree grows upwards and stays on the ground.
        tree->GetTransform().SetLocalScale(Vec3(s));
        AddMesh("Trunk", Mesh::Cylinder(0.25f, 2.0f, 10), bark, {0.0f, 1.0f, 0.0f}, tree);
        AddParts(tree, leaves,
                 {{"Crown", Mesh::Cone(1.8f, 4.5f, 14), {0.0f, 1.6f, 0.0f}},
                  {"Crown2", Mesh::Cone(1.3f, 3.2f, 14), {0.0f, 3.6f, 0.0f}}});
    }
}

// The tractor, and a loaded trailer beside it.
void BuildRig(DemoWeather& weather, const YardMaterials& yard) {
    GameObject* tractor = Placed("Tractor", {3.0f, 0.1f, 2.0f}, -30.0f);
    weather.Headlights = BuildTractor(tractor);

    auto trailerMat = Material::Make("TrailerMat", Vec4(0.20f, 0.42f, 0.70f, 1.0f));
    GameObject* trailer = Placed("Trailer", {6.0f, 0.1f, -3.2f}, -30.0f);
    AddParts(trailer, trailerMat,
             {{"Bed", Mesh::Box({2.2f, 0.3f, 4.2f}), {0.0f, 1.1f, 0.0f}},
              {"SideL", Mesh::Box({0.1f, 0.8f, 4.2f}), {-1.05f, 1.6f, 0.0f}},
              {"SideR", Mesh::Box({0.1f, 0.8f, 4.2f}), {1.05f, 1.6f, 0.0f}}});
    auto tyre = Material::Make("TrailerTyre", Vec4(0.07f, 0.07f, 0.07f, 1.0f));
    AddParts(trailer, tyre,
             {{"WheelL", Mesh::Cylinder(0.55f, 0.4f, 20), {-1.2f, 0.55f, -0.6f}, {0, 0, 90.0f}},
              {"WheelR", Mesh::Cylinder(0.55f, 0.4f, 20), {1.2f, 0.55f, -0.6f}, {0, 0, 90.0f}}});
    // Staggers three crates left, right, left at z = -1.2, 0 and 1.2. Their bottoms are at 1.7 -
    // 0.45 = 1.25, the top of the bed, and their outer faces at 0.95 stay inside the side boards
    // at 1.0.
    for (int i = 0; i < 3; ++i)
        AddMesh("Cargo", Mesh::Box({0.9f, 0.9f, 1.1f}, 1.0f), yard.Wood,
                {-0.5f + (i % 2) * 1.0f, 1.7f, -1.2f + i * 1.2f}, trailer);

    auto ball = Material::Make("Ball", Vec4(0.95f, 0.95f, 0.95f, 1.0f));
    ball->Smoothness = 0.9f;
    AddMesh("Ball", Mesh::Sphere(0.7f, 20, 28), ball, {-2.0f, 0.8f, 5.0f});
}

// The showroom's orbit camera: a slow drift, faster while dragged, zooming in when held; the rain
// rides with it.
Camera* BuildCamera(DemoWeather& weather) {
    GameObject* cameraObject = GameObject::Create("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->FieldOfView = 55.0f;
    camera->FarClip = 450.0f;
    GameObject* pivot = GameObject::Create("DemoPivot");
    pivot->GetTransform().SetPosition({1.0f, 3.0f, -1.0f});
    // Starts 26 out from the pivot on the ground plane, at an angle of 0.6 radians: about (15.7,
    // 6.5, 20.5). A circle of that radius round the pivot stays within 27.5 of the origin, over
    // the flat part of the ground. The position must be set before LookAt, which aims from it.
    cameraObject->GetTransform().SetPosition(
        {1.0f + 26.0f * std::sin(0.6f), 6.5f, -1.0f + 26.0f * std::cos(0.6f)});
    cameraObject->GetTransform().LookAt(pivot->GetTransform().Position());
    auto* orbit = cameraObject->AddComponent<CameraRotationKVZ>();
    orbit->vehicleRoot = pivot;
    orbit->cameraRotateSpeed = 10.0f;

    GameObject* rainObject = GameObject::Create("Rain", cameraObject);
    rainObject->GetTransform().SetLocalPosition({0.0f, 9.0f, 8.0f});
    auto* rain = rainObject->AddComponent<ParticleSystem>();
    ParticleSystem::ApplyRain(*rain);
    // Keeps the rain from starting by itself with the scene; the weather gets the emitter on the
    // next line.
    rain->PlayOnAwake = false;
    weather.Rain = rain;
    return camera;
}

// The panel: title, weather button, view distance slider, a smoke meter.
void BuildPanel(DemoWeather& weather, Camera& camera, ParticleSystem& smoke) {
    GameObject* canvas = ui::CreateCanvas("DemoCanvas");
    // Anchored to the canvas's top left corner. With a size of 520 by 400 about its centre, this
    // offset leaves a margin of 30 on the left and at the top.
    GameObject* panel =
        ui::CreateRect("DemoPanel", canvas, {0.0f, 1.0f}, {520.0f, 400.0f}, {290.0f, -230.0f});
    panel->AddComponent<Image>()->Color = Vec4(0.05f, 0.07f, 0.10f, 0.62f);
    Text* title = ui::CreateLabel("Title", panel, "HitchHaul", 64.0f, {0.5f, 1.0f}, {480.0f, 80.0f},
                                  {0.0f, -55.0f});
    title->Bold = true;
    title->Shadow = true;
    title->Color = Vec4(1.0f, 0.82f, 0.25f, 1.0f);
    title->Owner().AddComponent<ActionManagerKVZ>()->actionType = TweenActionType::SCALE;
    weather.Label = ui::CreateLabel("WeatherLabel", panel, "", 34.0f, {0.5f, 1.0f}, {480.0f, 50.0f},
                                    {0.0f, -125.0f});
    Button* next = ui::CreateButton("NextWeatherButton", panel, "Next weather", {0.5f, 1.0f},
                                    {300.0f, 70.0f}, {0.0f, -190.0f});
    // Holds a checked reference, so a click after the weather object is gone does nothing. The
    // number goes on counting up here without wrapping, so a step past the last weather is left to
    // Apply.
    next->OnClick.AddListener([w = Ref<DemoWeather>(&weather)] {
        if (w)
            w->Apply(w->Current + 1);
    });
    Text* farLabel = ui::CreateLabel("CameraFarText", panel, "", 28.0f, {0.5f, 1.0f},
                                     {480.0f, 40.0f}, {0.0f, -255.0f});
    Slider* farSlider = ui::CreateSlider("CameraFarSlider", panel, 60.0f, 450.0f, {0.5f, 1.0f},
                                         {420.0f, 36.0f}, {0.0f, -295.0f});
    // Used both as the slider's listener and for the first fill below. It captures references by
    // value because it outlives this function, and it checks camera and label separately so that
    // either can go without the other.
    auto setFar = [c = Ref<Camera>(&camera), l = Ref<Text>(farLabel)](float v) {
        if (c)
            c->FarClip = v;
        if (l) {
            char text[64];
            std::snprintf(text, sizeof text, "View distance %.0f", v);
            l->SetText(text);
        }
    };
    farSlider->OnValueChanged.AddListener(setFar);
    farSlider->SetValue(camera.FarClip);
    // The label is created empty, so this direct call gives it its first text without relying on
    // SetValue to raise the change event. If the event was raised, the same value is just written
    // twice.
    setFar(camera.FarClip);
    ui::CreateLabel("SmokeLabel", panel, "Chimney smoke", 26.0f, {0.0f, 0.0f}, {200.0f, 40.0f},
                    {120.0f, 45.0f});
    ui::CreateImage("SmokeMeterBack", panel, {0.0f, 0.0f}, {260.0f, 24.0f}, {365.0f, 45.0f},
                    Vec4(0.2f, 0.2f, 0.2f, 0.9f));
    // Has the same place and size as the backing image, so the dark bar shows wherever the fill
    // falls short.
    Image* meter = ui::CreateImage("SmokeMeter", panel, {0.0f, 0.0f}, {260.0f, 24.0f},
                                   {365.0f, 45.0f}, Vec4(0.55f, 0.85f, 0.95f, 1.0f));
    meter->Type = ImageType::Filled;
    auto* meterLogic = panel->AddComponent<DemoSmokeMeter>();
    meterLogic->Source = &smoke;
    meterLogic->Bar = meter;
}

// The weather component is made first because the builders fill in its fields as they go. The
// other order constraints are in the arguments: trees need the terrain data, barn and rig need the
// yard's materials, and the panel needs the camera and the chimney smoke.
void BuildDemoScene() {
    GameObject* settingsObject = GameObject::Create("RenderSettings");
    auto* settings = settingsObject->AddComponent<RenderSettings>();
    auto* weather = settingsObject->AddComponent<DemoWeather>();
    BuildSkyAndSun(*weather, *settings);
    const std::shared_ptr<TerrainData> ground = BuildTerrain(*weather);
    const YardMaterials yard = BuildYard(*weather);
    ParticleSystem* smoke = BuildBarn(yard);
    BuildHayAndTrees(*ground);
    BuildRig(*weather, yard);
    Camera* camera = BuildCamera(*weather);
    BuildPanel(*weather, *camera, *smoke);
    // Comes last, when sun, terrain, road, headlights, rain and label have all been handed over.
    // Called earlier, the first weather would be applied with some of them still unset.
    weather->Apply(0);
}

// A namespace-scope object, constructed during static initialisation, that ties the scene's name
// to its builder; the scene itself is built only when BuildDemoScene is called.
SceneRegistration registration("Demo", BuildDemoScene);

} // namespace
