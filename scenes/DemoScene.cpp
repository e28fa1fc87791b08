// "Demo": a small showcase of the renderer for people and screenshots: rolling terrain with
// grass, rock and snow layers, a farm yard with a tractor-like model, trees, a smoking chimney,
// sky and fog, watched by a slowly orbiting camera.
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
#include "scenes/Scenes.h"

#include <cmath>

namespace {

using namespace hh;

// Circles a point, looking at it; dragging with the primary pointer turns it faster.
class DemoOrbitCamera : public Component {
public:
    Vec3 Target{0.0f};
    float Radius = 24.0f;
    float Height = 9.0f;
    float DegreesPerSecond = 6.0f;
    float Angle = 35.0f;

    void LateUpdate() override {
        float speed = DegreesPerSecond;
        if (Input::GetMouseButton(0))
            speed += Input::GetAxis("Mouse X") * 60.0f /
                     static_cast<float>(std::max(Time::DeltaTime(), 1e-3));
        Angle += speed * static_cast<float>(Time::DeltaTime());
        const float a = glm::radians(Angle);
        GetTransform().SetPosition(Target +
                                   Vec3(std::sin(a) * Radius, Height, std::cos(a) * Radius));
        GetTransform().LookAt(Target + Vec3(0.0f, 1.5f, 0.0f));
    }
};

GameObject* AddMesh(const char* name, MeshPtr mesh, MaterialPtr material, Vec3 position,
                    GameObject* parent = nullptr, Vec3 euler = Vec3(0.0f)) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    o->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

float Ground(float x, float z) {
    // Gentle hills, a flat yard in the middle, mountains far away.
    const float hills = (FractalNoise(x * 0.012f, z * 0.012f, 5, 0, 7) - 0.5f) * 26.0f;
    const float cx = x - 200.0f, cz = z - 200.0f;
    const float d = std::sqrt(cx * cx + cz * cz);
    const float yard = std::clamp((d - 28.0f) / 40.0f, 0.0f, 1.0f);
    const float mountains = std::pow(std::clamp((d - 110.0f) / 90.0f, 0.0f, 1.0f), 1.6f) * 70.0f;
    return hills * yard + mountains * (0.6f + 0.8f * FractalNoise(x * 0.02f, z * 0.02f, 3, 0, 9));
}

void BuildTractor(GameObject* root) {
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
    const Vec3 wheels[] = {
        {-1.05f, 1.0f, -0.7f}, {1.05f, 1.0f, -0.7f}, {-0.95f, 0.6f, 2.2f}, {0.95f, 0.6f, 2.2f}};
    for (int i = 0; i < 4; ++i) {
        const float r = i < 2 ? 1.0f : 0.6f;
        GameObject* w = AddMesh("Wheel", Mesh::Cylinder(r, 0.55f, 28), dark, wheels[i], root,
                                {0.0f, 0.0f, 90.0f});
        AddMesh("Rim", Mesh::Cylinder(r * 0.55f, 0.58f, 20), rim, Vec3(0.0f), w);
    }
    GameObject* pipe =
        AddMesh("Exhaust", Mesh::Cylinder(0.08f, 1.2f, 12), dark, {0.45f, 2.4f, 1.8f}, root);
    GameObject* smoke = GameObject::Create("Smoke", pipe);
    smoke->GetTransform().SetLocalPosition({0.0f, 0.65f, 0.0f});
    ParticleSystem::ApplySmoke(*smoke->AddComponent<ParticleSystem>());
}

void BuildDemoScene() {
    GameObject* settingsObject = GameObject::Create("RenderSettings");
    auto* settings = settingsObject->AddComponent<RenderSettings>();
    settings->Skybox = SkyMaterial::Day();
    settings->FogStart = 90.0f;
    settings->FogEnd = 420.0f;

    GameObject* sun = GameObject::Create("DirectionalLight");
    sun->GetTransform().SetEulerAngles({42.0f, -35.0f, 0.0f});
    auto* light = sun->AddComponent<Light>();
    light->Intensity = 1.05f;
    light->Shadows = LightShadows::Soft;

    // Terrain: grass base, dirt on slopes, rock on steep ground, snow on the peaks.
    auto data = TerrainData::FromFunction(161, {400.0f, 400.0f}, Ground);
    TerrainLayer grass{ProceduralTextures::Grass(), 6.0f};
    TerrainLayer dirt{ProceduralTextures::Dirt(), 5.0f};
    dirt.MinSlope = 14.0f;
    dirt.Blend = 6.0f;
    TerrainLayer rock{ProceduralTextures::Rock(), 9.0f};
    rock.MinSlope = 28.0f;
    rock.Blend = 8.0f;
    TerrainLayer snow{ProceduralTextures::Snow(), 8.0f};
    snow.MinHeight = 42.0f;
    snow.MaxSlope = 40.0f;
    snow.Blend = 10.0f;
    data->Layers = {grass, dirt, rock, snow};
    GameObject* terrainObject = GameObject::Create("Terrain");
    terrainObject->GetTransform().SetPosition({-200.0f, 0.0f, -200.0f});
    terrainObject->AddComponent<Terrain>()->Data = data;

    // The yard: a concrete pad, a road, a barn, hay bales, a fence, trees.
    auto concrete = Material::Make("Concrete", Vec4(1.0f), ProceduralTextures::Concrete());
    concrete->Tiling = Vec2(4.0f);
    AddMesh("Yard", Mesh::Box({22.0f, 0.2f, 22.0f}), concrete, {0.0f, 0.0f, 0.0f});
    auto road = Material::Make("RoadMat", Vec4(1.0f), ProceduralTextures::Road());
    road->Tiling = Vec2(1.0f, 12.0f);
    AddMesh("Road", Mesh::Box({6.0f, 0.22f, 90.0f}), road, {16.0f, 0.0f, 20.0f}, nullptr,
            {0.0f, 20.0f, 0.0f});

    auto wood =
        Material::Make("BarnWood", Vec4(0.78f, 0.30f, 0.22f, 1.0f), ProceduralTextures::Wood());
    wood->Tiling = Vec2(3.0f, 2.0f);
    auto roof = Material::Make("BarnRoof", Vec4(0.35f, 0.36f, 0.40f, 1.0f));
    roof->Smoothness = 0.5f;
    GameObject* barn = GameObject::Create("Barn");
    barn->GetTransform().SetPosition({-6.0f, 0.0f, -7.0f});
    barn->GetTransform().SetEulerAngles({0.0f, 15.0f, 0.0f});
    AddMesh("Walls", Mesh::Box({9.0f, 5.0f, 12.0f}), wood, {0.0f, 2.6f, 0.0f}, barn);
    AddMesh("RoofL", Mesh::Box({5.6f, 0.25f, 12.6f}), roof, {-2.2f, 6.1f, 0.0f}, barn,
            {0.0f, 0.0f, 38.0f});
    AddMesh("RoofR", Mesh::Box({5.6f, 0.25f, 12.6f}), roof, {2.2f, 6.1f, 0.0f}, barn,
            {0.0f, 0.0f, -38.0f});
    GameObject* chimney =
        AddMesh("Chimney", Mesh::Box({0.8f, 2.5f, 0.8f}), concrete, {2.5f, 7.0f, 3.0f}, barn);
    GameObject* chimneySmoke = GameObject::Create("ChimneySmoke", chimney);
    chimneySmoke->GetTransform().SetLocalPosition({0.0f, 1.4f, 0.0f});
    auto* cs = chimneySmoke->AddComponent<ParticleSystem>();
    ParticleSystem::ApplySmoke(*cs);
    cs->EmissionRate = 10.0f;
    cs->Lifetime = 5.0f;
    cs->MaxParticles = 80;
    cs->EndSize = 3.5f;
    cs->StartColor = Vec4(0.8f, 0.8f, 0.82f, 0.5f);
    cs->EndColor = Vec4(0.9f, 0.9f, 0.92f, 0.0f);

    auto hay = Material::Make("Hay", Vec4(0.85f, 0.72f, 0.38f, 1.0f), ProceduralTextures::Sand());
    for (int i = 0; i < 4; ++i)
        AddMesh("HayBale", Mesh::Cylinder(0.75f, 1.3f, 24), hay, {4.0f + i * 1.6f, 0.85f, -8.0f},
                nullptr, {0.0f, 0.0f, 90.0f});

    auto bark = Material::Make("Bark", Vec4(1.0f), ProceduralTextures::Bark());
    auto leaves = Material::Make("Leaves", Vec4(1.0f), ProceduralTextures::Leaves());
    leaves->Tiling = Vec2(2.0f);
    for (int i = 0; i < 26; ++i) {
        const float a = i * 2.4f;
        const float r = 26.0f + std::fmod(i * 7.3f, 30.0f);
        const float x = std::sin(a) * r, z = std::cos(a) * r;
        const float y = data->HeightAt(x + 200.0f, z + 200.0f);
        GameObject* tree = GameObject::Create("Tree");
        tree->GetTransform().SetPosition({x, y, z});
        const float s = 0.8f + std::fmod(i * 0.37f, 0.6f);
        tree->GetTransform().SetLocalScale(Vec3(s));
        AddMesh("Trunk", Mesh::Cylinder(0.25f, 2.0f, 10), bark, {0.0f, 1.0f, 0.0f}, tree);
        AddMesh("Crown", Mesh::Cone(1.8f, 4.5f, 14), leaves, {0.0f, 1.6f, 0.0f}, tree);
        AddMesh("Crown2", Mesh::Cone(1.3f, 3.2f, 14), leaves, {0.0f, 3.6f, 0.0f}, tree);
    }

    GameObject* tractor = GameObject::Create("Tractor");
    tractor->GetTransform().SetPosition({3.0f, 0.1f, 2.0f});
    tractor->GetTransform().SetEulerAngles({0.0f, -30.0f, 0.0f});
    BuildTractor(tractor);

    auto trailerMat = Material::Make("TrailerMat", Vec4(0.20f, 0.42f, 0.70f, 1.0f));
    GameObject* trailer = GameObject::Create("Trailer");
    trailer->GetTransform().SetPosition({6.0f, 0.1f, -3.2f});
    trailer->GetTransform().SetEulerAngles({0.0f, -30.0f, 0.0f});
    AddMesh("Bed", Mesh::Box({2.2f, 0.3f, 4.2f}), trailerMat, {0.0f, 1.1f, 0.0f}, trailer);
    AddMesh("SideL", Mesh::Box({0.1f, 0.8f, 4.2f}), trailerMat, {-1.05f, 1.6f, 0.0f}, trailer);
    AddMesh("SideR", Mesh::Box({0.1f, 0.8f, 4.2f}), trailerMat, {1.05f, 1.6f, 0.0f}, trailer);
    auto tyre = Material::Make("TrailerTyre", Vec4(0.07f, 0.07f, 0.07f, 1.0f));
    AddMesh("WheelL", Mesh::Cylinder(0.55f, 0.4f, 20), tyre, {-1.2f, 0.55f, -0.6f}, trailer,
            {0.0f, 0.0f, 90.0f});
    AddMesh("WheelR", Mesh::Cylinder(0.55f, 0.4f, 20), tyre, {1.2f, 0.55f, -0.6f}, trailer,
            {0.0f, 0.0f, 90.0f});
    for (int i = 0; i < 3; ++i)
        AddMesh("Cargo", Mesh::Box({0.9f, 0.9f, 1.1f}, 1.0f), wood,
                {-0.5f + (i % 2) * 1.0f, 1.7f, -1.2f + i * 1.2f}, trailer);

    auto ball = Material::Make("Ball", Vec4(0.95f, 0.95f, 0.95f, 1.0f));
    ball->Smoothness = 0.9f;
    AddMesh("Ball", Mesh::Sphere(0.7f, 20, 28), ball, {-2.0f, 0.8f, 5.0f});

    GameObject* cameraObject = GameObject::Create("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->FieldOfView = 55.0f;
    camera->FarClip = 450.0f;
    auto* orbit = cameraObject->AddComponent<DemoOrbitCamera>();
    orbit->Target = Vec3(1.0f, 0.0f, -1.0f);
}

SceneRegistration registration("Demo", BuildDemoScene);

} // namespace
