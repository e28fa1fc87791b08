// SPDX-License-Identifier: GPL-3.0-or-later
// The game's preferences: one process-wide store behind static calls, opened by the app on its
// data directory (or in memory for tests) and saved again on a clean exit.
#pragma once

#include "engine/prefs/PrefsStore.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class Prefs {
public:
    // Opens the store in `directory` (created if missing), saving and closing any store open
    // before. True when the values are backed by a writable file.
    static bool Open(const std::filesystem::path& directory);
    // A fresh, empty store that never touches the disk.
    static void OpenInMemory();
    // Saves, then closes: the clean-exit path. Later calls use a memory store until reopened.
    // False when changes were left unsaved; `problem` then gets the reason for the player.
    static bool Close(std::string* problem = nullptr);
    static bool IsOpen();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::optional<int> FindInt(std::string_view key);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static bool Save();
    // Runs `then` once what is pending now is committed (see PrefsStore::WhenSaved).
    static void WhenSaved(std::function<void()> then);
    static std::vector<PrefEntry> All();

    // The store in use; one in memory (and a warning in the log) if none was opened.
    static PrefsStore& Store();

    // $XDG_DATA_HOME/hitchhaul when that is an absolute path, else ~/.local/share/hitchhaul.
    static std::filesystem::path DefaultDirectory();
};

} // namespace hh
