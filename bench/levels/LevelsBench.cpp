// Cost of what the driving scene does at set-up: building an environment and reading a level.
#include "scenes/levels/Environment.h"
#include "scenes/levels/LevelData.h"

#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

static void BuildEnvironmentOf(benchmark::State& state) {
    const auto kind = static_cast<EnvironmentKind>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildEnvironment(kind));
}
BENCHMARK(BuildEnvironmentOf)
    ->Arg(static_cast<int>(EnvironmentKind::HillAndOffroad))
    ->Arg(static_cast<int>(EnvironmentKind::City))
    ->Arg(static_cast<int>(EnvironmentKind::Bumpy))
    ->Arg(static_cast<int>(EnvironmentKind::Parking))
    ->Unit(benchmark::kMillisecond);

static void LoadLevelFile(benchmark::State& state) {
    hh::Log::SetEcho(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadLevel(LevelMode::Hill, 3));
}
BENCHMARK(LoadLevelFile)->Unit(benchmark::kMicrosecond);

static void GroundHeightLookup(benchmark::State& state) {
    const Environment& env = SharedEnvironment(EnvironmentKind::HillAndOffroad);
    float x = -400.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(env.GroundHeight(x, 0.37f * x));
        x = x > 400.0f ? -400.0f : x + 0.731f;
    }
}
BENCHMARK(GroundHeightLookup);

BENCHMARK_MAIN();
