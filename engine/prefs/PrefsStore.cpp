// SPDX-License-Identifier: GPL-3.0-or-later
// SQLite backing of the preferences store. Keys and values are always bound as parameters; the
// rollback journal (synchronous FULL) makes each save all-or-nothing across crashes.
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <sqlite3.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <system_error>

namespace hh {
namespace fs = std::filesystem;

// Owns the connection and its two long-lived statements. Finalizing or closing a null pointer does
// nothing, so a half-opened Db can be destroyed at any point of TryOpen.
struct PrefsStore::Db {
    sqlite3* Handle = nullptr;
    sqlite3_stmt* Upsert = nullptr;
    sqlite3_stmt* Remove = nullptr;

    ~Db() {
        sqlite3_finalize(Upsert);
        sqlite3_finalize(Remove);
        sqlite3_close(Handle); // finalized statements: never leaves the connection open
    }
    std::string Error() const { return Handle ? sqlite3_errmsg(Handle) : "out of memory"; }
    bool Exec(const char* sql) {
        return sqlite3_exec(Handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
};

namespace {

// While a test hooks the file steps (hh::SetFileStepHook), stores open through this thin VFS,
// which hands every write, sync, truncation and deletion of the store and its journal to the
// hook first: a crash test can stop a save at each of them, or fail one as a full disk would.
// Without a hook the default VFS is used and none of this runs.
struct HookedFile {
    sqlite3_file Base;
    sqlite3_file* Real; // placed right after this struct, in the same allocation
    const char* Path;
};

sqlite3_vfs* RealVfs() {
    return sqlite3_vfs_find(nullptr);
}
sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<HookedFile*>(f)->Real;
}
bool Allowed(FileStep step, sqlite3_file* f) {
    const char* path = reinterpret_cast<HookedFile*>(f)->Path;
    return FileStepAllowed(step, path ? fs::path(path) : fs::path());
}

int HookedClose(sqlite3_file* f) {
    return Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
}
int HookedRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xRead(Real(f), buf, n, at);
}
int HookedWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    if (!Allowed(FileStep::Write, f))
        return SQLITE_IOERR_WRITE;
    return Real(f)->pMethods->xWrite(Real(f), buf, n, at);
}
int HookedTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (!Allowed(FileStep::Write, f))
        return SQLITE_IOERR_TRUNCATE;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int HookedSync(sqlite3_file* f, int flags) {
    if (!Allowed(FileStep::Sync, f))
        return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int HookedFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int HookedLock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int HookedUnlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int HookedCheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int HookedFileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int HookedSectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int HookedDeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}

// Version 1 methods only: the store uses the rollback journal, never shared memory or mmap.
const sqlite3_io_methods kHookedMethods = {1,
                                           HookedClose,
                                           HookedRead,
                                           HookedWrite,
                                           HookedTruncate,
                                           HookedSync,
                                           HookedFileSize,
                                           HookedLock,
                                           HookedUnlock,
                                           HookedCheckReservedLock,
                                           HookedFileControl,
                                           HookedSectorSize,
                                           HookedDeviceCharacteristics,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           nullptr};

int HookedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* hooked = reinterpret_cast<HookedFile*>(f);
    hooked->Base.pMethods = nullptr;
    hooked->Real = reinterpret_cast<sqlite3_file*>(hooked + 1);
    hooked->Path = name;
    const int rc = RealVfs()->xOpen(RealVfs(), name, hooked->Real, flags, outFlags);
    if (hooked->Real->pMethods)
        hooked->Base.pMethods = &kHookedMethods;
    return rc;
}
int HookedDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (!FileStepAllowed(FileStep::Write, name ? fs::path(name) : fs::path()))
        return SQLITE_IOERR_DELETE;
    return RealVfs()->xDelete(RealVfs(), name, syncDir);
}
int HookedAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return RealVfs()->xAccess(RealVfs(), name, flags, out);
}
int HookedFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return RealVfs()->xFullPathname(RealVfs(), name, n, out);
}

// The VFS's name, registered on first use.
const char* HookedVfsName() {
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v = *RealVfs();
        v.szOsFile = static_cast<int>(sizeof(HookedFile)) + RealVfs()->szOsFile;
        v.zName = "hh-hooked";
        v.pNext = nullptr;
        v.xOpen = HookedOpen;
        v.xDelete = HookedDelete;
        v.xAccess = HookedAccess;
        v.xFullPathname = HookedFullPathname;
        return v;
    }();
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    return registered ? vfs.zName : nullptr;
}

bool IsBusy(int rc) {
    // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff is 5, SQLITE_BUSY.
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// Only what SQLite itself calls damage (or a file that is not our store) is moved aside; a file
// it could not reach (permissions, disk, memory) may be the player's progress, kept for later.
bool IsDamage(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR: // a statement of ours failed on the file's schema: a foreign database
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
        return true;
    default:
        return false;
    }
}

