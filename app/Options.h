// The command line of the game.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool Headless = false;
    int Fps = 60;           // frame rate of the virtual clock in headless runs
    std::string DataDir;    // where the preferences live
    double Seconds = 0.0;   // quit after this much (virtual, when headless) time; 0 = never
    std::string ScriptPath; // steps to run one after another
    std::string DumpStatePath;
    std::string Scene; // start in this scene instead of the first one
    std::string Level; // MODE:N, straight into the driving scene
    bool Autopilot = false;
    int Width = 1280;
    int Height = 720;
    bool Fullscreen = false;
    std::string ScreenshotPath;
    std::string SettingsPath;
    std::optional<unsigned> Seed;
    int Frames = 0;   // draw this many frames after the first, print a frame report, quit
    int Quality = -1; // graphics quality 0..2 for this run; -1 = the stored setting
    int MaxFps = -1;  // frame limiter in a window; -1 = the display's refresh, 0 = none
};

// Parses argv; on failure returns nothing and fills `error`.
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
// $XDG_DATA_HOME/hitchhaul, else ~/.local/share/hitchhaul.
std::string DefaultDataDir();
