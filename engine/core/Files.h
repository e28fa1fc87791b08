// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing files the careful way. Reads open non-blocking (a FIFO or a device named
// where a file belongs never hangs the game), insist on a regular file and stop at a cap. Writes
// create a fresh file that nothing can have planted (O_CREAT | O_EXCL | O_NOFOLLOW) beside the
// target, check every byte, sync it and rename it into place, so a reader sees the old file or
// the whole new one and a symlink at the target is replaced, never followed.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace hh {

struct FileRead {
    enum class Status {
        Ok,
        Missing, // nothing at the path: usually no error at all (no override, no best run yet)
        Refused, // something there, but no regular file, too large or unreadable
    };
    Status State = Status::Missing;
    std::string Bytes;
    // Names the file and says why, ready for a log line; empty when Ok.
    std::string Error;
    // Why alone, without the file's name ("is a pipe, not a file").
    std::string Reason;
    bool TooLarge = false;
    explicit operator bool() const { return State == Status::Ok; }
};

// Reads at most `maxBytes` of `path`; a larger file is refused whole, never cut short.
// `followLinks` false refuses a symlink at the path itself (the game's own folders).
FileRead ReadFile(const std::filesystem::path& path, size_t maxBytes, bool followLinks = true);

// How the folder of a written file is checked before anything is made in it.
enum class FolderRule {
    // A folder the player named (--screenshot DIR/x.png): it must exist and be a folder.
    AsNamed,
    // A folder of the game's own (the data folder's ghosts/): made when missing, and refused
    // when it is a symlink or anyone else may write in it without the sticky bit.
    Own,
};

// A file written beside its target under a temporary name, checked to its last byte and synced,
// waiting to be renamed into place by Commit(). Dropped (the temporary removed) when destroyed
// uncommitted. Moves, never copies.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Writes `bytes` to `StagedPath(target)`; on failure the result is empty and `why` (naming
    // the file) says what went wrong. Anything already at the staged path (a leftover of a
    // crash, or something planted) is removed first, never written through.
    static StagedFile Write(const std::filesystem::path& target, std::string_view bytes,
                            FolderRule rule, std::string* why);
    // The temporary's name: ".<name>.staged" beside `target`. Start-up code may find one left
    // by a crash between a write and its commit.
    static std::filesystem::path StagedPath(const std::filesystem::path& target);

    // Renames the staged file over the target and syncs the folder. False, with `why`, when
    // the rename fails; the staged file is then removed.
    bool Commit(std::string* why);
    // Removes the staged file.
    void Discard();
    explicit operator bool() const { return dirFd_ >= 0; }
    const std::filesystem::path& Target() const { return target_; }

private:
    int dirFd_ = -1;
    std::string stagedName_;
    std::filesystem::path target_;
};

// Stage and commit in one: the target holds the old bytes or all of the new ones.
bool WriteFile(const std::filesystem::path& target, std::string_view bytes, FolderRule rule,
               std::string* why);

// The steps of a careful write, for tests that stop or fail a write at each of them.
enum class FileStep { Create, Write, Sync, Rename };
// Called before each step with the target's path; returning false fails that step as if the
// system had (full disk, I/O error). One process-wide hook; pass {} to remove it.
using FileStepHook = std::function<bool(FileStep step, const std::filesystem::path& target)>;
void SetFileStepHook(FileStepHook hook);
// Calls the hook, if any, for a step done elsewhere (the preferences store's own writes).
bool FileStepAllowed(FileStep step, const std::filesystem::path& target);
bool FileStepHookInstalled();

// `text` with control bytes as \xNN: paths quoted in log lines and messages.
std::string PrintablePath(const std::filesystem::path& path);

} // namespace hh
