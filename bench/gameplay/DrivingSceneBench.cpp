// The driving components in the real driving scene: setting up a Hill rain level through the
// scene's builder (every level, vehicle and HUD object built, then the handler's set-up), and a
// frame of play with the engine started.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "gameplay/PlayUIKVZ.h"
#include "scenes/GamePlayScene.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<hh::Engine> Boot() {
    hh::Log::SetEcho(false);
    hh::Platform::SetHeadless(true);
    hh::Prefs::OpenInMemory();
    auto engine = std::make_unique<hh::Engine>();
    InstallSystems(*engine, SetupOptions{true});
    RegisterScenes(*engine);
    engine->LoadSceneNow("LoadingKVZ");
    engine->Step(1.0 / 60.0);
    SelectLevelForPlay({LevelMode::Hill, 3}, 2, 1);
    return engine;
}

void BM_RealLevelSetUp(benchmark::State& state) {
    auto engine = Boot();
    for (auto _ : state)
        engine->LoadSceneNow("GamePlayKVZ");
    state.counters["objects"] = static_cast<double>(engine->ObjectCount());
}
BENCHMARK(BM_RealLevelSetUp)->Unit(benchmark::kMillisecond);

void BM_RealDrivingFrame(benchmark::State& state) {
    auto engine = Boot();
    engine->LoadSceneNow("GamePlayKVZ");
    engine->Step(1.0 / 60.0);
    PlayUIKVZ::Instance->OnStartEngineClick();
    for (auto _ : state)
        engine->Step(1.0 / 60.0);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RealDrivingFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
