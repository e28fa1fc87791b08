// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "engine/vehicle/WheelCollider.h"
#include "gameplay/CargoHoldKVZ.h"
#include "gameplay/DriverInput.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/GhostRecorder.h"
#include "gameplay/HitchGuide.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/MarkerScaleKVZ.h"
#include "gameplay/TractorHandling.h"
#include "gameplay/TrailerAttachKVZ.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "gameplay/TrailerPathGuide.h"
#include "gameplay/VehicleExhaustKVZ.h"
#include "scenes/GamePlaySceneParts.h"
#include "scenes/GhostLooks.h"
#include "scenes/VehicleModels.h"
#include "scenes/art/MeshKit.h"
#include "scenes/art/TractorArt.h"
#include "scenes/art/TrailerArt.h"
#include "state/GameTags.h"
#include "state/MachineTable.h"

namespace gameplay_scene {

using namespace hh;

namespace {
const char* const kWheelNames[] = {"WheelRearLeft", "WheelRearRight", "WheelFrontLeft",
                                   "WheelFrontRight"};
} // namespace

void FitWheels(int index, GameObject& tractor) {
    const TractorFacts* facts = TractorAt(index);
    if (!facts)
        return;
    const TractorLook& design = facts->Look;
    for (int w = 0; w < 4; ++w) {
        Transform* found = tractor.GetTransform().Find(kWheelNames[w]);
        WheelCollider* wheel = found ? found->Owner().GetComponent<WheelCollider>() : nullptr;
        if (!wheel)
            continue;
        const bool rear = w < 2;
        const float side = w % 2 == 0 ? -1.0f : 1.0f;
        wheel->Radius = rear ? design.RearRadius : design.FrontRadius;
        found->SetLocalPosition(rear ? art::RearWheelCentre(design, side)
                                     : art::FrontWheelCentre(design, side));
    }
}

void TuneTractor(int index, VehicleController& vehicle, Rigidbody& body) {
    const TractorFacts* facts = TractorAt(index);
    if (!facts)
        return;
    // Geared on the wheels it stands on: the rear tyres of the big tractors are taller.
    float radius = 0.0f;
    int driven = 0;
    for (Transform* child : body.GetTransform().Children()) {
        if (auto* wheel = child->Owner().GetComponent<WheelCollider>(); wheel && wheel->Motor) {
            radius += wheel->Radius;
            ++driven;
        }
    }
    const float mass = facts->MassKg;
    ApplyHandling(driven ? HandlingFor(facts->Handling, mass, radius / static_cast<float>(driven))
                         : HandlingFor(facts->Handling, mass),
                  vehicle, body);
}

namespace {

GameObject* AddCamera(const std::string& name, GameObject* parent, Vec3 position, Vec3 euler) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    o->AddComponent<Camera>()->FieldOfView = 65.0f;
    o->SetActive(false);
    return o;
}

GameObject* BuildTractor(int index, GameObject& chaseCamera) {
    TractorRig rig = hh::BuildTractor(kTractorTable[static_cast<size_t>(index)].Name, Vec3(0.0f));
    GameObject* t = rig.Root;
    // Looks over the rig's colliders, shared with the showroom's stand; the rig's wheels take the
    // design's sizes (standing on the same ground) and carry its tyres round and into the turns.
    const art::TractorArt looks = art::BuildTractorArt(index, t);
    FitWheels(index, *t);
    for (int w = 0; w < 4; ++w) {
        Transform* found = t->GetTransform().Find(kWheelNames[w]);
        if (WheelCollider* wheel = found ? found->Owner().GetComponent<WheelCollider>() : nullptr)
            wheel->Visual = looks.Wheels[static_cast<size_t>(w)];
    }

    auto* vehicle = t->GetComponent<VehicleController>();
    auto* body = t->GetComponent<Rigidbody>();
    if (vehicle && body)
        TuneTractor(index, *vehicle, *body);
    t->AddComponent<DriverInput>();

    // Smoke from the top of this tractor's stack, thicker under throttle.
    GameObject* smoke = GameObject::Create("ExhaustSmoke", t);
    smoke->GetTransform().SetLocalPosition(looks.ExhaustTop);
    auto* puffs = smoke->AddComponent<ParticleSystem>();
    ParticleSystem::ApplySmoke(*puffs);
    auto* exhaust = t->AddComponent<VehicleExhaustKVZ>();
    exhaust->SmokeParticle = {puffs};
    exhaust->MinimumParticles = 12;
    exhaust->MaximumParticles = 48;

    auto* gameplay = t->AddComponent<GamePlayKVZ>();
    // The seated driver's view over the bonnet, clear of the stack, and the view from high above
    // and a little behind.
    const struct {
        const char* Name;
        Vec3 At, Euler;
        Ref<GameObject> GamePlayKVZ::*Field;
    } cameras[] = {{"DriverCamera", looks.DriverEye, {4, 0, 0}, &GamePlayKVZ::DriverCamera},
                   {"TopCamera", {0, 28, -6}, {72, 0, 0}, &GamePlayKVZ::TopCamera}};
    for (const auto& c : cameras)
        gameplay->*c.Field = AddCamera(c.Name, t, c.At, c.Euler);
    gameplay->ChaseCamera = chaseCamera.GetComponent<ChaseCamera>();
    gameplay->BodyCameraTpsDistance = 16.0f;
    gameplay->BodyCameraTpsHeight = 6.0f;

    auto lamp = art::Paint("Lamp", {1.0f, 0.95f, 0.7f, 1}, 0.9f);
    GameObject* lights = GameObject::Create("Lights", t);
    for (float side : {-1.0f, 1.0f})
        AddMesh("Beacon", lights, Mesh::Sphere(0.12f, 6, 8),
                art::Paint("Beacon", {1.0f, 0.55f, 0.0f, 1}, 0.5f),
                {-side * looks.BeaconLeft.x, looks.BeaconLeft.y, looks.BeaconLeft.z});
    lights->SetActive(false);
    gameplay->Lights = lights;
    GameObject* headlights = GameObject::Create("Headlights", t);
    for (float side : {-1.0f, 1.0f})
        AddMesh(
            "Headlight", headlights, Mesh::Cylinder(0.1f, 0.08f, 10), lamp,
            {-side * looks.HeadlightLeft.x, looks.HeadlightLeft.y, looks.HeadlightLeft.z + 0.03f},
            {90, 0, 0});
    // The beam itself: one spot light for the pair lights the road ahead at night, dipped so
    // that it falls on the ground a few metres on.
    GameObject* beam = GameObject::Create("Beam", headlights);
    beam->GetTransform().SetLocalPosition({0.0f, 1.0f, 2.0f});
    beam->GetTransform().SetLocalEulerAngles({12.0f, 0.0f, 0.0f});
    auto* spot = beam->AddComponent<Light>();
    spot->Type = LightType::Spot;
    spot->Color = {1.0f, 0.95f, 0.8f};
    spot->Intensity = 3.5f;
    spot->Range = 50.0f;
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

    // City traffic steers round the tractor. Every re-carve rebuilds the navigation tiles under
    // it, so it is carved again only once it has moved or turned by kCarveSlack, and the carved
    // box is that much larger on every side: it still covers the tractor wherever it has got to
    // since, and traffic keeps at least the berth it would with a carve that followed every
    // centimetre.
    constexpr float kCarveSlack = 0.3f;
    auto* obstacle = t->AddComponent<NavMeshObstacle>();
    obstacle->Size = {2.2f + 2.0f * kCarveSlack, 2.5f, 4.2f + 2.0f * kCarveSlack};
    obstacle->Center = {0, 0.3f, 0};
    obstacle->MoveThreshold = kCarveSlack;

    t->SetActive(false);
    return t;
}

struct BuiltTrailer {
    GameObject* Root;
    std::vector<Ref<GameObject>> Cargo;
};

BuiltTrailer BuildTrailer(int index, GameObject& chaseCamera) {
    const TrailerFacts& facts = kTrailerTable[static_cast<size_t>(index)];
    TrailerRig rig = hh::BuildTrailer(facts.Name, Vec3(0.0f));
    GameObject* t = rig.Root;
    const art::TrailerArt looks = art::BuildTrailerArt(index, t);
    if (auto* body = t->GetComponent<Rigidbody>())
        body->SetMass(facts.MassKg);
    const char* wheelNames[] = {"WheelLeft", "WheelRight"};
    for (int w = 0; w < 2; ++w) {
        Transform* found = rig.WheelColliders->GetTransform().Find(wheelNames[w]);
        if (auto* wheel = found ? found->Owner().GetComponent<WheelCollider>() : nullptr)
            wheel->Visual = looks.Wheels[static_cast<size_t>(w)];
    }

    // A generous eye, so the probe finds it with the tractor pitched or rolled by the ground;
    // under it, down to just clear of the ground, a trigger the probe sees as well (it counts
    // triggers) and nothing bumps into: a tractor backing up out of a hollow brings its tow point
    // in low (on Bumpy 7 it passed 0.42 m under the eye's centre, and the chassis jammed against
    // the eye instead of coupling).
    if (auto* eye = rig.HitchPoint->GetComponent<BoxCollider>()) {
        eye->Size = {0.8f, 0.7f, 0.2f};
        const float top = -eye->Size.y * 0.5f;
        const float bottom = -(TrailerRig::kRideHeight + TrailerRig::kHitchY) + 0.05f;
        auto* low = rig.HitchPoint->AddComponent<BoxCollider>();
        low->Size = {eye->Size.x, top - bottom, eye->Size.z};
        low->Center = {0.0f, (top + bottom) * 0.5f, 0.0f};
        low->IsTrigger = true;
    }

    GameObject* pick = GameObject::Create("PickPoint", t);
    pick->GetTransform().SetLocalPosition({0, 2.5f, TrailerRig::kHitchZ});
    GameObject* marker =
        AddMesh("Marker", pick, Mesh::Cone(0.4f, 0.8f, 12),
                art::Paint("PickMarker", {0.1f, 0.9f, 0.2f, 1}, 0.5f), Vec3(0.0f), {180, 0, 0});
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

    // Cargo loads: their own bodies (so a fail surface can tell the cargo touched it), strapped
    // to the bed by a locked joint that gives way past what the straps hold.
    BuiltTrailer built{t, {}};
    constexpr Vec3 kLoadSize{1.7f, 0.8f, 3.0f};
    constexpr float kLoadCentreY = 0.6f, kLoadMassKg = 300.0f;
    for (int c = 0; c < art::kCargoKinds; ++c) {
        GameObject* cargo = GameObject::Create(art::CargoNames()[static_cast<size_t>(c)], t);
        cargo->Tag = tags::Cargo;
        cargo->GetTransform().SetLocalPosition({0, kLoadCentreY, -0.1f});
        art::BuildCargoArt(c, cargo, kLoadCentreY - art::kTrailerBedTop);
        auto* cargoBody = cargo->AddComponent<Rigidbody>();
        cargoBody->SetMass(kLoadMassKg);
        cargo->AddComponent<BoxCollider>()->Size = kLoadSize;
        auto* hold = cargo->AddComponent<ConfigurableJoint>();
        hold->ConnectedBody = t->GetComponent<Rigidbody>();
        hold->AngularXMotion = hold->AngularYMotion = hold->AngularZMotion = JointMotion::Locked;
        cargo->AddComponent<CargoHoldKVZ>()->Hold = hold;
        cargo->SetActive(false);
        built.Cargo.push_back(cargo);
    }
    t->SetActive(false);
    return built;
}

} // namespace