// A few words the player can act on.
std::string PlayerReason(sqlite3* handle, int rc) {
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "the save file is in use by another program";
    case SQLITE_READONLY:
        return "the save file is read-only";
    case SQLITE_NOMEM:
        return "out of memory";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "the save file is damaged";
    default:
        break;
    }
    // A full disk can also surface as a general I/O error; the saved errno tells it apart.
    const int err = handle ? sqlite3_system_errno(handle) : 0;
    if (err == ENOSPC)
        return "the disk is full";
    if (err != 0)
        return std::strerror(err);
    return sqlite3_errstr(rc);
}

// Log lines quote paths and keys; keep control bytes out of them.
std::string Printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The link itself is examined, not its target, so a dangling symlink counts as existing.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found &&
           fs::symlink_status(p, ec).type() != fs::file_type::none;
}

} // namespace

PrefsStore::PrefsStore() = default;

// Never throws for a store it cannot open: it leaves db_ null with fileBacked_ set, so values work
// in memory while Save reports the failure. A bad file gets one second attempt, after it has been
// moved aside.
PrefsStore::PrefsStore(const fs::path& directory) : fileBacked_(true) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        Log::Error("Preferences: cannot create the directory '" + Printable(directory.string()) +
                   "' (" + ec.message() + "); settings will not be saved this run");
        openReason_ = ec.message();
        SetProblem("Saved progress could not be opened (" + openReason_ + "); playing on defaults");
        return;
    }
    path_ = directory / kFileName;

    // Asked before TryOpen, which creates a missing file; the clean-up below may only delete a
    // file that was not there before.
    const bool existed = Exists(path_);
    std::string why;
    OpenResult result = TryOpen(why, openReason_);
    if (result == OpenResult::BadFile && Exists(path_)) {
        // Never overwrite what may be the player's progress: keep it beside the new store.
        values_.clear();
        MoveAside();
        // If the rename failed the same bad file is still there, and a second attempt would only
        // meet it again.
        if (!Exists(path_))
            result = TryOpen(why, openReason_);
    }
    if (result == OpenResult::Ok) {
        // The first attempt may have left a reason here even though the second succeeded.
        openReason_.clear();
        return;
    }
    db_.reset();
    values_.clear();
    // A store this run created and could not fill (a full disk) is nothing: no empty file stays.
    if (!existed && fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) == 0 && !ec) {
        fs::remove(path_, ec);
        fs::remove(path_.string() + "-journal", ec);
    }
    if (result == OpenResult::Busy)
        Log::Error("Preferences: '" + Printable(path_.string()) +
                   "' is locked by another process (" + why +
                   "); starting with defaults, settings will not be saved this run");
    else
        Log::Error("Preferences: cannot use '" + Printable(path_.string()) + "' (" + why +
                   "); left it in place, starting with defaults, settings will not be saved "
                   "this run");
    SetProblem("Saved progress could not be opened (" + openReason_ + "); playing on defaults");
}

// Counts a new problem only when the text changes. Ten saves failing on a full disk count once; a
// successful save clears the text, so the same failure after it counts again.
void PrefsStore::SetProblem(std::string text) {
    if (text != problem_)
        ++problemCount_;
    problem_ = std::move(text);
}

PrefsStore::~PrefsStore() = default;

