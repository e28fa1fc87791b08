// SPDX-License-Identifier: GPL-3.0-or-later
// Frames per second of the Demo scene drawn offscreen (the same GL path as a window), at the
// window sizes people play at, per quality level; peak resident memory is reported alongside.
#include "engine/core/Engine.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>

namespace {

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // Linux reports kilobytes
}

void BM_DemoFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    const int quality = static_cast<int>(state.range(2));
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const auto config = hh::WindowConfig::HiddenOffscreen(width, height);
    std::string error;
    auto window = hh::Window::Open(config, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    {
        hh::Engine engine;
        InstallSystems(engine, SetupOptions{true});
        RegisterScenes(engine);
        engine.LoadSceneNow("Demo");
        hh::RenderQuality::SetLevel(quality);
        hh::Renderer& renderer = *engine.GetSystem<hh::Renderer>();
        hh::UiSystem* ui = hh::UiSystem::TryCurrent();
        if (ui)
            ui->SetScreenSize(hh::Vec2(width, height));
        auto frame = [&] {
            engine.Step(1.0 / 60.0);
            renderer.Render(width, height, ui ? &ui->DrawList() : nullptr);
            // Reading a pixel waits for the GPU (here llvmpipe) to finish the frame.
            benchmark::DoNotOptimize(renderer.ReadPixels(1, 1));
        };
        for (int i = 0; i < 5; ++i)
            frame(); // uploads and shader compiles are not what we measure
        for (auto _ : state)
            frame();
        state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
        state.counters["draws"] = renderer.Stats().DrawCalls;
        state.counters["triangles"] = renderer.Stats().Triangles;
        state.counters["peak_MB"] = PeakMegabytes();
        renderer.ReleaseGpu();
        hh::RenderQuality::SetLevel(1);
    }
}

BENCHMARK(BM_DemoFrame)
    ->ArgNames({"w", "h", "quality"})
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 2})
    ->Args({1920, 1080, 1})
    ->Args({1920, 1080, 2})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