void BuildVehicles(LevelHandlerKVZ& handler, GameObject& chaseCamera) {
    for (int i = 0; i < kTractorCount; ++i)
        handler.Tractors.push_back(BuildTractor(i, chaseCamera));
    std::vector<Ref<GameObject>>* cargoLists[] = {&handler.Trailer1Cargo, &handler.Trailer2Cargo,
                                                  &handler.Trailer3Cargo};
    std::vector<Ref<GameObject>>* attachLists[] = {&handler.Trailer1AttachPoints,
                                                   &handler.Trailer2AttachPoints,
                                                   &handler.Trailer3AttachPoints};
    for (int k = 0; k < kTrailerCount; ++k) {
        BuiltTrailer trailer = BuildTrailer(k, chaseCamera);
        handler.Trailers.push_back(trailer.Root);
        *cargoLists[k] = trailer.Cargo;
        // One hitch detector on every tractor for this trailer, just behind its tow point.
        for (int i = 0; i < kTractorCount; ++i) {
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

    // The trailer's path while reversing coupled: one paint for the row, recoloured as a whole.
    GameObject* pathObject = GameObject::Create("TrailerPathGuide");
    auto* path = pathObject->AddComponent<TrailerPathGuide>();
    path->TowPoint = guide->TowPoint;
    path->TrailerEyeZ = TrailerRig::kHitchZ;
    auto pathPaint = Material::Make("TrailerPathPaint", path->ClearColor);
    pathPaint->Unlit = true;
    path->Paint = pathPaint;
    for (int i = 0; i < 16; ++i) {
        GameObject* mark = AddMesh("Mark" + std::to_string(i), pathObject, Mesh::Box({1, 1, 1}),
                                   pathPaint, Vec3(0.0f));
        mark->SetActive(false);
        path->Marks.emplace_back(mark);
    }

    // The best run's ghost: the looks of the machines that drove it, see-through, with no body
    // or collider, so it never touches the player's rig or the level.
    GameObject* ghostObject = GameObject::Create("GhostRecorder");
    auto* recorder = ghostObject->AddComponent<GhostRecorder>();
    recorder->GhostTractor = GameObject::Create("GhostTractor", ghostObject);
    recorder->GhostTrailer = GameObject::Create("GhostTrailer", ghostObject);
    recorder->Dress = DressGhost;
    GameObject* replayCamera = AddCamera("ReplayCamera", ghostObject, Vec3(0.0f), Vec3(0.0f));
    replayCamera->GetComponent<Camera>()->Depth = 10; // over the level's cameras while it runs
    replayCamera->SetActive(false);
    recorder->ReplayCamera = replayCamera;
}

} // namespace gameplay_scene
