// Cost of the driving scene: building "GamePlayKVZ" for a level, and an autopilot run through a
// whole level (reported as game seconds played per second of computing).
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
