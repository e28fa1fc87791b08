// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the game's data folder from the executable's place, and the player's XDG folders.
#include "engine/platform/Paths.h"

#include "engine/core/Files.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace hh {
namespace fs = std::filesystem;
namespace {

constexpr int kLevelsAbove = 4; // build/tests/<area>/<sub>/binary is the deepest we lay out

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// Empty when `relative` is a readable, non-empty regular file under `dir`, else what is wrong.
std::string CheckFile(const fs::path& dir, const std::string& relative) {
    const fs::path p = dir / relative;
    std::error_code ec;
    const auto linkStatus = fs::symlink_status(p, ec);
    if (ec || !fs::exists(linkStatus))
        return relative + " is missing";
    const auto status = fs::status(p, ec);
    if (ec || !fs::exists(status)) {
        // A link into another package (the fonts) whose target is gone.
        const fs::path target = fs::read_symlink(p, ec);
        return relative + " links to " + Quoted(target) + ", which is missing";
    }
    if (!fs::is_regular_file(status))
        return relative + " is not a file";
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return relative + " cannot be read";
    if (fs::file_size(p, ec) == 0 || ec)
        return relative + " is empty";
    return {};
}

DataFolder Examine(const fs::path& dir) {
    DataFolder folder{dir, {}};
    std::string damage;
    for (const std::string& file : RequiredDataFiles()) {
        const std::string why = CheckFile(dir, file);
        if (!why.empty())
            damage += (damage.empty() ? "" : "; ") + why;
    }
    if (!damage.empty())
        folder.Error = "the game's data in " + Quoted(dir) + " is damaged: " + damage +
                       " (reinstall hitchhaul, or set HH_DATA_DIR to a whole data folder)";
    return folder;
}

fs::path HomeDir() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return home;
    const passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return {};
}

// An XDG base folder: the variable when it holds an absolute path (relative ones are invalid
// and ignored, as the rules say), else the fallback under the home folder.
fs::path XdgBase(const char* variable, const char* underHome) {
    if (const char* v = std::getenv(variable); v && v[0] == '/')
        return v;
    const fs::path home = HomeDir();
    return home.empty() ? fs::path() : home / underHome;
}

} // namespace

const std::vector<std::string>& RequiredDataFiles() {
    static const std::vector<std::string> files = {
        "settings.json",        "levels/hill/1.json",        "levels/offroad/1.json",
        "levels/city/1.json",   "levels/bumpy/1.json",       "levels/parking/1.json",
        "fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf",
    };
    return files;
}

DataFolder FindDataFolder(std::string_view overrideDir, const fs::path& executable) {
    if (!overrideDir.empty()) {
        const fs::path dir(overrideDir);
        std::error_code ec;
        if (!fs::is_directory(dir, ec))
            return {dir, "HH_DATA_DIR names " + Quoted(dir) + ", which is not a folder"};
        return Examine(dir);
    }
    std::string looked;
    fs::path at = executable.parent_path();
    for (int up = 0; up <= kLevelsAbove && !at.empty(); ++up) {
        // Debian's games keep their data under share/games; a build folder and other prefixes
        // under share.
        for (const fs::path& candidate :
             {at / "share" / "games" / "hitchhaul", at / "share" / "hitchhaul"}) {
            std::error_code ec;
            if (fs::is_directory(candidate, ec))
                return Examine(candidate);
            looked += (looked.empty() ? "" : ", ") + candidate.string();
        }
        if (at == at.root_path())
            break;
        at = at.parent_path();
    }
    return {{},
            "the game's data folder was not found (looked for " + looked +
                "); reinstall hitchhaul, or set HH_DATA_DIR to its data folder"};
}

const DataFolder& GameData() {
    static const DataFolder folder = [] {
        const char* env = std::getenv("HH_DATA_DIR");
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return FindDataFolder(env ? env : "", exe);
    }();
    return folder;
}

fs::path DataPath(std::string_view relative) {
    return GameData().Dir / fs::path(relative);
}

fs::path UserConfigDir() {
    const fs::path base = XdgBase("XDG_CONFIG_HOME", ".config");
    return base.empty() ? fs::path() : base / "hitchhaul";
}

fs::path PicturesDir() {
    if (const char* v = std::getenv("XDG_PICTURES_DIR"); v && v[0] == '/')
        return v;
    const fs::path home = HomeDir();
    // xdg-user-dirs writes lines such as XDG_PICTURES_DIR="$HOME/Bilder".
    const fs::path dirsFile = XdgBase("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs";
    // Read the careful way: a pipe planted there must not hang the first F12.
    std::istringstream in(ReadFile(dirsFile, 64 * 1024).Bytes);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"')
            continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME", 0) == 0 && !home.empty())
            value = home.string() + value.substr(5);
        // "$HOME/" alone means the pictures would go in the home folder itself: the tools treat
        // that as "not set", and so do we.
        while (value.size() > 1 && value.back() == '/')
            value.pop_back();
        if (!value.empty() && value[0] == '/' && fs::path(value) != home)
            return value;
    }
    return home.empty() ? fs::path() : home / "Pictures";
}

} // namespace hh
