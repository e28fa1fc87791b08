// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide preferences store behind hh::Prefs.
#include "engine/prefs/Prefs.h"

#include "engine/core/Log.h"

#include <cstdlib>
#include <memory>
#include <pwd.h>
#include <unistd.h>

namespace hh {
namespace {

// Null means no store is open. The reference lets Open, Close and Store replace or reset the one
// shared pointer, which is created on the first call.
std::unique_ptr<PrefsStore>& Current() {
    static std::unique_ptr<PrefsStore> store;
    return store;
}

} // namespace

bool Prefs::Open(const std::filesystem::path& directory) {
    // Commits the old store's pending changes before the new one loads its values; reopening the
    // same directory would otherwise read the file without them.
    Close();
    Current() = std::make_unique<PrefsStore>(directory);
    // False still leaves a usable store, whose values live in memory.
    return Current()->IsPersistent();
}

void Prefs::OpenInMemory() {
    Close();
    Current() = std::make_unique<PrefsStore>();
}

bool Prefs::Close(std::string* problem) {
    auto& store = Current();
    if (!store)
        return true;
    // The pending check comes first because Save() returns false for a file-backed store without a
    // database even when nothing has changed, and that is no loss to report.
    const bool saved = store->PendingChanges() == 0 || store->Save();
    if (!saved && problem)
        *problem = store->Problem();
    // Runs after a failed save too, dropping the changes, so the reason is copied out above while
    // the store still exists.
    store.reset();
    return saved;
}

bool Prefs::IsOpen() {
    return Current() != nullptr;
}

// The reference holds only until the next Open, OpenInMemory or Close, which destroy the store.
PrefsStore& Prefs::Store() {
    auto& store = Current();
    if (!store) {
        // Keep the game running; the app opens the store before any scene is built.
        Log::Warning("Preferences used before Prefs::Open; values are kept in memory only");
        // From here IsOpen() is true and Save() succeeds without writing a file.
        store = std::make_unique<PrefsStore>();
    }
    return *store;
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
std::optional<int> Prefs::FindInt(std::string_view key) {
    return Store().FindInt(key);
}
void Prefs::SetInt(std::string_view key, int value) {
    Store().SetInt(key, value);
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Store().SetString(key, value);
}
bool Prefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
}
bool Prefs::Save() {
    return Store().Save();
}
void Prefs::WhenSaved(std::function<void()> then) {
    Store().WhenSaved(std::move(then));
}
std::vector<PrefEntry> Prefs::All() {
    return Store().All();
}

std::filesystem::path Prefs::DefaultDirectory() {
    // Relative values of XDG_DATA_HOME are invalid and ignored, as the XDG rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "hitchhaul";
    const char* home = std::getenv("HOME");
    // An unset, empty or relative HOME, such as "games", falls back to the user's passwd entry.
    if (!home || home[0] != '/') {
        const passwd* pw = getpwuid(getuid());
        home = pw && pw->pw_dir && pw->pw_dir[0] == '/' ? pw->pw_dir : nullptr;
    }
    if (!home)
        return std::filesystem::current_path() / ".hitchhaul";
    return std::filesystem::path(home) / ".local" / "share" / "hitchhaul";
}

} // namespace hh
