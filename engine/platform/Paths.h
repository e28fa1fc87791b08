// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game's files are: its own read-only data (levels, settings, fonts), found from where
// the executable is rather than from a path built in, and the player's folders as the XDG rules
// place them (settings overrides, screenshots).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

// The outcome of looking for the data folder: the folder, and why it cannot be used when it
// cannot (none found, or one found with files missing or unreadable).
struct DataFolder {
    std::filesystem::path Dir;
    std::string Error; // empty when the folder is there and whole
    explicit operator bool() const { return Error.empty(); }
};

// Files every whole data folder has, relative to it.
const std::vector<std::string>& RequiredDataFiles();

// Looks for the data folder. `overrideDir` ($HH_DATA_DIR) wins when not empty and is then the
// only place looked at. Otherwise the nearest "share/games/hitchhaul" or "share/hitchhaul" (in
// that order) in the executable's folder or one of the four above it: /usr/share/games/hitchhaul
// for the installed /usr/games/hitchhaul, <prefix>/share/hitchhaul for one in <prefix>/bin, and
// <build>/share/hitchhaul (laid out at configure time) for the game and tests of a build folder.
DataFolder FindDataFolder(std::string_view overrideDir, const std::filesystem::path& executable);

// This process's data folder, looked for once from $HH_DATA_DIR and /proc/self/exe.
const DataFolder& GameData();
// A file or folder of the game's data: DataPath("levels"), DataPath("fonts/DejaVuSans.ttf").
// Every reader of shipped data goes through here.
std::filesystem::path DataPath(std::string_view relative);

// $XDG_CONFIG_HOME/hitchhaul, else ~/.config/hitchhaul: the player's own settings overrides.
std::filesystem::path UserConfigDir();
// $XDG_PICTURES_DIR, else the one named in $XDG_CONFIG_HOME/user-dirs.dirs, else ~/Pictures.
std::filesystem::path PicturesDir();

} // namespace hh
