// Runs the game in a window: the frame loop with the measured frame time.
#pragma once

#include "engine/core/Engine.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

struct WindowOptions {
    int Width = 1280;
    int Height = 720;
    bool Fullscreen = false;
    double Seconds = 0.0; // quit after this much real time; 0 = never
    std::string ScreenshotPath;
    std::function<bool()> ShouldStop; // asked after every frame
    // Told the window's size (outside fullscreen) and fullscreen state when they change and at
    // the end, to be remembered for the next run.
    std::function<void(int width, int height, bool fullscreen)> Remember;
    // Called when the window loses the keyboard focus (a running level pauses).
    std::function<void()> FocusLost;
};

// Returns the process exit code. F12 saves the frame as a PNG in the pictures folder; F11 and
// Alt+Enter switch fullscreen.
int RunWindowed(hh::Engine& engine, const WindowOptions& options);

// The window the player last left (size, fullscreen) unless `sizeGiven` (by --size or
// --fullscreen); the window's changes kept in the preferences store for the next run; and
// switching away from the window pauses a running level.
void UseRememberedWindow(bool sizeGiven, WindowOptions& options);

// A free name for a screenshot taken at `now` in `dir`: hitchhaul-YYYYMMDD-HHMMSS.png in local
// time, with -2, -3, ... when that second has one already.
std::filesystem::path NewScreenshotPath(const std::filesystem::path& dir, std::time_t now);