PrefsStore::OpenResult PrefsStore::TryOpen(std::string& why, std::string& reason) {
    db_ = std::make_unique<Db>();
    values_.clear();
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(path_, ec).type();
    if (type != fs::file_type::not_found && type != fs::file_type::regular &&
        type != fs::file_type::symlink) {
        why = "not a regular file";
        reason = "the save file is not a file";
        return OpenResult::BadFile;
    }

    int rc =
        sqlite3_open_v2(path_.c_str(), &db_->Handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        FileStepHookInstalled() ? HookedVfsName() : nullptr);
    auto fail = [&](int code) {
        why = db_->Error();
        reason = PlayerReason(db_->Handle, code);
        if (IsBusy(code))
            return OpenResult::Busy;
        // With no file there is nothing to move aside: the directory itself is unusable.
        return Exists(path_) && IsDamage(code) ? OpenResult::BadFile : OpenResult::Failed;
    };
    if (rc != SQLITE_OK)
        return fail(rc);
    // Start-up may wait a little for another reader; saves later wait kBusyWaitMs at most.
    sqlite3_busy_timeout(db_->Handle, 1000);
    sqlite3_extended_result_codes(db_->Handle, 1);

    // The check reads every page, so a torn or foreign file is found now, not at the first save.
    // The full check, not the quick one: an index that disagrees with its table passes the quick
    // check, reads fine, and then fails every save (found by fuzzing the store's opening).
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db_->Handle, "PRAGMA integrity_check(1)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    rc = sqlite3_step(stmt);
    std::string verdict;
    if (rc == SQLITE_ROW && sqlite3_column_text(stmt, 0))
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        return fail(rc);
    if (verdict != "ok") {
        why = "integrity check failed: " + verdict;
        reason = "the save file is damaged";
        return OpenResult::BadFile;
    }

    if (!db_->Exec("PRAGMA journal_mode=DELETE") || !db_->Exec("PRAGMA synchronous=FULL"))
        return fail(sqlite3_errcode(db_->Handle));

    // Created only when missing, so a read-only file can still be read.
    bool hasTable = false;
    rc = sqlite3_prepare_v2(db_->Handle,
                            "SELECT 1 FROM sqlite_master WHERE type='table' AND name='prefs'", -1,
                            &stmt, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    rc = sqlite3_step(stmt);
    hasTable = rc == SQLITE_ROW;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return fail(rc);
    if (!hasTable &&
        !db_->Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL)"))
        return fail(sqlite3_errcode(db_->Handle));

    rc = sqlite3_prepare_v2(db_->Handle, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return fail(rc);
    int skipped = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (sqlite3_column_type(stmt, 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
            if (v >= INT_MIN && v <= INT_MAX)
                values_[std::move(key)] = static_cast<int>(v);
            else // kept as its digits, so reading it as an int is refused aloud
                values_[std::move(key)] = std::to_string(v);
            break;
        }
        case SQLITE_FLOAT: {
            // Another tool may have written a whole number as a real (12345.0): it is that int.
            const double v = sqlite3_column_double(stmt, 1);
            if (std::isfinite(v) && v == std::floor(v) && v >= INT_MIN && v <= INT_MAX) {
                values_[std::move(key)] = static_cast<int>(v);
            } else {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
                values_[std::move(key)] = std::string(t ? t : "");
            }
            break;
        }
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            values_[std::move(key)] =
                std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 1)));
            break;
        }
        default:
            Log::Warning("Preferences: ignoring the stored value of '" + Printable(key) +
                         "', which is neither a number nor a text");
            ++skipped; // nothing of ours writes other types
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return fail(rc);
    if (skipped > 0)
        Log::Warning("Preferences: ignored " + std::to_string(skipped) +
                     " stored value(s) that are neither an int nor a string");

    if (sqlite3_prepare_v2(db_->Handle, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)",
                           -1, &db_->Upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_->Handle, "DELETE FROM prefs WHERE key = ?1", -1, &db_->Remove,
                           nullptr) != SQLITE_OK)
        return fail(sqlite3_errcode(db_->Handle));

    if (sqlite3_db_readonly(db_->Handle, "main") == 1)
        Log::Warning("Preferences: '" + Printable(path_.string()) +
                     "' is read-only; changes will not be saved");
    sqlite3_busy_timeout(db_->Handle, kBusyWaitMs);
    return OpenResult::Ok;
}

// Renames the file within its own folder and leaves db_ null. It returns nothing: the caller
// learns of a failed rename by finding path_ still there.
void PrefsStore::MoveAside() {
    db_.reset(); // close before renaming
    const std::string base = path_.string() + ".corrupt-" + UtcStamp();
    std::string target = base;
    // The stamp is exact to a second, so a second bad file within it gets "-2", the next "-3"; an
    // earlier copy is not overwritten.
    for (int n = 2; Exists(target); ++n)
        target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) {
        Log::Error("Preferences: '" + Printable(path_.string()) +
                   "' is unreadable or corrupt and could not be moved aside (" + ec.message() +
                   ")");
        return;
    }
    // A journal left beside the bad file belongs to it; applied to a fresh store it would
    // corrupt that too.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        // The side files take the new base name plus their old suffix, the name SQLite looks for
        // if the moved file is opened again.
        const fs::path side = path_.string() + suffix;
        if (Exists(side))
            fs::rename(side, target + suffix, ec);
    }
    Log::Error("Preferences: '" + Printable(path_.string()) +
               "' was unreadable or corrupt; moved it to '" + Printable(target) +
               "' and started with default settings");
}

namespace {

// The whole number `text` spells, in int range: digits with an optional sign, or a decimal
// number whose fraction is zero ("12345.0", "1e3"). Nothing else: no spaces, no "0x10".
std::optional<int> WholeNumber(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    long long whole = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, whole);
    if (ec == std::errc() && p == end)
        return whole >= INT_MIN && whole <= INT_MAX ? std::optional<int>(static_cast<int>(whole))
                                                    : std::nullopt;
    double real = 0.0;
    auto [q, ec2] = std::from_chars(text.data(), end, real);
    if (ec2 != std::errc() || q != end || !std::isfinite(real) || real != std::floor(real) ||
        real < INT_MIN || real > INT_MAX)
        return std::nullopt;
    return static_cast<int>(real);
}

} // namespace

