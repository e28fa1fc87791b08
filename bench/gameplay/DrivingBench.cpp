// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the driving components: setting up a level (placement, weather, hitch detector, view
// distance) and one frame of play with the countdown, the hitch probe and the rain routine
// running, in the small driving scene of the component tests.
#include "tests/gameplay/DrivingScene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace drivingtest;

struct Run {
    std::shared_ptr<hh::RecordingAdNetwork> Net = std::make_shared<hh::RecordingAdNetwork>();
    std::unique_ptr<hh::Engine> Engine;

    explicit Run(LevelMode mode, int level) {
        hh::Log::SetEcho(false);
        hh::Prefs::OpenInMemory();
        hh::MobileAds::Reset();
        hh::MobileAds::SetNetwork(Net);
        Engine = std::make_unique<hh::Engine>();
        Engine->AddSystem<hh::AudioSystem>();
        Engine->RegisterScene("Boot", BuildBootScene);
        Engine->RegisterScene("GamePlayKVZ", BuildDrivingScene);
        Engine->LoadSceneNow("Boot");
        Engine->Step(1.0 / 60.0);
        SelectLevel(mode, level, 2, 1);
    }
    ~Run() {
        Engine.reset();
        hh::MobileAds::Reset();
        hh::Prefs::Close();
    }
};

void BM_LevelSetUp(benchmark::State& state) {
    Run run(LevelMode::Hill, 3); // a rain level: the fullest dressing
    for (auto _ : state)
        run.Engine->LoadSceneNow("GamePlayKVZ");
    state.counters["objects"] = static_cast<double>(run.Engine->ObjectCount());
}
BENCHMARK(BM_LevelSetUp)->Unit(benchmark::kMicrosecond);

void BM_DrivingFrame(benchmark::State& state) {
    Run run(LevelMode::City, 2);
    run.Engine->LoadSceneNow("GamePlayKVZ");
    run.Engine->Step(1.0 / 60.0);
    PlayUIKVZ::Instance->OnStartEngineClick();
    for (auto _ : state)
        run.Engine->Step(1.0 / 60.0);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
