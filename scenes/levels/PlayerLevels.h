// SPDX-License-Identifier: GPL-3.0-or-later
// The player's own levels: level files in the player's data folder ("levels/" beside the saves)
// that carry a name, a countdown and a weather of their own in place of a level number. They are
// outside input: read the careful way, capped and checked like the shipped files, and never able
// to name a path. Their records are kept under a hash of their content, so an edited level starts
// clean and a renamed one keeps its stars.
#pragma once

#include "scenes/levels/LevelData.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kMaxPlayerLevelNameChars = 40;
inline constexpr int kMinPlayerCountdownSeconds = 30;
// The longest countdown the game has: ghosts and replays are capped by it.
inline constexpr int kMaxPlayerCountdownSeconds = 500;
// A level file's most bytes, shipped or the player's.
inline constexpr size_t kMaxLevelFileBytes = 1u << 20;

// The weathers a player's level may ask for, as the file writes them.
inline constexpr std::array<std::string_view, 4> kPlayerWeathers = {"day", "snow", "rain", "night"};

// What a player's level file says about itself.
struct PlayerLevelInfo {
    std::string Name; // free text, 1 to 40 characters
    int CountdownSeconds = 0;
    std::string Weather; // one of kPlayerWeathers
    int Version = kLevelFormatVersion;
    // Set only by a passed check: the game version that checked it and the content it checked.
    std::string CheckedVersion;
    std::string CheckedHash;
    // A hash of everything but the name and the check mark: the records' key.
    std::string ContentHash;
    // Whether the check mark names this very content.
    bool Checked() const { return !CheckedHash.empty() && CheckedHash == ContentHash; }
};

struct PlayerLevelLoad {
    std::optional<LevelData> Level; // Number is the slot the level is played in
    PlayerLevelInfo Info;
    std::string Error; // the loader's message, naming the file and the field
    explicit operator bool() const { return Level.has_value(); }
};

// The level number whose weather is `weather` in `mode`'s environment: the slot a player's level
// is played in. Empty when the environment has no such weather (the city and the lot have day
// and rain only).
std::optional<int> PlayerLevelSlot(LevelMode mode, std::string_view weather);

// Parses a player's level document; `source` names it in the error.
PlayerLevelLoad ParsePlayerLevel(std::string_view text, std::string_view source);
// Reads and parses one file, refusing anything but a regular file under the size cap.
PlayerLevelLoad LoadPlayerLevel(const std::filesystem::path& path);

// The record name a player's level's stars, best time and ghost are kept under.
std::string PlayerLevelRecordName(const PlayerLevelInfo& info);

// <data folder>/levels: the saves' folder when the store is on disk, else the default one.
std::filesystem::path PlayerLevelsDir();

// A file name stem a player's level may have: 1 to 64 letters, digits, spaces, '-', '_' or '.',
// not starting with '.'. Nothing else can reach the folder from the command line or an import.
bool ValidPlayerLevelStem(std::string_view stem);

struct PlayerLevelEntry {
    std::string Stem; // the file name without .json
    std::filesystem::path Path;
    PlayerLevelLoad Load;
};
// Every *.json of the folder, broken ones included (with their reason), sorted by name (a broken
// file by its stem). At most kMaxPlayerLevelFiles are read.
inline constexpr size_t kMaxPlayerLevelFiles = 500;
std::vector<PlayerLevelEntry>
ListPlayerLevels(const std::filesystem::path& dir = PlayerLevelsDir());

// Keeps a loaded player level for the run under its record name, so the driving scene and the
// autopilot can find it once the game manager has selected its record. Returns the kept copy.
const PlayerLevelLoad& KeepPlayerLevel(PlayerLevelLoad load);
// The kept level of that record name; null when none was kept.
const PlayerLevelLoad* KeptPlayerLevel(std::string_view recordName);
// The player's level the game manager has selected, when it is `mode`'s level `number`: what the
// driving scene plays in that slot instead of the shipped file.
const LevelData* SelectedPlayerLevel(LevelMode mode, int number);
