// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/prefs/DataDirLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace hh {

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
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW); // flock needs no write
    if (fd < 0) {
        message = "cannot create the lock file in the data folder '" + directory.string() + "' (" +
                  std::strerror(errno) + ")";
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
        message =
            "cannot lock the data folder '" + directory.string() + "' (" + std::strerror(err) + ")";
        return Result::Unavailable;
    }
    fd_ = fd;
    return Result::Locked;
}

} // namespace hh
