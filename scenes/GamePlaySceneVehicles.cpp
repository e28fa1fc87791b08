// The six tractors and three trailers of the driving scene, built from primitives: bodies,
// wheels, cabs and lamps for the looks, rigid bodies and colliders for the physics, the tractor's
// cameras, lamps, rain and sounds, the trailers' hitches, cargo and hitch detectors.
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/SoundSynth.h"
#include "gameplay/EngineSeams.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/TrailerAttachKVZ.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "scenes/GamePlaySceneParts.h"

namespace gameplay_scene {

using namespace hh;

const std::array<TractorLook, 6>& TractorLooks() {
    // From the small yard tractor to the big six-wheeler: longer, heavier, stronger, faster.
    static const std::array<TractorLook, 6> looks = {{
        {"Tractor1", {0.80f, 0.12f, 0.08f, 1}, 4.2f, 2.1f, 1.5f, 0.80f, 0.50f, 3800, 2600, 32},
        {"Tractor2", {0.15f, 0.50f, 0.18f, 1}, 4.4f, 2.2f, 1.6f, 0.85f, 0.55f, 4200, 3000, 34},
        {"Tractor3", {0.15f, 0.30f, 0.75f, 1}, 4.5f, 2.2f, 1.6f, 0.90f, 0.60f, 4600, 3400, 36},
        {"Tractor4", {0.95f, 0.75f, 0.10f, 1}, 4.7f, 2.3f, 1.7f, 0.95f, 0.62f, 5000, 3800, 38},
        {"Tractor5", {0.90f, 0.45f, 0.08f, 1}, 4.8f, 2.3f, 1.7f, 1.00f, 0.65f, 5400, 4200, 40},
        {"Tractor6", {0.20f, 0.20f, 0.22f, 1}, 5.0f, 2.4f, 1.8f, 1.05f, 0.70f, 5800, 4600, 42},
    }};
    return looks;
}

namespace {

// Trailer sizes: bed length, width, wheel radius, tow-bar reach ahead of the axle.
struct TrailerLook {
    const char* Name;
    Vec4 Paint;
    float Length, Width, Wheel, Reach;
    float MassKg;
};
constexpr TrailerLook kTrailers[3] = {
    {"Trailer1", {0.55f, 0.35f, 0.18f, 1}, 5.0f, 2.2f, 0.45f, 3.9f, 1400},
    {"Trailer2", {0.25f, 0.45f, 0.25f, 1}, 5.4f, 2.3f, 0.50f, 4.1f, 1600},
    {"Trailer3", {0.60f, 0.60f, 0.62f, 1}, 5.6f, 2.4f, 0.55f, 4.2f, 1800},
};
constexpr float kHitchHeight = 0.8f;

// How far behind its origin a tractor's hitch sits.
float TractorHitchZ(const TractorLook& look) {
    return -(look.Length * 0.5f + 0.35f);
}

MaterialPtr Paint(const std::string& name, Vec4 color, float smooth = 0.5f) {
    auto m = Material::Make(name, color);
    m->Smoothness = smooth;
    return m;
}

GameObject* AddCamera(const std::string& name, GameObject* parent, Vec3 position, Vec3 euler) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    o->AddComponent<Camera>()->FieldOfView = 65.0f;
    o->SetActive(false);
    return o;
}

// Everything that drives the tractor. Until the vehicle module's controller is in, the seam's
// controller stands in; this is the one place that changes when it lands.
void AttachDriving(GameObject* tractor, const TractorLook& look) {
    (void)look;
    tractor->AddComponent<seam::VehicleController>();
}

GameObject* BuildTractor(int index, GameObject& chaseCamera) {
    const TractorLook& look = TractorLooks()[index];
    GameObject* t = GameObject::Create(look.Name);
    auto paint = Paint(std::string(look.Name) + "Paint", look.Paint, 0.6f);
    auto tyre = Paint("Tyre", {0.07f, 0.07f, 0.07f, 1}, 0.1f);
    auto rim = Paint("Rim", {0.85f, 0.75f, 0.2f, 1}, 0.5f);
    auto glass = Paint("Glass", {0.5f, 0.7f, 0.85f, 0.35f}, 0.9f);
    glass->Transparent = true;
    const float L = look.Length, W = look.Width, R = look.RearWheel, F = look.FrontWheel;

    // Looks: chassis, bonnet, cab, roof, exhaust, four wheels (big ones at the back).
    AddMesh("Chassis", t, Mesh::Box({W * 0.55f, 0.7f, L * 0.9f}), paint, {0, R + 0.1f, 0});
    AddMesh("Bonnet", t, Mesh::Box({W * 0.5f, 0.8f, L * 0.45f}), paint, {0, R + 0.6f, L * 0.22f});
    AddMesh("Cab", t, Mesh::Box({W * 0.75f, look.CabHeight, L * 0.32f}), glass,
            {0, R + 0.45f + look.CabHeight * 0.5f, -L * 0.22f});
    AddMesh("Roof", t, Mesh::Box({W * 0.82f, 0.1f, L * 0.36f}), paint,
            {0, R + 0.5f + look.CabHeight, -L * 0.22f});
    AddMesh("Exhaust", t, Mesh::Cylinder(0.07f, 1.2f, 8), tyre, {W * 0.2f, R + 1.4f, L * 0.3f});
    const Vec3 wheels[] = {{-W * 0.5f, R, -L * 0.25f},
                           {W * 0.5f, R, -L * 0.25f},
                           {-W * 0.45f, F, L * 0.35f},
                           {W * 0.45f, F, L * 0.35f}};
    for (int i = 0; i < 4; ++i) {
        const float r = i < 2 ? R : F;
        AddMesh("Wheel", t, Mesh::Cylinder(r, i < 2 ? 0.5f : 0.35f, 24), tyre, wheels[i],
                {0, 0, 90});
        AddMesh("Rim", t, Mesh::Cylinder(r * 0.55f, i < 2 ? 0.52f : 0.37f, 16), rim, wheels[i],
                {0, 0, 90});
    }

    // Physics: one body, a box for the chassis and one for the cab.
    auto* body = t->AddComponent<Rigidbody>();
    body->SetMass(look.MassKg);
    body->SetCenterOfMass({0, R * 0.8f, 0});
    auto* chassis = t->AddComponent<BoxCollider>();
    chassis->Size = {W * 0.9f, 1.0f, L};
    chassis->Center = {0, R + 0.2f, 0};
    AttachDriving(t, look);

    auto* gameplay = t->AddComponent<GamePlayKVZ>();
    gameplay->DriverCamera = AddCamera("DriverCamera", t, {0, R + 1.6f, -L * 0.2f}, {8, 0, 0});
    gameplay->TopCamera = AddCamera("TopCamera", t, {0, 28, -6}, {72, 0, 0});
    gameplay->ChaseCamera = chaseCamera.GetComponent<seam::ChaseCamera>();
    gameplay->BodyCameraTpsDistance = 14.0f + L;
    gameplay->BodyCameraTpsHeight = 6.0f;

    auto lamp = Paint("Lamp", {1.0f, 0.95f, 0.7f, 1}, 0.9f);
    GameObject* lights = GameObject::Create("Lights", t);
    for (float side : {-1.0f, 1.0f})
        AddMesh("Beacon", lights, Mesh::Sphere(0.12f, 6, 8),
                Paint("Beacon", {1.0f, 0.55f, 0.0f, 1}),
                {side * W * 0.35f, R + 0.55f + look.CabHeight, -L * 0.22f});
    lights->SetActive(false);
    gameplay->Lights = lights;
    GameObject* headlights = GameObject::Create("Headlights", t);
    for (float side : {-1.0f, 1.0f})
        AddMesh("Headlight", headlights, Mesh::Sphere(0.15f, 6, 8), lamp,
                {side * W * 0.2f, R + 0.7f, L * 0.46f});
    headlights->SetActive(false);
    gameplay->Headlights = headlights;

    GameObject* rain = GameObject::Create("Rain", t);
    rain->GetTransform().SetLocalPosition({0, 12, 6});
    auto* drops = rain->AddComponent<ParticleSystem>();
    drops->EmissionRate = 400.0f;
    drops->MaxParticles = 1500;
    drops->Lifetime = 1.2f;
    drops->StartSize = 0.04f;
    drops->EndSize = 0.04f;
    drops->RenderMode = ParticleRenderMode::Stretched;
    drops->Lit = false;
    rain->SetActive(false);
    gameplay->Rain = rain;

    // The engine's sounds; the game routes them into its effects group and keeps them silent
    // until the engine starts.
    GameObject* sounds = GameObject::Create("All Audio Sources", t);
    GameObject* engine = GameObject::Create("EngineSound", sounds);
    auto* loop = engine->AddComponent<AudioSource>();
    loop->Clip = StandardClips().EngineLoop;
    loop->Loop = true;

    // City traffic steers round the tractor.
    auto* obstacle = t->AddComponent<NavMeshObstacle>();
    obstacle->Size = {W, 2.5f, L};
    obstacle->Center = {0, 1.25f, 0};

    t->SetActive(false);
    return t;
}

struct BuiltTrailer {
    GameObject* Root;
    std::vector<Ref<GameObject>> Cargo;
};

BuiltTrailer BuildTrailer(int index, GameObject& chaseCamera) {
    const TrailerLook& look = kTrailers[index];
    GameObject* t = GameObject::Create(look.Name);
    auto paint = Paint(std::string(look.Name) + "Paint", look.Paint, 0.3f);
    auto tyre = Paint("Tyre", {0.07f, 0.07f, 0.07f, 1}, 0.1f);
    auto steel = Paint("Steel", {0.35f, 0.35f, 0.38f, 1}, 0.6f);
    const float L = look.Length, W = look.Width, R = look.Wheel;
    const float bedY = R + 0.45f;

    AddMesh("Bed", t, Mesh::Box({W, 0.2f, L}), paint, {0, bedY, 0.3f});
    for (float side : {-1.0f, 1.0f})
        AddMesh("Side", t, Mesh::Box({0.08f, 0.5f, L}), paint,
                {side * W * 0.5f, bedY + 0.35f, 0.3f});
    AddMesh("Front", t, Mesh::Box({W, 0.8f, 0.08f}), paint, {0, bedY + 0.5f, 0.3f + L * 0.5f});
    const float barStart = 0.3f + L * 0.5f, barEnd = look.Reach;
    AddMesh("TowBar", t, Mesh::Box({0.12f, 0.12f, barEnd - barStart}), steel,
            {0, kHitchHeight, (barStart + barEnd) * 0.5f});
    for (float side : {-1.0f, 1.0f})
        AddMesh("Wheel", t, Mesh::Cylinder(R, 0.4f, 20), tyre, {side * (W * 0.5f + 0.2f), R, 0},
                {0, 0, 90});

    auto* body = t->AddComponent<Rigidbody>();
    body->SetMass(look.MassKg);
    // Parked: held in place until coupled.
    body->SetConstraints(RigidbodyConstraints::FreezeAll);
    auto* bed = t->AddComponent<BoxCollider>();
    bed->Size = {W, 0.7f, L};
    bed->Center = {0, bedY + 0.1f, 0.3f};

    GameObject* wheels = GameObject::Create("WheelColliders", t);
    for (float side : {-1.0f, 1.0f}) {
        GameObject* w = GameObject::Create("WheelCollider", wheels);
        w->GetTransform().SetLocalPosition({side * (W * 0.5f + 0.2f), R, 0});
        w->AddComponent<SphereCollider>()->Radius = R;
    }
    wheels->SetActive(false);

    auto* joint = t->AddComponent<ConfigurableJoint>();
    joint->Anchor = {0, kHitchHeight, look.Reach};
    joint->AngularXMotion = JointMotion::Limited;
    joint->LowAngularXLimit = -20.0f;
    joint->HighAngularXLimit = 20.0f;
    joint->AngularYMotion = JointMotion::Limited;
    joint->AngularYLimit = 80.0f;
    joint->AngularZMotion = JointMotion::Limited;
    joint->AngularZLimit = 15.0f;
    auto* controller = t->AddComponent<seam::TrailerController>();
    controller->SetEnabled(false);

    GameObject* pick = GameObject::Create("PickPoint", t);
    pick->GetTransform().SetLocalPosition({0, 3.0f, look.Reach});
    AddMesh("Marker", pick, Mesh::Cone(0.4f, 0.8f, 12), Paint("PickMarker", {0.1f, 0.9f, 0.2f, 1}),
            Vec3(0.0f), {180, 0, 0});

    GameObject* hitch = GameObject::Create("HitchPoint", t);
    hitch->Tag = "Trailer";
    hitch->GetTransform().SetLocalPosition({0, kHitchHeight, look.Reach});
    hitch->AddComponent<BoxCollider>()->Size = {0.5f, 0.5f, 0.3f};
    auto* attach = hitch->AddComponent<TrailerAttachPointKVZ>();
    attach->WheelColliders = wheels;
    attach->RootRigidbody = body;
    attach->AttachingJoint = joint;
    attach->TrailerController = controller;
    attach->ChaseCamera = chaseCamera.GetComponent<seam::ChaseCamera>();
    attach->PickPoint = pick;
    attach->TpsDistance = 16.0f + L;
    attach->TpsHeight = 6.5f;

    // Cargo loads: their own bodies (so a fail surface can tell the cargo touched it), held on
    // the bed by a locked joint.
    BuiltTrailer built{t, {}};
    const Vec4 colours[] = {{0.9f, 0.8f, 0.3f, 1}, {0.6f, 0.4f, 0.2f, 1}, {0.3f, 0.6f, 0.9f, 1}};
    const char* names[] = {"HayBales", "Logs", "Barrels"};
    for (int c = 0; c < 3; ++c) {
        GameObject* cargo = GameObject::Create(names[c], t);
        cargo->Tag = "Cargo";
        cargo->GetTransform().SetLocalPosition({0, bedY + 0.7f, 0.3f});
        const Vec3 size{W * 0.85f, 1.0f, L * 0.85f};
        AddMesh("Load", cargo, c == 1 ? Mesh::Box(size) : Mesh::Box(size, 1.0f),
                Paint(names[c], colours[c], 0.2f), Vec3(0.0f));
        auto* cargoBody = cargo->AddComponent<Rigidbody>();
        cargoBody->SetMass(400.0f);
        cargo->AddComponent<BoxCollider>()->Size = size;
        auto* hold = cargo->AddComponent<ConfigurableJoint>();
        hold->ConnectedBody = body;
        hold->AngularXMotion = hold->AngularYMotion = hold->AngularZMotion = JointMotion::Locked;
        cargo->SetActive(false);
        built.Cargo.push_back(cargo);
    }
    t->SetActive(false);
    return built;
}

} // namespace