std::optional<int> PrefsStore::FindInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return std::nullopt;
    if (const int* v = std::get_if<int>(&it->second))
        return *v;
    const std::string& text = std::get<std::string>(it->second);
    if (auto whole = WholeNumber(text))
        return whole;
    if (refusedKeys_.insert(std::string(key)).second)
        Log::Warning("Preferences: '" + Printable(key) + "' holds '" +
                     Printable(text.substr(0, 40)) +
                     "', which is no whole number in range; its default is used");
    return std::nullopt;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    return FindInt(key).value_or(defaultValue);
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end())
        return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// Records the key, not the value. Save looks the value up later, so setting a key to 3, 4 and then
// 5 writes one row holding 5.
void PrefsStore::MarkChanged(std::string_view key) {
    if (pending_.find(key) == pending_.end())
        pending_.emplace(key);
}

void PrefsStore::SetInt(std::string_view key, int value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // An equal value leaves nothing to save. A string under this key gives a null pointer, so
        // replacing "5" with 5 counts as a change.
        if (const int* v = std::get_if<int>(&it->second); v && *v == value)
            return;
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    MarkChanged(key);
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        const std::string* s = std::get_if<std::string>(&it->second);
        if (s && *s == value)
            return;
        it->second = std::string(value);
    } else {
        values_.emplace(std::string(key), std::string(value));
    }
    MarkChanged(key);
}

// A key that is pending but absent from values_ is how Save recognises a deletion, so both steps
// are needed. A key set and deleted between two saves costs one DELETE that matches no row.
void PrefsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return;
    values_.erase(it);
    MarkChanged(key);
}

std::vector<PrefEntry> PrefsStore::All() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_)
        out.push_back({key, value});
    return out;
}

// False for a memory store, after a failed open and for a read-only file; values can still be read
// and set in all three.
bool PrefsStore::IsPersistent() const {
    return db_ && sqlite3_db_readonly(db_->Handle, "main") == 0;
}

bool PrefsStore::Save() {
    if (pending_.empty())
        return !fileBacked_ || db_ != nullptr;
    if (!fileBacked_) {
        pending_.clear();
        RunWhenSaved();
        return true;
    }
    if (!db_) {
        // The reason was logged when the store was opened.
        SetProblem("Progress could not be saved: " + openReason_);
        return false;
    }

    sqlite3* h = db_->Handle;
    std::string why;
    int failedCode = SQLITE_OK;
    auto bindText = [](sqlite3_stmt* s, int i, std::string_view text) {
        return sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT);
    };
    bool ok = db_->Exec("BEGIN IMMEDIATE");
    if (!ok) {
        why = db_->Error();
        failedCode = sqlite3_extended_errcode(h);
    }
    const size_t total = pending_.size();
    size_t written = 0;
    for (auto key = pending_.begin(); ok && key != pending_.end(); ++key) {
        auto it = values_.find(*key);
        sqlite3_stmt* s = it == values_.end() ? db_->Remove : db_->Upsert;
        int rc = bindText(s, 1, *key);
        if (rc == SQLITE_OK && it != values_.end()) {
            if (const int* v = std::get_if<int>(&it->second))
                rc = sqlite3_bind_int(s, 2, *v);
            else
                rc = bindText(s, 2, std::get<std::string>(it->second));
        }
        if (rc == SQLITE_OK)
            rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) {
            ok = false;
            why = db_->Error();
            failedCode = rc;
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        ++written;
        if (ok && saveHook_)
            saveHook_(written, total);
    }
    if (ok && !db_->Exec("COMMIT")) {
        ok = false;
        why = db_->Error();
        failedCode = sqlite3_extended_errcode(h);
    }
    if (!ok) {
        const std::string reason = PlayerReason(h, failedCode); // before the rollback's own
        if (!sqlite3_get_autocommit(h))
            db_->Exec("ROLLBACK");
        Log::Error("Preferences: saving to '" + Printable(path_.string()) + "' failed (" + why +
                   "); the stored values are unchanged, the changes wait for the next save");
        SetProblem("Progress could not be saved: " + reason);
        return false;
    }
    pending_.clear();
    problem_.clear();
    RunWhenSaved();
    return true;
}

void PrefsStore::WhenSaved(std::function<void()> then) {
    whenSaved_.push_back(std::move(then));
    if (pending_.empty() && (!fileBacked_ || db_))
        RunWhenSaved();
}

void PrefsStore::RunWhenSaved() {
    // Taken out first: a callback may ask for more.
    std::vector<std::function<void()>> ready;
    ready.swap(whenSaved_);
    for (auto& then : ready)
        then();
}

} // namespace hh
