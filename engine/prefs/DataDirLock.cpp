// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/prefs/DataDirLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hh {
namespace {

// What a second copy is told, with why this copy cannot tell whether there is one.
std::string Refusal(const std::filesystem::path& directory, const std::string& why) {
    return "another copy of the game may be running on the data folder '" + directory.string() +
           "': " + why;
}

} // namespace

DataDirLock::~DataDirLock() {
    Release();
}

void DataDirLock::Release() {
    if (fd_ >= 0)
        close(fd_); // closing the last descriptor drops the flock
    fd_ = -1;
}

DataDirLock::Result DataDirLock::Acquire(const std::filesystem::path& directory,
                                         std::string& message) {
    Release();
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    const std::filesystem::path file = directory / kFileName;
    // CLOEXEC: a child process (a browser opened for a link) must not keep the folder locked.
    // NOFOLLOW: a link planted as the lock file would lock (and create) whatever it names.
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
    int err = fd < 0 ? errno : 0;
    if (fd < 0 && (err == EACCES || err == EROFS)) {
        // flock needs no write: a lock file left in a folder made read-only still serves.
        fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        // With no lock file there, the first error (the folder is read-only) is the real one.
        if (fd < 0 && errno != ENOENT)
            err = errno;
    }
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        fd = -1;
        err = EISDIR;
    }
    if (fd < 0) {
        // A folder that could not be made says why better than the missing file in it.
        const std::string why = err == ENOENT && ec ? ec.message() : std::strerror(err);
        message = Refusal(directory,
                          "its lock file '" + file.string() + "' cannot be taken (" + why + ")");
        return Result::Unavailable;
    }
    int rc;
    do
        rc = flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        close(fd);
        if (err == EWOULDBLOCK) {
            message = "another copy of the game is already running on the data folder '" +
                      directory.string() + "'";
            return Result::HeldElsewhere;
        }
        message = Refusal(directory, "its lock file '" + file.string() + "' cannot be locked (" +
                                         std::strerror(err) + ")");
        return Result::Unavailable;
    }
    fd_ = fd;
    return Result::Locked;
}

} // namespace hh
