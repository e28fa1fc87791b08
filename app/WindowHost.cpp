#include "app/WindowHost.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

#include <SDL.h>

#include <algorithm>

int RunWindowed(hh::Engine& engine, const WindowOptions& options) {
    hh::WindowConfig config;
    config.Width = std::max(options.Width, 1);
    config.Height = std::max(options.Height, 1);
    config.Fullscreen = options.Fullscreen;
    std::string error;
    auto window = hh::Window::Open(config, &error);
    if (!window)
        return 1;
    hh::Renderer* renderer = engine.GetSystem<hh::Renderer>();
    if (!renderer)
        renderer = &engine.AddSystem<hh::Renderer>();

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    Uint64 last = start;
    int exitCode = 0;
    bool first = true;
    while (true) {
        window->PollEvents(engine);
        const Uint64 now = SDL_GetPerformanceCounter();
        // A stall (a breakpoint, a dragged window) must not throw the game a giant step.
        const double dt = first ? 1.0 / 60.0 : std::min((now - last) / frequency, 0.1);
        first = false;
        last = now;
        engine.Step(dt);
        renderer->Render(window->Width(), window->Height());

        const double elapsed = (SDL_GetPerformanceCounter() - start) / frequency;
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
