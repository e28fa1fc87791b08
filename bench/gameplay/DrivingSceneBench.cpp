// SPDX-License-Identifier: GPL-3.0-or-later
// The driving components in the real driving scene: setting up a Hill rain level through the
// scene's builder (every level, vehicle and HUD object built, then the handler's set-up), and a
// frame of play with the engine started.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "gameplay/GhostRecorder.h"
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

// The same frame with the run's recorder switched off: the difference is what recording the
// ghost costs a frame.
void BM_RealDrivingFrameWithoutRecorder(benchmark::State& state) {
    auto engine = Boot();
    engine->LoadSceneNow("GamePlayKVZ");
    engine->Step(1.0 / 60.0);
    PlayUIKVZ::Instance->OnStartEngineClick();
    if (GhostRecorder* recorder = GhostRecorder::Instance.Get())
        recorder->SetEnabled(false);
    for (auto _ : state)
        engine->Step(1.0 / 60.0);
}
BENCHMARK(BM_RealDrivingFrameWithoutRecorder)->Unit(benchmark::kMicrosecond);

// A 500 s run (5001 poses) written to bytes and read back: the work of keeping a new best.
void BM_GhostFileOf500Seconds(benchmark::State& state) {
    GhostRun run;
    run.Level = "Level15";
    for (int i = 0; i <= 500 * GhostRun::kRateHz; ++i) {
        GhostFrame f;
        f.TractorPosition = hh::Vec3(i * 0.3f, 1.0f, i * -0.2f);
        f.TrailerPosition = f.TractorPosition - hh::Vec3(0, 0, 5.2f);
        run.Frames.push_back(f);
    }
    size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> file = run.Encode();
        bytes = file.size();
        benchmark::DoNotOptimize(GhostRun::Decode(file, run.Level));
    }
    state.counters["file bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_GhostFileOf500Seconds)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
