#include "app/WindowHost.h"

#include "engine/core/Log.h"
#include "engine/platform/Version.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <chrono>

int RunWindowed(hh::Engine& engine, const WindowOptions& options) {
    hh::WindowConfig config;
    config.Width = std::max(options.Width, 1);
    config.Height = std::max(options.Height, 1);
    config.Fullscreen = options.Fullscreen;
    config.Title = hh::GameTitle();
    std::string error;
    auto window = hh::Window::Open(config, &error);
    if (!window)
        return 1;
    hh::Renderer* renderer = engine.GetSystem<hh::Renderer>();
    if (!renderer)
        renderer = &engine.AddSystem<hh::Renderer>();

    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    int exitCode = 0;
    bool first = true;
    while (true) {
        window->PollEvents(engine);
        hh::UiSystem* ui = hh::UiSystem::TryCurrent();
        if (ui) // the UI lays out for the window's real size, resized or not
            ui->SetScreenSize(hh::Vec2(window->Width(), window->Height()));
        const Clock::time_point now = Clock::now();
        // A stall (a breakpoint, a dragged window) must not throw the game a giant step.
        const double dt = first ? 1.0 / 60.0 : std::min(seconds(now - last), 0.1);
        first = false;
        last = now;
        engine.Step(dt);
        renderer->Render(window->Width(), window->Height(), ui ? &ui->DrawList() : nullptr);

        const double elapsed = seconds(Clock::now() - start);
        const bool done = engine.QuitRequested() ||
                          (options.Seconds > 0.0 && elapsed >= options.Seconds) ||
                          (options.ShouldStop && options.ShouldStop());
        if (done && !options.ScreenshotPath.empty()) {
            // Read back before the swap: the back buffer is undefined afterwards.
            const int w = window->Width(), h = window->Height();
            const auto pixels = renderer->ReadPixels(w, h);
            if (!hh::WritePng(options.ScreenshotPath, w, h, pixels.data()))
                exitCode = 1;
        }
        window->Swap();
        if (done)
            break;
    }
    // The renderer's GL objects go while their context is still alive.
    renderer->ReleaseGpu();
    return exitCode;
}
