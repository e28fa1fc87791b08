// SPDX-License-Identifier: GPL-3.0-or-later
// Frames per second of a driving level drawn offscreen at 1280x720 (the same GL path as a
// window), the on-foot start of a clear Hill level and of a rainy City level, at four view
// distances: the slider's lowest, 150 (the driving scene's former default), the default
// and the highest.
#include "app/LevelStart.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "scenes/Scenes.h"
#include "state/Settings.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

namespace {

const char* kLevels[] = {"hill:1", "city:2"};

void BM_LevelFrame(benchmark::State& state) {
    const char* levelName = kLevels[state.range(0)];
    const int viewDistance = static_cast<int>(state.range(1));
    state.SetLabel(std::string(levelName) + " view " + std::to_string(viewDistance));
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    hh::Log::SetEcho(false);
    const auto config = hh::WindowConfig::HiddenOffscreen(1280, 720);
    std::string error;
    auto window = hh::Window::Open(config, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    hh::Platform::SetHeadless(true);
    hh::Prefs::OpenInMemory();
    Settings::CameraFar.Set(viewDistance);
    {
        hh::Engine engine;
        InstallSystems(engine, SetupOptions{true});
        RegisterScenes(engine);
        engine.LoadSceneNow("LoadingKVZ");
        engine.Step(1.0 / 60.0);
        auto choice = ParseLevelChoice(levelName, error);
        if (!choice || !ApplyLevelChoice(*choice, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine.LoadSceneNow("GamePlayKVZ");
        hh::Renderer& renderer = *engine.GetSystem<hh::Renderer>();
        hh::UiSystem* ui = hh::UiSystem::TryCurrent();
        if (ui)
            ui->SetScreenSize(hh::Vec2(1280, 720));
        auto frame = [&] {
            engine.Step(1.0 / 60.0);
            renderer.Render(1280, 720, ui ? &ui->DrawList() : nullptr);
            benchmark::DoNotOptimize(renderer.ReadPixels(1, 1)); // waits for the frame
        };
        for (int i = 0; i < 10; ++i)
            frame(); // uploads and shader compiles are not what we measure
        for (auto _ : state)
            frame();
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
        state.counters["draws"] = renderer.Stats().DrawCalls;
        state.counters["triangles"] = renderer.Stats().Triangles;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
        renderer.ReleaseGpu();
    }
}

BENCHMARK(BM_LevelFrame)
    ->ArgNames({"level", "view"})
    ->ArgsProduct({{0, 1},
                   {Settings::CameraFar.Min, 150, Settings::CameraFar.Default,
                    Settings::CameraFar.Max}})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
