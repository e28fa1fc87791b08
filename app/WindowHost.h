// Runs the game in a window: the frame loop with the measured frame time.
#pragma once

#include "engine/core/Engine.h"

#include <functional>
#include <string>

struct WindowOptions {
    int Width = 1280;
    int Height = 720;
    bool Fullscreen = false;
    double Seconds = 0.0; // quit after this much real time; 0 = never
    std::string ScreenshotPath;
    std::function<bool()> ShouldStop; // asked after every frame
};

// Returns the process exit code.
int RunWindowed(hh::Engine& engine, const WindowOptions& options);
