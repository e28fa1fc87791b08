// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences store: int and string values by key, read and written in memory and committed
// to an SQLite file by Save() in one transaction, so a crash mid-save keeps the old values or the
// new ones, never a mix of both.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hh {

// A key holds one value, an int or a string; writing the other type replaces it.
using PrefValue = std::variant<int, std::string>;

struct PrefEntry {
    std::string Key;
    PrefValue Value;
    friend bool operator==(const PrefEntry&, const PrefEntry&) = default;
};

class PrefsStore {
public:
    static constexpr const char* kFileName = "prefs.db";

    // A store that lives in memory only; Save() succeeds and writes nothing.
    PrefsStore();
    // The store in `directory`/prefs.db, created with the directory when missing. A file SQLite
    // reports as damaged (or not a store at all) is moved aside (prefs.db.corrupt-<time>) and
    // the store starts empty. A file that cannot be opened for another reason (permissions, a
    // lock, a full disk) is left as it is: values stay in memory and Save() reports failure.
    explicit PrefsStore(const std::filesystem::path& directory);
    // Does not save: unsaved changes are dropped, as in a crash. Prefs::Close saves first.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // A missing key gives the default. A string (an edited store, another tool) that spells a
    // whole number an int holds ("12345", "12345.0") reads as that number; any other string
    // gives the default and one log line naming the key, never silently.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    // The int stored under `key`, read as GetInt reads it; empty when the key is missing or
    // holds no whole number (logged as GetInt logs it).
    std::optional<int> FindInt(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    // Every key with its value, in key order.
    std::vector<PrefEntry> All() const;

    // Commits every change since the last successful save in one transaction. On failure the
    // file keeps its previous values, the changes stay pending for the next save and a log line
    // says why. Another process holding the file makes it fail after kBusyWaitMs, not block.
    bool Save();
    static constexpr int kBusyWaitMs = 50;
    size_t PendingChanges() const { return pending_.size(); }

    // True when the values are backed by a file that can be written.
    bool IsPersistent() const;
    // What the player should be told, in a few words: why the store could not be opened, or why
    // the last save failed; "" while all is well. ProblemCount() grows with each new problem
    // (a failed save after a good one, or a different reason), so a watcher can tell it again.
    const std::string& Problem() const { return problem_; }
    unsigned ProblemCount() const { return problemCount_; }

    // The store file ("" for a memory store).
    const std::filesystem::path& FilePath() const { return path_; }

    // Runs `then` once the changes pending now (and any made before the next save) are
    // committed: after the next Save() that succeeds, at once when nothing is pending. A file
    // that must match the store (the best run beside its time) is put in place there. Dropped
    // unrun with the store if no such save comes.
    void WhenSaved(std::function<void()> then);

    // Called during Save() after each row written (written = 1..total); the call with
    // written == total comes just before the commit. Crash tests use it to stop a save midway.
    using SaveHook = std::function<void(size_t written, size_t total)>;
    void SetSaveHook(SaveHook hook) { saveHook_ = std::move(hook); }

private:
    struct Db; // the SQLite connection and its statements

    enum class OpenResult { Ok, BadFile, Busy, Failed };
    OpenResult TryOpen(std::string& why, std::string& reason);
    void MoveAside();
    void MarkChanged(std::string_view key);
    void SetProblem(std::string text);
    void RunWhenSaved();

    std::map<std::string, PrefValue, std::less<>> values_;
    std::set<std::string, std::less<>> pending_; // keys written or deleted since the last save
    std::filesystem::path path_;
    std::unique_ptr<Db> db_;
    bool fileBacked_ = false; // opened on a directory, whether or not a file could be used
    SaveHook saveHook_;
    std::string problem_;
    std::string openReason_; // why a file-backed store has no file, for its failed saves
    std::vector<std::function<void()>> whenSaved_;
    mutable std::set<std::string, std::less<>> refusedKeys_; // logged once each
    unsigned problemCount_ = 0;
};

} // namespace hh
