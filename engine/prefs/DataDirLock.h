// SPDX-License-Identifier: GPL-3.0-or-later
// One game per data folder: a lock file in the folder, held with flock() for the life of the
// process. The kernel drops the lock when the process ends, however it ends, so a crash never
// leaves the folder locked.
#pragma once

#include <filesystem>
#include <string>

namespace hh {

class DataDirLock {
public:
    static constexpr const char* kFileName = "hitchhaul.lock";

    enum class Result {
        Locked,        // this process holds the folder
        HeldElsewhere, // another process holds it: do not start
        // No lock could be taken (a read-only folder, a link or a folder where the lock file
        // belongs): do not start either, since nothing then keeps a second copy out.
        Unavailable,
    };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Creates `directory` when missing and takes its lock; `message` says why when the result
    // is not Locked, naming the folder and, when the lock could not be taken, the system's error.
    Result Acquire(const std::filesystem::path& directory, std::string& message);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace hh