void BuildVehicles(LevelHandlerKVZ& handler, GameObject& chaseCamera, int selectedTractor) {
    for (int i = 0; i < 6; ++i)
        handler.Tractors.push_back(BuildTractor(i, chaseCamera));
    std::vector<Ref<GameObject>>* cargoLists[] = {&handler.Trailer1Cargo, &handler.Trailer2Cargo,
                                                  &handler.Trailer3Cargo};
    std::vector<Ref<GameObject>>* attachLists[] = {&handler.Trailer1AttachPoints,
                                                   &handler.Trailer2AttachPoints,
                                                   &handler.Trailer3AttachPoints};
    for (int k = 0; k < 3; ++k) {
        BuiltTrailer trailer = BuildTrailer(k, chaseCamera);
        handler.Trailers.push_back(trailer.Root);
        *cargoLists[k] = trailer.Cargo;
        // One hitch detector on every tractor for this trailer, just behind its tow point.
        for (int i = 0; i < 6; ++i) {
            GameObject* tractor = handler.Tractors[i].Get();
            GameObject* detector = GameObject::Create(
                std::string("Trailer") + std::to_string(k + 1) + "AttachPoint", tractor);
            detector->GetTransform().SetLocalPosition(
                {0, kHitchHeight, TractorHitchZ(TractorLooks()[i]) - 0.05f});
            detector->AddComponent<TrailerAttachKVZ>()->RayCastDistance = 0.3f;
            detector->SetActive(false);
            attachLists[k]->push_back(detector);
        }
        // The tow point of the tractor being driven, where the settled joint holds the trailer.
        const TractorLook& driven = TractorLooks()[Clamp(selectedTractor, 0, 5)];
        if (auto* attach = trailer.Root->GetComponentInChildren<TrailerAttachPointKVZ>(true))
            attach->TractorConnectedAnchor = {0, kHitchHeight, TractorHitchZ(driven)};
    }
}

} // namespace gameplay_scene
