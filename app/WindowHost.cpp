// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WindowHost.h"

#include "app/FrameReport.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Version.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Notice.h"
#include "engine/ui/UiSystem.h"
#include "state/Settings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// F12: the frame just drawn, into the pictures folder; the log says where, and a notice on
// screen says when it could not be saved (the player pressed a key and must hear of it).
void SaveScreenshot(hh::Renderer& renderer, int w, int h) {
    const std::filesystem::path dir = hh::PicturesDir();
    std::error_code ec;
    if (dir.empty() || (std::filesystem::create_directories(dir, ec), ec)) {
        hh::Log::Warning("Screenshot not saved: no pictures folder '" + dir.string() + "'" +
                         (ec ? " (" + ec.message() + ")" : ""));
        hh::Notice::Show("Screenshot not saved: no pictures folder");
        return;
    }
    const std::filesystem::path file = NewScreenshotPath(dir, std::time(nullptr));
    const auto pixels = renderer.ReadPixels(w, h);
    std::string why;
    if (hh::WritePng(file.string(), w, h, pixels.data(), &why)) {
        hh::Log::Write("Screenshot saved to " + file.string());
    } else {
        hh::Log::Warning("Screenshot not saved to " + file.string());
        hh::Notice::Show("Screenshot not saved: " + why);
    }
}

// "first frame: step_ms=.. render_ms=.. swap_ms=.. programs=N program_ms=.. ...": the first
// frame of a scene is where its GPU objects are made, so its cost is told apart.
std::string FirstFrameLine(double step, double render, double swap, const hh::GpuPrepCost& c) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "first frame: step_ms=%.0f render_ms=%.0f swap_ms=%.0f programs=%d "
                  "program_ms=%.0f textures=%d texture_ms=%.0f paint_wait_ms=%.0f meshes=%d "
                  "mesh_ms=%.0f",
                  step * 1000.0, render * 1000.0, swap * 1000.0, c.Programs,
                  c.ProgramSeconds * 1000.0, c.Textures, c.TextureSeconds * 1000.0,
                  c.PaintWaitSeconds * 1000.0, c.Meshes, c.MeshSeconds * 1000.0);
    return line;
}

} // namespace

std::filesystem::path NewScreenshotPath(const std::filesystem::path& dir, std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "hitchhaul-%Y%m%d-%H%M%S", &local);
    std::filesystem::path file = dir / (std::string(stamp) + ".png");
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = dir / (std::string(stamp) + "-" + std::to_string(n) + ".png");
    return file;
}

void UseRememberedWindow(bool sizeGiven, WindowOptions& options) {
    if (!sizeGiven) {
        options.FitDisplay = true;
        options.Width = Settings::WindowWidth.GetInRange();
        options.Height = Settings::WindowHeight.GetInRange();
        options.Fullscreen = Settings::WindowFullscreen.GetInRange() != 0;
    }
    options.Remember = [](int width, int height, bool fullscreen) {
        const bool changed = Settings::WindowWidth.Get() != width ||
                             Settings::WindowHeight.Get() != height ||
                             Settings::WindowFullscreen.Get() != (fullscreen ? 1 : 0);
        if (!changed)
            return;
        Settings::WindowWidth.Set(Settings::WindowWidth.Clamp(width));
        Settings::WindowHeight.Set(Settings::WindowHeight.Clamp(height));
        Settings::WindowFullscreen.Set(fullscreen ? 1 : 0);
        hh::Prefs::Save();
    };
    // A level left running while the player is away would run out its countdown.
    options.FocusLost = [] {
        hh::FocusNavigator* nav = hh::FocusNavigator::TryCurrent();
        if (hh::GameObject* pause = nav ? nav->FindReachable({"PauseButton"}) : nullptr) {
            if (hh::Button* b = pause->GetComponent<hh::Button>())
                b->Press();
        }
    };
}

