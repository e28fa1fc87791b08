// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the game.
#pragma once

#include <optional>
#include <string>
#include <string_view>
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
    bool CheckLevels = false;   // check every level file and play each, then quit
    std::string CheckLevelPath; // check one player's level file, print one line, quit
    std::string ImportPath;     // check a player's level file and copy it into the folder
    int Width = 1280;
    int Height = 720;
    bool Fullscreen = false;
    bool SizeGiven = false; // --size or --fullscreen said how: the remembered window is not used
    std::string ScreenshotPath;
    std::string SettingsPath;
    std::optional<unsigned> Seed;
    bool Help = false;      // print the usage and stop
    bool Version = false;   // print the version and stop
    int Frames = 0;         // draw this many frames after the first, print a frame report, quit
    int Quality = -1;       // graphics quality 0..2 for this run; -1 = the stored setting
    int MaxFps = -1;        // frame limiter in a window; -1 = the display's refresh, 0 = none
    std::string RecordPath; // write the run's replay here at exit
    std::string ReplayPath; // play this replay (in a window or headless)
    std::string VerifyReplayPath; // simulate this replay headless, say how it went, quit
    bool Passes = false;          // with --frames: time each pass of the renderer apart
    float RenderScale = 0.0f;     // the 3-D scene's scale of the window, 0.25..1; 0 = the quality's
};

// One flag as --help and the manual page list it.
struct FlagHelp {
    const char* Flag;  // "--fps"
    const char* Value; // "N", or "" for a switch
    const char* Text;  // what it does, one line
};
const std::vector<FlagHelp>& Flags();

// Parses argv; on failure returns nothing and fills `error` (naming the flag and its value).
std::optional<AppOptions> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string UsageText();
std::string VersionText();
// $XDG_DATA_HOME/hitchhaul, else ~/.local/share/hitchhaul.
std::string DefaultDataDir();

// Longest time a run or a script step may ask for (about eleven and a half days).
inline constexpr double kMaxSeconds = 1e6;
// A number of seconds written in full: finite, from 0 to kMaxSeconds ("nan", "inf" and "1e308"
// are refused, as are signs, spaces and trailing characters).
std::optional<double> ParseSeconds(std::string_view text);
// Outside text made safe to echo to a terminal or the log: control characters (terminal escapes
// included) and bytes that are not UTF-8 come out as \xNN.
std::string Printable(std::string_view text);
