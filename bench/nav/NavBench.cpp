// SPDX-License-Identifier: GPL-3.0-or-later
// Crowd cost on a city-like street grid: one frame of agents driving between crossings, with and
// without a moving carved obstacle (the tractor), and the cost of building the mesh.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSystem.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace hh;

namespace {

constexpr int kBlocks = 8;      // blocks along each side
constexpr float kBlock = 40.0f; // crossing to crossing (m)
constexpr float kRoad = 10.0f;  // street width (m)
constexpr float kSpan = kBlocks * kBlock;

// Streets only: the blocks between them are not walkable.
NavGeometry StreetGrid() {
    NavGeometry g;
    const float h = kRoad * 0.5f;
    for (int i = 0; i <= kBlocks; ++i) {
        const float c = static_cast<float>(i) * kBlock;
        g.AddQuad({c - h, 0, -h}, {c - h, 0, kSpan + h}, {c + h, 0, kSpan + h}, {c + h, 0, -h});
        g.AddQuad({-h, 0, c - h}, {-h, 0, c + h}, {kSpan + h, 0, c + h}, {kSpan + h, 0, c - h});
    }
    return g;
}

Vec3 Crossing(std::mt19937& rng) {
    std::uniform_int_distribution<int> pick(0, kBlocks);
    return Vec3(static_cast<float>(pick(rng)) * kBlock, 0, static_cast<float>(pick(rng)) * kBlock);
}

// Cars that pick a new crossing whenever they reach theirs, like the patrols do.
struct Driver : Component {
    NavMeshAgent* Agent = nullptr;
    std::mt19937* Rng = nullptr;
    void Update() override {
        if (!Agent->PathPending() && Agent->RemainingDistance() < 0.5f)
            Agent->SetDestination(Crossing(*Rng));
    }
};

void CrowdFrame(benchmark::State& state, bool movingObstacle) {
    Log::SetEcho(false);
    Engine engine;
    NavMeshSystem& nav = NavMeshSystem::Install();
    NavMeshBuildSettings settings;
    settings.AgentRadius = 1.0f;
    if (!nav.Build(StreetGrid(), settings)) {
        state.SkipWithError("mesh build failed");
        return;
    }
    std::mt19937 rng(7);
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* car = GameObject::Create("Car");
        car->GetTransform().SetPosition(Crossing(rng));
        auto* agent = car->AddComponent<NavMeshAgent>();
        agent->Speed = 10.0f;
        agent->Radius = 1.0f;
        agent->AutoBraking = false;
        auto* driver = car->AddComponent<Driver>();
        driver->Agent = agent;
        driver->Rng = &rng;
    }
    GameObject* tractor = GameObject::Create("Tractor");
    tractor->GetTransform().SetPosition({kBlock * 0.5f, 0, 0});
    tractor->AddComponent<NavMeshObstacle>()->Size = Vec3(3, 3, 6);
    tractor->GetComponent<NavMeshObstacle>()->SetEnabled(movingObstacle);
    engine.Advance(2.0); // everyone placed and under way
    const double dt = 1.0 / 60.0;
    float x = kBlock * 0.5f;
    for (auto _ : state) {
        if (movingObstacle) {
            // 8 m/s along the first street, wrapping round.
            x += 8.0f * static_cast<float>(dt);
            if (x > kSpan - kBlock * 0.5f)
                x = kBlock * 0.5f;
            tractor->GetTransform().SetPosition({x, 0, 0});
        }
        engine.Step(dt);
    }
    state.counters["agents_on_mesh"] = nav.AgentsOnMesh();
    state.counters["polys"] = nav.Mesh()->PolygonCount();
}

void BM_CrowdFrame(benchmark::State& state) {
    CrowdFrame(state, false);
}
void BM_CrowdFrameWithMovingObstacle(benchmark::State& state) {
    CrowdFrame(state, true);
}

void BM_BuildStreetGridMesh(benchmark::State& state) {
    Log::SetEcho(false);
    const NavGeometry g = StreetGrid();
    NavMeshBuildSettings settings;
    settings.AgentRadius = 1.0f;
    for (auto _ : state) {
        auto mesh = NavMesh::Build(g, settings);
        benchmark::DoNotOptimize(mesh.get());
    }
}

} // namespace

BENCHMARK(BM_CrowdFrame)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdFrameWithMovingObstacle)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildStreetGridMesh)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