int RunWindowed(hh::Engine& engine, const WindowOptions& options) {
    hh::WindowConfig config;
    config.Width = std::max(options.Width, 1);
    config.Height = std::max(options.Height, 1);
    config.Fullscreen = options.Fullscreen;
    config.FitDisplay = options.FitDisplay;
    config.Title = hh::GameTitle();
    config.VSync = options.MaxFps != 0;
    std::string error;
    auto window = hh::Window::Open(config, &error);
    if (!window)
        return 1;
    hh::Renderer* renderer = engine.GetSystem<hh::Renderer>();
    if (!renderer)
        renderer = &engine.AddSystem<hh::Renderer>();
    renderer->SetRenderScale(options.RenderScale);
    const bool timeParts = options.ReportPasses && options.ReportFrames > 0;
    renderer->SetPassTiming(timeParts);
    double setupStart = options.SetupStart;
    if (options.Prepare) {
        if (const double start = options.Prepare(); start >= 0.0)
            setupStart = start;
    }

    const std::function<double()> now = options.Now ? options.Now : SteadySeconds;
    const std::function<void(double)> sleep = options.Sleep ? options.Sleep : [](double s) {
        std::this_thread::sleep_for(std::chrono::duration<double>(s));
    };
    const int maxFps = options.MaxFps >= 0         ? options.MaxFps
                       : window->RefreshRate() > 0 ? window->RefreshRate()
                                                   : 60;
    const double minFrame = maxFps > 0 ? 1.0 / maxFps : 0.0;

    FrameReport report(options.ReportFrames);
    const double start = now();
    double last = start;
    double deadline = start; // when the limiter lets the next frame begin
    int exitCode = 0;
    bool first = true;
    bool f12Held = false;
    double startup = 0.0;
    double setup = -1.0;
    std::string firstFrame; // where the first frame's time went, for the report
    bool fullscreenHeld = false;
    // The last windowed size, kept while fullscreen so that leaving it comes back to it.
    int keptW = config.Width, keptH = config.Height;
    bool keptFull = window->IsFullscreen();
    auto remember = [&] {
        if (!window->IsFullscreen())
            window->GetWindowSize(keptW, keptH);
        keptFull = window->IsFullscreen();
        if (options.Remember)
            options.Remember(keptW, keptH, keptFull);
    };
    const bool mayIdle = options.IdleWhenStill && options.ReportFrames == 0 &&
                         options.ScreenshotPath.empty() && options.IdleFps > 0;
    uint64_t lastKey = 0;
    int sameFrames = 0; // frames in a row that showed the same picture
    while (true) {
        const double frameStart = now();
        const int events = window->PollEvents(engine);
        if (window->TakeFocusLost() && options.FocusLost)
            options.FocusLost();
        hh::UiSystem* ui = hh::UiSystem::TryCurrent();
        if (ui) // the UI lays out for the window's real size, resized or not
            ui->SetScreenSize(hh::Vec2(window->Width(), window->Height()));
        // The game clock follows the wall clock however long a frame took; only physics caps
        // how much of a long frame it catches up (Engine::MaxFixedStepsPerFrame).
        const double dt = first ? 1.0 / 60.0 : std::max(frameStart - last, 0.0);
        last = frameStart;
        engine.Step(dt);
        const double stepped = now();
        const hh::UiDrawList* list = ui ? &ui->DrawList() : nullptr;
        if (mayIdle) {
            const uint64_t key = renderer->SceneKey(window->Width(), window->Height(), list);
            // F12 reads the frame back, so a frame is drawn for it (a script presses keys
            // without events).
            const bool still =
                !first && events == 0 && key == lastKey && !hh::Input::GetKey(hh::Key::F12);
            sameFrames = still ? sameFrames + 1 : 0;
            lastKey = key;
            // Drawn twice more after it settles, so both buffers of the swap chain hold it.
            if (sameFrames > 2) {
                const bool done = engine.QuitRequested() ||
                                  (options.Seconds > 0.0 && now() - start >= options.Seconds) ||
                                  (options.ShouldStop && options.ShouldStop());
                if (done)
                    break;
                const double rest = 1.0 / options.IdleFps;
                if (options.Sleep)
                    sleep(rest);
                else
                    window->WaitEvent(rest);
                continue;
            }
        }
        renderer->Render(window->Width(), window->Height(), list);
        const double rendered = now();
        // Read after the step, so a script's held key counts as well as a player's press.
        const bool f12 = hh::Input::GetKey(hh::Key::F12);
        if (f12 && !f12Held)
            SaveScreenshot(*renderer, window->Width(), window->Height());
        f12Held = f12;
        const hh::RenderStats stats = renderer->Stats();
        const bool alt =
            hh::Input::GetKey(hh::Key::LeftAlt) || hh::Input::GetKey(hh::Key::RightAlt);
        const bool toggle =
            hh::Input::GetKey(hh::Key::F11) || (alt && hh::Input::GetKey(hh::Key::Return));
        if (toggle && !fullscreenHeld) {
            const bool leaving = window->IsFullscreen();
            if (!leaving)
                window->GetWindowSize(keptW, keptH);
            window->SetFullscreen(!leaving);
            // Back to the window it was: some desktops leave it at the screen's size.
            if (leaving)
                window->SetWindowSize(keptW, keptH);
            keptFull = !leaving;
            if (options.Remember)
                options.Remember(keptW, keptH, keptFull);
        }
        fullscreenHeld = toggle;

        const double elapsed = now() - start;
        // The frame that fills the report is the last one drawn.
        const bool reportDone = options.ReportFrames > 0 && !first &&
                                report.Count() + 1 >= static_cast<size_t>(options.ReportFrames);
        const bool done = reportDone || engine.QuitRequested() ||
                          (options.Seconds > 0.0 && elapsed >= options.Seconds) ||
                          (options.ShouldStop && options.ShouldStop());
        if (done && !options.ScreenshotPath.empty()) {
            // Read back before the swap: the back buffer is undefined afterwards.
            const int w = window->Width(), h = window->Height();
            const auto pixels = renderer->ReadPixels(w, h);
            std::string why;
            if (!hh::WritePng(options.ScreenshotPath, w, h, pixels.data(), &why)) {
                std::fprintf(stderr, "hitchhaul: screenshot not saved: %s\n", why.c_str());
                exitCode = 1;
            }
        }
        const double swapStart = now();
        window->Swap();
        const double swapSeconds = now() - swapStart;
        if (first) {
            startup = options.LaunchTime >= 0.0 ? now() - options.LaunchTime : 0.0;
            setup = setupStart >= 0.0 ? now() - setupStart : -1.0;
            if (options.ReportFrames > 0)
                firstFrame = FirstFrameLine(stepped - frameStart, rendered - stepped,
                                            now() - rendered, renderer->PrepCost());
        }
        if (minFrame > 0.0 && !done) {
            // Deadlines on a fixed grid keep the pace even; a late frame starts a new grid
            // rather than rushing the next ones to catch up.
            deadline = std::max(deadline + minFrame, now());
            const double wait = deadline - now();
            if (wait > 0.0)
                sleep(wait);
        }
        if (!first && options.ReportFrames > 0) {
            FrameSample sample{now() - frameStart, stats.DrawCalls, stats.Triangles,
                               stats.ScenePixels};
            for (int p = 0; timeParts && p < hh::kRenderPassCount; ++p)
                sample.Parts[p] = stats.PassSeconds[p];
            sample.Parts[kFrameParts - 1] = timeParts ? swapSeconds : 0.0;
            report.Add(sample);
        }
        first = false;
        if (done)
            break;
    }
    if (options.ReportFrames > 0) {
        const std::string line = report.Line(PeakResidentMegabytes(), startup, setup, timeParts);
        if (options.ReportLine) {
            options.ReportLine(line);
        } else {
            std::printf("%s\n", firstFrame.c_str());
            std::printf("%s\n", line.c_str());
        }
    }
    remember();
    // The renderer's GL objects go while their context is still alive.
    renderer->ReleaseGpu();
    return exitCode;
}
