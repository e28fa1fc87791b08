// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the main menu: building the whole scene (farmyard, stand with nine models, every
// page of the canvas) and one headless frame of it with the menu's tweens running.
#include "frontend/MainMenuKVZ.h"
#include "tests/support/GameHarness.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildMainMenuScene(benchmark::State& state) {
    hh::test::GameHarness game;
    game.Load("LoadingKVZ"); // the persistent managers the menu relies on
    for (auto _ : state) {
        game.Load("MainMenuKVZ");
        benchmark::DoNotOptimize(MainMenuKVZ::Instance.Get());
    }
    state.counters["objects"] = static_cast<double>(game.GetEngine().ObjectCount());
}
BENCHMARK(BM_BuildMainMenuScene)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state) {
    hh::test::GameHarness game;
    game.Load("LoadingKVZ");
    game.Load("MainMenuKVZ");
    game.Advance(0.5);
    MainMenuKVZ::Instance->OnPlayClick(); // a slide, the orbit camera and the stand in motion
    for (auto _ : state)
        game.Step();
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
