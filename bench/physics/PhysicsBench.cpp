// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed steps per second of the test drive: the tractor towing its trailer round a circle on
// the terrain, headless with every engine system installed; and the same rig on bare physics,
// to tell the simulation's share from the rest of the frame.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/vehicle/TrailerController.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleRigs.h"
#include "gameplay/TrafficCarPatrol.h"
#include "scenes/Scenes.h"
#include "scenes/TestDriveScene.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace hh;

namespace {

// Called once before the warm-up; the benchmarks never set the inputs again, so the same values
// hold through every measured step.
void DriveInCircles(VehicleController& vehicle) {
    vehicle.SetInputSource(nullptr); // the pedals below, not the keyboard
    vehicle.SetInputs(0.7f, 0.0f, 0.5f);
}

void BM_TestDriveFixedSteps(benchmark::State& state) {
    Log::SetEcho(false);
    Platform::SetHeadless(true);
    Prefs::OpenInMemory();
    Engine engine;
    InstallSystems(engine, SetupOptions{true});
    RegisterScenes(engine);
    // The scene is loaded and given one step before the trailer is coupled and the tractor looked
    // up by name.
    engine.LoadSceneNow("TestDrive");
    engine.Step(Engine::kFixedStep);
    CoupleTestDriveTrailer();
    auto* vehicle = engine.Find("Tractor")->GetComponent<VehicleController>();
    DriveInCircles(*vehicle);
    engine.Advance(3.0, Engine::kFixedStep); // under way, coupling settled
    for (auto _ : state)
        engine.Step(Engine::kFixedStep); // one frame, one fixed step
    // One item is one fixed step, so the reported items per second are fixed steps per second.
    state.SetItemsProcessed(state.iterations());
    // Read after the last step, this shows whether the tractor was really moving while it was
    // timed.
    state.counters["km/h"] = vehicle->SpeedKmh();
}
BENCHMARK(BM_TestDriveFixedSteps)->Unit(benchmark::kMicrosecond);

// The same drive with ten traffic agents patrolling a square of walkable ground beside it.
void BM_TestDriveWithTenAgents(benchmark::State& state) {
    Log::SetEcho(false);
    Platform::SetHeadless(true);
    Prefs::OpenInMemory();
    Engine engine;
    InstallSystems(engine, SetupOptions{true});
    RegisterScenes(engine);
    engine.LoadSceneNow("TestDrive");
    GameObject* lot = GameObject::Create("TrafficLot");
    lot->GetTransform().SetPosition(Vec3(60, 30, 60));
    // The box is 1 m thick and centred half a metre down, so its top lies at the lot's own height,
    // y = 30; it spans 20 to 100 in x and z.
    lot->AddComponent<NavMeshSurface>()->Boxes.push_back({Vec3(0, -0.5f, 0), Vec3(80, 1, 80)});
    std::vector<GameObject*> corners;
    // The corners run round the square in order: (30, 30), (90, 30), (90, 90), (30, 90) in x and
    // z, 10 m inside the edge of the walkable ground.
    for (int i = 0; i < 4; ++i) {
        GameObject* p = GameObject::Create("Waypoint" + std::to_string(i));
        p->GetTransform().SetPosition(
            Vec3(60 + ((i == 1 || i == 2) ? 30.0f : -30.0f), 30, 60 + (i >= 2 ? 30.0f : -30.0f)));
        corners.push_back(p);
    }
    // The cars start in a row along z = 35, 4 m apart, from x = 40 to x = 76, all on the lot.
    for (int i = 0; i < 10; ++i) {
        GameObject* car = GameObject::Create("TrafficCar" + std::to_string(i));
        car->GetTransform().SetPosition(Vec3(40 + 4.0f * i, 30, 35));
        car->AddComponent<NavMeshAgent>()->Speed = 8.0f;
        auto* patrol = car->AddComponent<TrafficCarPatrol>();
        // Each car gets the same loop of corners begun at a different place: car 0 has 0, 1, 2, 3
        // and car 6 has 2, 3, 0, 1. This spreads the cars' targets over the square.
        for (int k = 0; k < 4; ++k)
            patrol->points.push_back(corners[(k + i) % 4]);
    }
    // From here the order is that of BM_TestDriveFixedSteps, one step, coupling, inputs and 3 s of
    // warm-up, so the two timings can be compared and the gap put down to the lot and its cars.
    engine.Step(Engine::kFixedStep);
    CoupleTestDriveTrailer();
    auto* vehicle = engine.Find("Tractor")->GetComponent<VehicleController>();
    DriveInCircles(*vehicle);
    engine.Advance(3.0, Engine::kFixedStep);
    for (auto _ : state)
        engine.Step(Engine::kFixedStep);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TestDriveWithTenAgents)->Unit(benchmark::kMicrosecond);

// Argument: static scenery colliders (fences, trees, buildings) standing round the field, to
// show what a level's scenery costs each step.
void BM_TractorAndTrailerPhysicsOnly(benchmark::State& state) {
    Log::SetEcho(false);
    // Only the physics world is installed, without InstallSystems or a registered scene, so the
    // rig has to be built and coupled by hand below.
    Engine engine;
    PhysicsWorld::Install(engine);
    GameObject* ground = GameObject::Create("Ground");
    // Half the ground's 1 m thickness is below this centre and half above, which puts its surface
    // at y = 0.
    ground->GetTransform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>()->Size = Vec3(400, 1, 400);
    GameObject* scenery = GameObject::Create("Scenery");
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* post = GameObject::Create("Post", scenery);
        // Each post stands 0.7 rad further round than the last, at a radius that cycles from 60 to
        // 99 m: post 0 is at 60 m, post 39 at 99 m, post 40 at 60 m again. The middle of the field
        // stays clear, and with an argument of 0 no post is made.
        const float a = static_cast<float>(i) * 0.7f;
        post->GetTransform().SetPosition(
            Vec3(std::cos(a) * (60.0f + i % 40), 1.0f, std::sin(a) * (60.0f + i % 40)));
        post->AddComponent<BoxCollider>()->Size = Vec3(0.5f, 2.0f, 0.5f);
    }
    TractorRig tractor = BuildTractor("Tractor", Vec3(0));
    // The trailer is set back by the difference of the two hitch offsets, so both hitch points
    // share one z before the joint ties them. With offsets of -2 and 3, say, the trailer would
    // stand at -5 and its hitch at -5 + 3 = -2.
    TrailerRig trailer =
        BuildTrailer("Trailer", Vec3(0, 0, TractorRig::kHitchZ - TrailerRig::kHitchZ));
    auto* joint = trailer.Root->GetComponent<ConfigurableJoint>();
    // Coupling joins the trailer to the tractor's body, lifts the constraints on its own body so
    // that it can be towed, then switches on its wheels and controller.
    joint->ConnectedBody = tractor.Root->GetComponent<Rigidbody>();
    trailer.Root->GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::None);
    trailer.WheelColliders->SetActive(true);
    trailer.Root->GetComponent<TrailerController>()->SetEnabled(true);
    trailer.Root->GetTransform().SetParent(&tractor.Root->GetTransform(), true);
    auto* vehicle = tractor.Root->GetComponent<VehicleController>();
    vehicle->StartEngine();
    DriveInCircles(*vehicle);
    engine.Advance(3.0, Engine::kFixedStep);
    for (auto _ : state)
        engine.Step(Engine::kFixedStep);
    state.SetItemsProcessed(state.iterations());
}
// The run without posts is the baseline; what the run with 500 adds to it is the cost of the
// scenery per step.
BENCHMARK(BM_TractorAndTrailerPhysicsOnly)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
