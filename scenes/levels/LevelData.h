// SPDX-License-Identifier: GPL-3.0-or-later
// One driving level as read from its file: start markers, volumes, route and traffic, in world
// metres. The loader treats a level file as outside data: it validates every field and returns an
// error value with a log line instead of throwing or crashing.
#pragma once

#include "engine/core/Math.h"
#include "state/LevelMode.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Each of a mode's kLevelsPerMode levels has its own file.
// The level format this game reads (the files' optional "version").
inline constexpr int kLevelFormatVersion = 1;
// Most entries a level may hold in each list: far above what a level needs, far below what
// would make one slow to build, so a hostile file is refused rather than played.
inline constexpr size_t kMaxRoutePoints = 2048;
inline constexpr size_t kMaxBoxesPerList = 256;
inline constexpr size_t kMaxLandslides = 16;
inline constexpr size_t kMaxStones = 64;
inline constexpr size_t kMaxTrafficLoops = 16;
inline constexpr size_t kMaxTrafficWaypoints = 256;

// A point on the map. Without a height it sits on the ground of the level's environment.
struct LevelPoint {
    float X = 0.0f;
    float Z = 0.0f;
    std::optional<float> Y; // absolute world height when given
};

// A start marker: where an object stands and which way it faces (yaw 0 faces +Z, 90 faces +X).
struct LevelPlacement {
    LevelPoint Position;
    float YawDegrees = 0.0f;
};

// An upright box. Without a height its bottom rests on the ground under its centre.
struct LevelBox {
    LevelPoint Center;
    hh::Vec3 Size{1.0f};
    float YawDegrees = 0.0f;
    // A hurdle's look, one of kHurdleLooks; empty (the default): chosen from its shape.
    std::string Look;
};
inline constexpr std::array<std::string_view, 4> kHurdleLooks = {"barrier", "bales", "rock",
                                                                 "cones"};

// A landslide: driving into the trigger brings down the stones.
struct LevelLandslide {
    LevelBox Trigger;
    std::vector<LevelPoint> Stones;
};

// Traffic cars drive round the loop's waypoints in order, then from the first again.
struct LevelTrafficLoop {
    std::vector<LevelPoint> Waypoints;
    int Cars = 1;
};

struct LevelData {
    LevelMode Mode = LevelMode::Hill;
    int Number = 1; // 1-based level number within its mode
    LevelPlacement Tractor;
    LevelPlacement Trailer;
    LevelPlacement Driver;
    LevelBox GetInZone;            // where the driver may get into the tractor
    std::vector<LevelPoint> Route; // from the trailer to the parking point, at least two points
    LevelBox Parking;
    std::vector<LevelBox> Hurdles;
    std::vector<LevelBox> Water;
    std::vector<LevelLandslide> Landslides;
    std::vector<LevelBox> Gates;
    std::vector<LevelBox> FailSurfaces; // surfaces the cargo must not touch
    std::vector<LevelTrafficLoop> Traffic;
    // The file's bytes, hashed: a recorded run names the level content it was driven on.
    uint64_t ContentHash = 0;
};

// The outcome of reading a level: the level, or the reason it could not be read.
struct LevelLoad {
    std::optional<LevelData> Level;
    std::string Error;
    explicit operator bool() const { return Level.has_value(); }
};

// Parses and validates one level document. `source` names it in the error ("city/2.json").
// When `expectMode`/`expectNumber` are given, the document must declare that mode and number.
LevelLoad ParseLevel(std::string_view text, std::string_view source,
                     std::optional<LevelMode> expectMode = std::nullopt,
                     std::optional<int> expectNumber = std::nullopt);

// The hash of a level document's bytes.
uint64_t LevelContentHash(std::string_view text);
// Reads the level content of a player's level document (its own fields, such as its name, are
// read by PlayerLevels) and gives it level number `number`, the slot it is played in.
LevelLoad ParseLevelContent(std::string_view text, std::string_view source, int number);

// The level files' root folder: "levels" in the game's data folder.
std::filesystem::path DefaultLevelsDir();
// <root>/<mode>/<number>.json; the path is built from the enum and the number only.
std::filesystem::path LevelFilePath(const std::filesystem::path& root, LevelMode mode, int number);
// Reads and parses a level file. Failures come back as an error and one log line
// "Level file <path>: <reason>".
LevelLoad LoadLevel(LevelMode mode, int number,
                    const std::filesystem::path& root = DefaultLevelsDir());
// The level numbers of a mode that have a file, in order.
std::vector<int> AvailableLevels(LevelMode mode,
                                 const std::filesystem::path& root = DefaultLevelsDir());

// Direction a yaw faces on the ground plane.
inline hh::Vec3 YawForward(float yawDegrees) {
    const float r = glm::radians(yawDegrees);
    return {std::sin(r), 0.0f, std::cos(r)};
}

// The level `number` of a mode as read from its file, once per run; empty (after one log line)
// when the file is missing or broken, since such a level cannot be played.
const LevelData* PlayedLevel(LevelMode mode, int number);
// Reads the played levels from `root` from now on instead of the default folder, forgetting the
// levels read so far (the level checker's folder, tests). Levels handed out before are invalid.
void UseLevelsFolder(const std::filesystem::path& root);
// Asked first by PlayedLevel: a level to play in place of the file's (a player's own level in
// its slot), or null for the file's. The player's levels install theirs.
using PlayedLevelOverride = const LevelData* (*)(LevelMode mode, int number);
void SetPlayedLevelOverride(PlayedLevelOverride override);
// Whether the level's file loads: the menu offers only these levels.
bool LevelPlayable(LevelMode mode, int number);
