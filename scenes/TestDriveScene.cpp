// SPDX-License-Identifier: GPL-3.0-or-later
// "TestDrive": a proving ground for the tractor's handling and towing, played with the keyboard.
// A flat yard in rolling fields, a ramp with a deck ahead, a trailer parked behind the tractor
// (back onto its drawbar to couple it) and a trigger volume that lights up while the tractor is
// inside. Keys: W/S or arrows drive and brake (S at a standstill backs up), A/D steer, space
// handbrake, Q/E shift down/up. Once coupled, the trailer stays coupled for the drive.
#include "scenes/TestDriveScene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "engine/vehicle/ChaseCamera.h"
#include "engine/vehicle/TrailerController.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleRigs.h"
#include "engine/vehicle/WheelCollider.h"
#include "gameplay/DriverInput.h"
#include "gameplay/TestDrive.h"
#include "scenes/Scenes.h"
#include "state/GameTags.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace hh;

constexpr float kRampDegrees = 14.0f;
constexpr float kRampLength = 20.0f;
constexpr float kRampStartZ = 30.0f;

float Ground(float x, float z) {
    // A flat yard of 45 m round the middle, gentle fields beyond.
    const float cx = x - 150.0f, cz = z - 150.0f;
    const float d = std::sqrt(cx * cx + cz * cz);
    const float fields = std::clamp((d - 45.0f) / 50.0f, 0.0f, 1.0f);
    return fields * (2.5f + 2.0f * std::sin(x * 0.045f) * std::cos(z * 0.037f));
}

GameObject* Look(GameObject* o, MeshPtr mesh, MaterialPtr material, Vec3 local = Vec3(0.0f),
                 Vec3 euler = Vec3(0.0f)) {
    GameObject* v = o;
    if (local != Vec3(0.0f) || euler != Vec3(0.0f)) {
        v = GameObject::Create(o->Name + "Look", o);
        v->GetTransform().SetLocalPosition(local);
        v->GetTransform().SetLocalEulerAngles(euler);
    }
    v->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return v;
}

void BoxLook(GameObject* o, const MaterialPtr& material) {
    auto* box = o->GetComponent<BoxCollider>();
    if (box)
        Look(o, Mesh::Box(box->Size), material);
}

// Wheels drawn as cylinders turned onto their axle, placed by the physics each step.
void WheelLooks(GameObject* root, const MaterialPtr& tyre) {
    std::vector<WheelCollider*> wheels;
    std::vector<Transform*> stack{&root->GetTransform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        for (WheelCollider* w : t->Owner().GetComponents<WheelCollider>())
            wheels.push_back(w);
        for (Transform* c : t->Children())
            stack.push_back(c);
    }
    for (WheelCollider* w : wheels) {
        GameObject* visual = GameObject::Create(w->Owner().Name + "Visual", root);
        visual->GetTransform().SetPosition(w->GetTransform().Position());
        Look(visual, Mesh::Cylinder(w->Radius, w->Radius * 0.8f, 20), tyre, Vec3(0.0f),
             Vec3(0.0f, 0.0f, 90.0f));
        w->Visual = visual;
    }
}

