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
#include "engine/vehicle/ChaseCamera.h"
#include "engine/vehicle/TrailerController.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleRigs.h"
#include "gameplay/DriverInput.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/HitchGuide.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/MarkerScaleKVZ.h"
#include "gameplay/TractorHandling.h"
#include "gameplay/TrailerAttachKVZ.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "gameplay/VehicleExhaustKVZ.h"
#include "scenes/GamePlaySceneParts.h"
#include "scenes/VehicleModels.h"
#include "state/DataProviderKVZ.h"

namespace gameplay_scene {

using namespace hh;

const std::array<TractorLook, 6>& TractorLooks() {
    // From the small yard tractor to the big six-wheeler: longer and heavier.
    static const std::array<TractorLook, 6> looks = {{
        {"Tractor1", {0.80f, 0.12f, 0.08f, 1}, 4.2f, 2.1f, 1.5f, 0.80f, 0.50f, 3800},
        {"Tractor2", {0.15f, 0.50f, 0.18f, 1}, 4.4f, 2.2f, 1.6f, 0.85f, 0.55f, 4200},
        {"Tractor3", {0.15f, 0.30f, 0.75f, 1}, 4.5f, 2.2f, 1.6f, 0.90f, 0.60f, 4600},
        {"Tractor4", {0.95f, 0.75f, 0.10f, 1}, 4.7f, 2.3f, 1.7f, 0.95f, 0.62f, 5000},
        {"Tractor5", {0.90f, 0.45f, 0.08f, 1}, 4.8f, 2.3f, 1.7f, 1.00f, 0.65f, 5400},
        {"Tractor6", {0.20f, 0.20f, 0.22f, 1}, 5.0f, 2.4f, 1.8f, 1.05f, 0.70f, 5800},
    }};
    return looks;
}

void TuneTractor(int index, VehicleController& vehicle, Rigidbody& body) {
    const auto tractors = DataProviderKVZ::GetTractorsList();
    if (index < 0 || index >= tractors.Count() || index >= static_cast<int>(TractorLooks().size()))
        return;
    ApplyHandling(HandlingFor(*tractors[index], TractorLooks()[static_cast<size_t>(index)].MassKg),
                  vehicle, body);
}

namespace {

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

GameObject* BuildTractor(int index, GameObject& chaseCamera) {
    const TractorLook& look = TractorLooks()[index];
    TractorRig rig = hh::BuildTractor(look.Name, Vec3(0.0f));
    GameObject* t = rig.Root;
    // Looks over the rig's colliders, shared with the showroom's stand.
    vehicle_models::BuildTractorLooks(index, t);
    const float cab = look.CabHeight;

    auto* vehicle = t->GetComponent<VehicleController>();
    auto* body = t->GetComponent<Rigidbody>();
    if (vehicle && body)
        TuneTractor(index, *vehicle, *body);
    t->AddComponent<DriverInput>();

    // Smoke from the top of the exhaust pipe of the looks, thicker under throttle.
    GameObject* smoke = GameObject::Create("ExhaustSmoke", t);
    smoke->GetTransform().SetLocalPosition(
        {0.35f, 1.3f + vehicle_models::ExhaustHeight(index) * 0.5f + 0.05f, 1.3f});
    auto* puffs = smoke->AddComponent<ParticleSystem>();
    ParticleSystem::ApplySmoke(*puffs);
    auto* exhaust = t->AddComponent<VehicleExhaustKVZ>();
    exhaust->SmokeParticle = {puffs};
    exhaust->MinimumParticles = 12;
    exhaust->MaximumParticles = 48;

    auto* gameplay = t->AddComponent<GamePlayKVZ>();
    // In the driver's seat, left of the centre line and over the hood, so that the exhaust pipe
    // on the right of the hood stays at the side of the view and the road ahead shows.
    gameplay->DriverCamera = AddCamera("DriverCamera", t, {-0.3f, 1.7f, -0.4f}, {10, 0, 0});
    gameplay->TopCamera = AddCamera("TopCamera", t, {0, 28, -6}, {72, 0, 0});
    gameplay->ChaseCamera = chaseCamera.GetComponent<ChaseCamera>();
    gameplay->BodyCameraTpsDistance = 16.0f;
    gameplay->BodyCameraTpsHeight = 6.0f;

    auto lamp = Paint("Lamp", {1.0f, 0.95f, 0.7f, 1}, 0.9f);
    GameObject* lights = GameObject::Create("Lights", t);
    for (float side : {-1.0f, 1.0f})
        AddMesh("Beacon", lights, Mesh::Sphere(0.12f, 6, 8),
                Paint("Beacon", {1.0f, 0.55f, 0.0f, 1}), {side * 0.55f, 0.65f + cab, -0.6f});
    lights->SetActive(false);
    gameplay->Lights = lights;
    GameObject* headlights = GameObject::Create("Headlights", t);
    for (float side : {-1.0f, 1.0f})
        AddMesh("Headlight", headlights, Mesh::Sphere(0.15f, 6, 8), lamp,
                {side * 0.35f, 0.8f, 1.78f});
    // The beam itself: one spot light for the pair lights the road ahead at night, dipped so
    // that it falls on the ground a few metres on.
    GameObject* beam = GameObject::Create("Beam", headlights);
    beam->GetTransform().SetLocalPosition({0.0f, 1.0f, 2.0f});
    beam->GetTransform().SetLocalEulerAngles({12.0f, 0.0f, 0.0f});
    auto* spot = beam->AddComponent<Light>();
    spot->Type = LightType::Spot;
    spot->Color = {1.0f, 0.95f, 0.8f};
    spot->Intensity = 2.5f;
    spot->Range = 35.0f;
    spot->SpotAngle = 60.0f;
    spot->Shadows = LightShadows::None;
    headlights->SetActive(false);
    gameplay->Headlights = headlights;

    GameObject* rain = GameObject::Create("Rain", t);
    rain->GetTransform().SetLocalPosition({0, 12, 6});
    auto* drops = rain->AddComponent<ParticleSystem>();
    ParticleSystem::ApplyRain(*drops);
    // Drops end about where they reach the ground, so the whole budget falls where it is seen.
    drops->Lifetime = 0.65f;
    drops->LifetimeRandom = 0.05f;
    drops->EmissionRate = 2200.0f;
    rain->SetActive(false);
    gameplay->Rain = rain;

    // City traffic steers round the tractor.
    auto* obstacle = t->AddComponent<NavMeshObstacle>();
    obstacle->Size = {2.2f, 2.5f, 4.2f};
    obstacle->Center = {0, 0.3f, 0};

    t->SetActive(false);
    return t;
}

struct BuiltTrailer {
    GameObject* Root;
    std::vector<Ref<GameObject>> Cargo;
};

BuiltTrailer BuildTrailer(int index, GameObject& chaseCamera) {
    const vehicle_models::TrailerLook& look = vehicle_models::TrailerLooks()[index];
    TrailerRig rig = hh::BuildTrailer(look.Name, Vec3(0.0f));
    GameObject* t = rig.Root;
    vehicle_models::BuildTrailerLooks(index, t);
    if (auto* body = t->GetComponent<Rigidbody>())
        body->SetMass(look.MassKg);

    // A generous eye, so the probe finds it with the tractor pitched or rolled by the ground.
    if (auto* eye = rig.HitchPoint->GetComponent<BoxCollider>())
        eye->Size = {0.8f, 0.7f, 0.2f};

    GameObject* pick = GameObject::Create("PickPoint", t);
    pick->GetTransform().SetLocalPosition({0, 2.5f, TrailerRig::kHitchZ});
    GameObject* marker =
        AddMesh("Marker", pick, Mesh::Cone(0.4f, 0.8f, 12),
                Paint("PickMarker", {0.1f, 0.9f, 0.2f, 1}), Vec3(0.0f), {180, 0, 0});
    marker->AddComponent<MarkerScaleKVZ>();

    auto* attach = rig.HitchPoint->AddComponent<TrailerAttachPointKVZ>();
    attach->WheelColliders = rig.WheelColliders;
    attach->RootRigidbody = t->GetComponent<Rigidbody>();
    attach->AttachingJoint = t->GetComponent<ConfigurableJoint>();
    attach->TrailerController = t->GetComponent<TrailerController>();
    attach->ChaseCamera = chaseCamera.GetComponent<ChaseCamera>();
    attach->PickPoint = pick;
    attach->TpsDistance = 14.0f;
    attach->TpsHeight = 5.5f;
    attach->TractorConnectedAnchor = {0, TractorRig::kHitchY, TractorRig::kHitchZ};

    // Cargo loads: their own bodies (so a fail surface can tell the cargo touched it), held on
    // the bed by a locked joint.
    BuiltTrailer built{t, {}};
    const Vec4 colours[] = {{0.9f, 0.8f, 0.3f, 1}, {0.6f, 0.4f, 0.2f, 1}, {0.3f, 0.6f, 0.9f, 1}};
    const char* names[] = {"HayBales", "Logs", "Barrels"};
    for (int c = 0; c < 3; ++c) {
        GameObject* cargo = GameObject::Create(names[c], t);
        cargo->Tag = "Cargo";
        cargo->GetTransform().SetLocalPosition({0, 0.6f, -0.1f});
        const Vec3 size{1.7f, 0.8f, 3.0f};
        AddMesh("Load", cargo, Mesh::Box(size, 1.0f), Paint(names[c], colours[c], 0.2f),
                Vec3(0.0f));
        auto* cargoBody = cargo->AddComponent<Rigidbody>();
        cargoBody->SetMass(300.0f);
        cargo->AddComponent<BoxCollider>()->Size = size;
        auto* hold = cargo->AddComponent<ConfigurableJoint>();
        hold->ConnectedBody = t->GetComponent<Rigidbody>();
        hold->AngularXMotion = hold->AngularYMotion = hold->AngularZMotion = JointMotion::Locked;
        cargo->SetActive(false);
        built.Cargo.push_back(cargo);
    }
    t->SetActive(false);
    return built;
}

} // namespace

void BuildVehicles(LevelHandlerKVZ& handler, GameObject& chaseCamera) {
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
                {0, TractorRig::kHitchY, TractorRig::kHitchZ - 0.05f});
            detector->AddComponent<TrailerAttachKVZ>()->RayCastDistance = 0.3f;
            detector->SetActive(false);
            attachLists[k]->push_back(detector);
        }
    }

    // The reversing aid, shared by whichever tractor and trailer are in play.
    GameObject* guideObject = GameObject::Create("HitchGuide");
    auto* guide = guideObject->AddComponent<HitchGuide>();
    guide->TowPoint = {0, TractorRig::kHitchY, TractorRig::kHitchZ};
    guide->AlignedWithin = 0.4f; // the trailer's eye is 0.8 m wide
    auto paint = Material::Make("HitchGuidePaint", guide->OffColor);
    paint->Unlit = true; // reads at night and in the rain
    guide->Paint = paint;
    GameObject* strip = AddMesh("Strip", guideObject, Mesh::Box({1, 1, 1}), paint, Vec3(0.0f));
    strip->SetActive(false);
    guide->Strip = strip;
}

} // namespace gameplay_scene
