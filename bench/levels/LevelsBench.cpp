// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of what the driving scene does at set-up: building an environment and reading a level.
#include "scenes/levels/LevelData.h"
#include "scenes/levels/LevelEnvironment.h"

#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

static void BuildEnvironmentOf(benchmark::State& state) {
    const auto kind = static_cast<LevelEnvironmentKind>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildEnvironment(kind));
}
BENCHMARK(BuildEnvironmentOf)
    ->Arg(static_cast<int>(LevelEnvironmentKind::HillAndOffroad))
    ->Arg(static_cast<int>(LevelEnvironmentKind::City))
    ->Arg(static_cast<int>(LevelEnvironmentKind::Bumpy))
    ->Arg(static_cast<int>(LevelEnvironmentKind::Parking))
    ->Unit(benchmark::kMillisecond);

static void LoadLevelFile(benchmark::State& state) {
    hh::Log::SetEcho(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadLevel(LevelMode::Hill, 3));
}
BENCHMARK(LoadLevelFile)->Unit(benchmark::kMicrosecond);

// What the first menu of a run pays to offer only the levels that load: reading and checking
// every level file.
static void LoadEveryLevelFile(benchmark::State& state) {
    hh::Log::SetEcho(false);
    for (auto _ : state) {
        for (LevelMode mode : kAllLevelModes) {
            for (int n = 1; n <= kLevelsPerMode; ++n)
                benchmark::DoNotOptimize(LoadLevel(mode, n));
        }
    }
}
BENCHMARK(LoadEveryLevelFile)->Unit(benchmark::kMillisecond);

static void GroundHeightLookup(benchmark::State& state) {
    const LevelEnvironment& env = SharedEnvironment(LevelEnvironmentKind::HillAndOffroad);
    float x = -400.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(env.GroundHeight(x, 0.37f * x));
        x = x > 400.0f ? -400.0f : x + 0.731f;
    }
}
BENCHMARK(GroundHeightLookup);

BENCHMARK_MAIN();