void BuildTestDriveScene() {
    GameObject* settingsObject = GameObject::Create("RenderSettings");
    settingsObject->AddComponent<RenderSettings>()->Skybox = SkyMaterial::Day();
    GameObject* sun = GameObject::Create("DirectionalLight");
    sun->GetTransform().SetEulerAngles({45.0f, -30.0f, 0.0f});
    sun->AddComponent<Light>()->Intensity = 1.05f;

    // Ground: the same heights drawn and collided with.
    auto data = TerrainData::FromFunction(121, {300.0f, 300.0f}, Ground);
    data->Layers = {TerrainLayer{ProceduralTextures::Grass(), 6.0f}};
    GameObject* terrain = GameObject::Create("Terrain");
    terrain->Tag = "Ground";
    terrain->GetTransform().SetPosition({-150.0f, 0.0f, -150.0f});
    terrain->AddComponent<Terrain>()->Data = data;
    terrain->AddComponent<TerrainCollider>()->SetHeights(data->Resolution, data->Resolution,
                                                         data->Heights, data->Size.x, data->Size.y);

    // The ramp and its deck, ahead of the tractor.
    auto concrete = Material::Make("Concrete", Vec4(1.0f), ProceduralTextures::Concrete());
    const float rad = glm::radians(kRampDegrees);
    const float rise = std::sin(rad) * kRampLength;
    GameObject* ramp = GameObject::Create("Ramp");
    ramp->GetTransform().SetRotation(QuatFromEuler(Vec3(-kRampDegrees, 0, 0)));
    const Vec3 rampTop(0, rise * 0.5f, kRampStartZ + std::cos(rad) * kRampLength * 0.5f);
    ramp->GetTransform().SetPosition(rampTop - ramp->GetTransform().Up() * 0.5f);
    ramp->AddComponent<BoxCollider>()->Size = Vec3(7, 1, kRampLength);
    BoxLook(ramp, concrete);
    GameObject* deck = GameObject::Create("Deck");
    deck->GetTransform().SetPosition(
        Vec3(0, rise * 0.5f - 0.5f, kRampStartZ + std::cos(rad) * kRampLength + 6.0f));
    deck->AddComponent<BoxCollider>()->Size = Vec3(7, rise + 1.0f, 12.0f);
    BoxLook(deck, concrete);

    // The tractor, and the trailer parked 1.5 m behind its tow point.
    TractorRig tractor = BuildTractor("Tractor", Vec3(0.0f));
    tractor.Root->AddComponent<DriverInput>();
    auto paint = Material::Make("TractorPaint", Vec4(0.15f, 0.55f, 0.2f, 1.0f));
    paint->Smoothness = 0.6f;
    auto cabGlass = Material::Make("Cab", Vec4(0.75f, 0.8f, 0.75f, 1.0f));
    auto tyre = Material::Make("Tyre", Vec4(0.08f, 0.08f, 0.08f, 1.0f));
    for (const char* part : {"Chassis", "Hood"})
        BoxLook(&tractor.Root->GetTransform().Find(part)->Owner(), paint);
    BoxLook(&tractor.Root->GetTransform().Find("Cab")->Owner(), cabGlass);
    WheelLooks(tractor.Root, tyre);

    const float trailerZ = TractorRig::kHitchZ - TrailerRig::kHitchZ - 1.5f;
    TrailerRig trailer = BuildTrailer("Trailer", Vec3(0, 0, trailerZ));
    auto wood = Material::Make("TrailerWood", Vec4(1.0f), ProceduralTextures::Wood());
    auto steel = Material::Make("Steel", Vec4(0.5f, 0.15f, 0.1f, 1.0f));
    for (const char* part : {"Bed", "FrontBoard"})
        BoxLook(&trailer.Root->GetTransform().Find(part)->Owner(), wood);
    BoxLook(&trailer.Root->GetTransform().Find("Drawbar")->Owner(), steel);
    BoxLook(trailer.HitchPoint, steel);
    WheelLooks(trailer.Root, tyre);

    // A trigger volume off to the side of the yard.
    GameObject* volume = GameObject::Create("Volume");
    volume->Tag = tags::Parking;
    volume->GetTransform().SetPosition(Vec3(18.0f, 1.5f, 0.0f));
    auto* trigger = volume->AddComponent<BoxCollider>();
    trigger->Size = Vec3(8.0f, 3.0f, 12.0f);
    trigger->IsTrigger = true;
    auto glow = Material::Make("VolumeGlow", Vec4(0.9f, 0.8f, 0.2f, 0.25f));
    glow->Transparent = true;
    glow->Unlit = true;
    Look(volume, Mesh::Box(trigger->Size), glow);
    volume->AddComponent<TestDriveVolume>()->Look = glow;

    GameObject* rig = GameObject::Create("TestDrive");
    auto* coupler = rig->AddComponent<TestDriveCoupler>();
    coupler->Tractor = tractor.Root;
    coupler->Hitch = tractor.Hitch;
    rig->AddComponent<TestDriveStarter>()->Vehicle =
        tractor.Root->GetComponent<VehicleController>();

    GameObject* cameraObject = GameObject::Create("MainCamera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->FieldOfView = 60.0f;
    camera->FarClip = 400.0f;
    auto* chase = cameraObject->AddComponent<ChaseCamera>();
    chase->Target = tractor.Root;
    // Far enough back to see a towed trailer.
    chase->FollowDistance = 12.0f;
    chase->FollowHeight = 4.5f;
}

SceneRegistration registration("TestDrive", BuildTestDriveScene);

} // namespace

void CoupleTestDriveTrailer() {
    hh::GameObject* rig = hh::GameObject::Find("TestDrive");
    hh::GameObject* trailer = hh::GameObject::Find("Trailer");
    if (!rig || !trailer)
        return;
    if (auto* coupler = rig->GetComponent<TestDriveCoupler>())
        coupler->Couple(*trailer);
}
