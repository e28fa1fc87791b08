// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the driving scene: building "GamePlayKVZ" for a level, and an autopilot run through a
// whole level (reported as game seconds played per second of computing).
#include "engine/render/StaticBatch.h"
#include "scenes/GamePlayScene.h"
#include "tests/support/GameHarness.h"
#include "tools/autopilot/Autopilot.h"

#include <benchmark/benchmark.h>

namespace {

void BuildDrivingScene(benchmark::State& state) {
    const LevelMode mode = static_cast<LevelMode>(state.range(0));
    hh::test::GameHarness game;
    game.Load("LoadingKVZ");
    game.Step();
    SelectLevelForPlay({mode, 1});
    for (auto _ : state) {
        game.GetEngine().LoadScene("GamePlayKVZ");
        game.Step(); // the load happens at the end of this frame
    }
}
BENCHMARK(BuildDrivingScene)
    ->Arg(static_cast<int>(LevelMode::Hill))
    ->Arg(static_cast<int>(LevelMode::City))
    ->Arg(static_cast<int>(LevelMode::Parking))
    ->Unit(benchmark::kMillisecond);

// The part of the set-up that merges the level's still scenery into batches (every StaticBatch
// the level switched on), merged again each iteration; the frame between lets the last
// iteration's batches go.
void MergeStaticScenery(benchmark::State& state) {
    const LevelMode mode = static_cast<LevelMode>(state.range(0));
    hh::test::GameHarness game;
    game.Load("LoadingKVZ");
    game.Step();
    SelectLevelForPlay({mode, 1});
    game.GetEngine().LoadScene("GamePlayKVZ");
    game.Step();
    std::vector<hh::StaticBatch*> roots;
    std::vector<hh::Transform*> stack;
    for (hh::GameObject* root : game.GetEngine().RootObjects())
        stack.push_back(&root->GetTransform());
    while (!stack.empty()) {
        hh::Transform* t = stack.back();
        stack.pop_back();
        if (auto* b = t->Owner().GetComponent<hh::StaticBatch>(); b && b->SourceCount() > 0)
            roots.push_back(b);
        for (hh::Transform* c : t->Children())
            stack.push_back(c);
    }
    int sources = 0, batches = 0;
    for (auto _ : state) {
        sources = batches = 0;
        for (hh::StaticBatch* b : roots) {
            b->Merge();
            sources += b->SourceCount();
            batches += b->BatchCount();
        }
        state.PauseTiming();
        game.Step();
        state.ResumeTiming();
    }
    state.counters["sources"] = sources;
    state.counters["batches"] = batches;
}
BENCHMARK(MergeStaticScenery)
    ->Arg(static_cast<int>(LevelMode::Hill))
    ->Arg(static_cast<int>(LevelMode::City))
    ->Arg(static_cast<int>(LevelMode::Parking))
    ->Unit(benchmark::kMillisecond);

void AutopilotRun(benchmark::State& state) {
    const LevelMode mode = static_cast<LevelMode>(state.range(0));
    double played = 0.0;
    for (auto _ : state) {
        hh::test::GameHarness game;
        Autopilot& pilot = game.GetEngine().AddSystem<Autopilot>();
        game.GetEngine().AddSystem<LevelLauncher>(PlayChoice{mode, 1});
        game.Load("LoadingKVZ");
        game.AdvanceUntil([&] { return pilot.Done(); }, 900.0, 1.0 / 60.0);
        played += pilot.Report().Seconds;
    }
    state.counters["game_s_per_s"] = benchmark::Counter(played, benchmark::Counter::kIsRate);
}
BENCHMARK(AutopilotRun)
    ->Arg(static_cast<int>(LevelMode::City))
    ->Arg(static_cast<int>(LevelMode::Hill))
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
