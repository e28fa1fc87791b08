// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the game in a window: the frame loop with the measured frame time, a frame limiter and
// the frame report of `--frames`.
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
    // The size came from the store, not the command line: fit it to the display.
    bool FitDisplay = false;
    double Seconds = 0.0; // quit after this much real time; 0 = never
    std::string ScreenshotPath;
    std::function<bool()> ShouldStop; // asked after every frame
    // Draw this many frames after the first one has shown, then print the frame report and
    // stop; 0 = no report.
    int ReportFrames = 0;
    // With a report: time each pass of the renderer to the GPU's finish, and the swap, and add
    // their means to the report (the finishes slow the frames a little).
    bool ReportPasses = false;
    // The 3-D scene's scale of the window (0.25..1) instead of the quality's; 0 = the quality's.
    float RenderScale = 0.0f;
    // Frames per second at most: -1 = the display's refresh (60 when it is unknown), 0 = as
    // fast as the frames go. Vsync is asked for too; where it works the limiter waits for
    // nothing.
    int MaxFps = -1;
    // While the picture stays the same (a menu at rest, the pause panel) and no event comes,
    // skip drawing it again and step the game at IdleFps only, woken at once by input. Never
    // in a frame report or a run that saves a screenshot at its end.
    bool IdleWhenStill = true;
    int IdleFps = 10;
    // When the process started, on the loop's clock, for the start-up time in the report.
    double LaunchTime = -1.0;
    // When the first scene's (or the level's) set-up began, on the same clock: the report gives
    // the time from it to the first frame shown, the whole of what a player waits for.
    double SetupStart = -1.0;
    // Run once the window and its GL context are open, before the first frame; returns the
    // set-up start to report instead of SetupStart (a level chosen on the command line is set
    // up here, in an open window as when it is chosen in the menu), or a negative value to keep
    // SetupStart.
    std::function<double()> Prepare;
    // The loop's clock in seconds and its wait; tests pass a virtual pair. Empty = the steady
    // clock and a real sleep.
    std::function<double()> Now;
    std::function<void(double)> Sleep;
    std::function<void(const std::string&)> ReportLine; // empty = one line on stdout
    // Told the window's size (outside fullscreen) and fullscreen state when they change and at
    // the end, to be remembered for the next run.
    std::function<void(int width, int height, bool fullscreen)> Remember;
    // Called when the window loses the keyboard focus (a running level pauses).
    std::function<void()> FocusLost;
};

// Seconds on the steady clock, the default clock of RunWindowed.
double SteadySeconds();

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
