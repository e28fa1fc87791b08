// SPDX-License-Identifier: GPL-3.0-or-later
// The careful file layer: non-blocking capped reads of regular files, and writes through a fresh
// staged file renamed into place.
#include "engine/core/Files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace hh {
namespace fs = std::filesystem;
namespace {

std::mutex& HookMutex() {
    static std::mutex m;
    return m;
}
FileStepHook& Hook() {
    static FileStepHook hook;
    return hook;
}

std::string Quoted(const fs::path& p) {
    return "'" + PrintablePath(p) + "'";
}

std::string Errno(int err) {
    return std::strerror(err);
}

int CloseKeepingErrno(int fd) {
    const int saved = errno;
    const int rc = close(fd);
    errno = saved;
    return rc;
}

// Opens the folder `dir` for *at() calls, checked by `rule`. -1 with `why` filled otherwise.
int OpenFolder(const fs::path& dir, FolderRule rule, std::string& why) {
    const fs::path folder = dir.empty() ? fs::path(".") : dir;
    if (rule == FolderRule::Own) {
        std::error_code ec;
        fs::create_directories(folder, ec); // an existing symlink is caught below
    }
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    if (rule == FolderRule::Own)
        flags |= O_NOFOLLOW;
    const int fd = open(folder.c_str(), flags);
    if (fd < 0) {
        const int err = errno;
        why = "the folder " + Quoted(folder) +
              (err == ELOOP || err == ENOTDIR ? " is no folder (a link or a file)"
                                              : " cannot be opened (" + Errno(err) + ")");
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        why = "the folder " + Quoted(folder) + " is no folder";
        CloseKeepingErrno(fd);
        return -1;
    }
    // Anyone may rename or replace files in a folder open to all without the sticky bit.
    if (rule == FolderRule::Own && (st.st_mode & S_IWOTH) && !(st.st_mode & S_ISVTX)) {
        why =
            "the folder " + Quoted(folder) + " may be written by anyone; nothing is written there";
        CloseKeepingErrno(fd);
        return -1;
    }
    return fd;
}

bool WriteAll(int fd, std::string_view bytes, std::string& err) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? Errno(errno) : "nothing written";
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string PrintablePath(const fs::path& path) {
    std::string out;
    for (unsigned char c : path.string()) {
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

void SetFileStepHook(FileStepHook hook) {
    std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}

bool FileStepHookInstalled() {
    std::lock_guard lock(HookMutex());
    return static_cast<bool>(Hook());
}

bool FileStepAllowed(FileStep step, const fs::path& target) {
    FileStepHook hook;
    {
        std::lock_guard lock(HookMutex());
        hook = Hook();
    }
    return !hook || hook(step, target);
}

FileRead ReadFile(const fs::path& path, size_t maxBytes, bool followLinks) {
    FileRead r;
    auto refuse = [&](const std::string& why) {
        r.State = FileRead::Status::Refused;
        r.Reason = why;
        r.Error = Quoted(path) + " " + why;
        r.Bytes.clear();
        return r;
    };
    // Non-blocking: opening a FIFO for reading would otherwise wait for a writer forever.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!followLinks)
        flags |= O_NOFOLLOW;
    int fd;
    do
        fd = open(path.c_str(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) {
            r.Reason = "does not exist";
            r.Error = Quoted(path) + " does not exist";
            return r;
        }
        if (err == ELOOP && !followLinks)
            return refuse("is a symbolic link, not a file");
        return refuse("cannot be opened (" + Errno(err) + ")");
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int err = errno;
        close(fd);
        return refuse("cannot be examined (" + Errno(err) + ")");
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return refuse(S_ISDIR(st.st_mode)                          ? "is a folder, not a file"
                      : S_ISFIFO(st.st_mode)                       ? "is a pipe, not a file"
                      : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "is a device, not a file"
                                                                   : "is not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        close(fd);
        r.TooLarge = true;
        return refuse("is larger than " + std::to_string(maxBytes) + " bytes");
    }
    // The size fstat gives is a hint: a file growing under us is still read to the cap only.
    r.Bytes.resize(std::min(maxBytes, static_cast<size_t>(st.st_size)) + 1);
    size_t got = 0;
    while (got <= maxBytes) {
        if (got == r.Bytes.size())
            r.Bytes.resize(std::min(maxBytes + 1, got + 64 * 1024));
        const ssize_t n = read(fd, r.Bytes.data() + got, r.Bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            close(fd);
            return refuse("cannot be read (" + Errno(err) + ")");
        }
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    r.TooLarge = got > maxBytes;
    if (got > maxBytes)
        return refuse("is larger than " + std::to_string(maxBytes) + " bytes");
    r.Bytes.resize(got);
    r.State = FileRead::Status::Ok;
    return r;
}

fs::path StagedFile::StagedPath(const fs::path& target) {
    return target.parent_path() / ("." + target.filename().string() + ".staged");
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : dirFd_(other.dirFd_), stagedName_(std::move(other.stagedName_)),
      target_(std::move(other.target_)) {
    other.dirFd_ = -1;
}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
    if (this != &other) {
        Discard();
        dirFd_ = other.dirFd_;
        stagedName_ = std::move(other.stagedName_);
        target_ = std::move(other.target_);
        other.dirFd_ = -1;
    }
    return *this;
}

StagedFile::~StagedFile() {
    Discard();
}

void StagedFile::Discard() {
    if (dirFd_ < 0)
        return;
    unlinkat(dirFd_, stagedName_.c_str(), 0);
    close(dirFd_);
    dirFd_ = -1;
}

StagedFile StagedFile::Write(const fs::path& target, std::string_view bytes, FolderRule rule,
                             std::string* why) {
    std::string reason;
    auto fail = [&](const std::string& text) {
        if (why)
            *why = "cannot write " + Quoted(target) + ": " + text;
        return StagedFile();
    };
    if (target.filename().empty())
        return fail("it names a folder");
    StagedFile staged;
    staged.target_ = target;
    staged.stagedName_ = StagedPath(target).filename().string();
    staged.dirFd_ = OpenFolder(target.parent_path(), rule, reason);
    if (staged.dirFd_ < 0)
        return fail(reason);

    // Only a file (or a link, replaced itself) is ever replaced: a device, a pipe or a folder
    // named as the target stays what it is (as root, /dev/full would become a plain file).
    struct stat existing {};
    if (fstatat(staged.dirFd_, target.filename().c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(existing.st_mode) && !S_ISLNK(existing.st_mode))
        return fail(S_ISDIR(existing.st_mode) ? "it is a folder"
                                              : "it is a device or a pipe, not a file");

    if (!FileStepAllowed(FileStep::Create, target))
        return fail("the file cannot be created (injected)");
    // A leftover or a planted link at the staged name goes first: unlinkat removes the link
    // itself, and O_EXCL | O_NOFOLLOW then refuses anything that reappears there.
    unlinkat(staged.dirFd_, staged.stagedName_.c_str(), 0);
    const int fd = openat(staged.dirFd_, staged.stagedName_.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) {
        const int err = errno;
        close(staged.dirFd_);
        staged.dirFd_ = -1; // nothing of ours to remove
        return fail("the file cannot be created (" + Errno(err) + ")");
    }
    std::string err;
    bool ok = FileStepAllowed(FileStep::Write, target) || (err = "no space left (injected)", false);
    ok = ok && WriteAll(fd, bytes, err);
    // The bytes reach the disk, and all of them: a full disk shows at fsync on some filesystems.
    if (ok && !FileStepAllowed(FileStep::Sync, target)) {
        err = "the disk did not take it (injected)";
        ok = false;
    }
    if (ok && fsync(fd) != 0) {
        err = "the disk did not take it (" + Errno(errno) + ")";
        ok = false;
    }
    struct stat st {};
    if (ok && (fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) != bytes.size())) {
        err = "it came out " + std::to_string(st.st_size) + " bytes of " +
              std::to_string(bytes.size());
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        err = Errno(errno);
        ok = false;
    }
    if (!ok)
        return fail(err); // staged's destructor removes the partial file
    return staged;
}

bool StagedFile::Commit(std::string* why) {
    if (dirFd_ < 0) {
        if (why)
            *why = "nothing staged for " + Quoted(target_);
        return false;
    }
    const std::string name = target_.filename().string();
    int rc = -1;
    int err = EIO;
    if (FileStepAllowed(FileStep::Rename, target_)) {
        rc = renameat(dirFd_, stagedName_.c_str(), dirFd_, name.c_str());
        err = errno;
    }
    if (rc != 0) {
        if (why)
            *why = "cannot put " + Quoted(target_) + " in place (" + Errno(err) + ")";
        Discard();
        return false;
    }
    // The rename itself lasts only once the folder is synced; some filesystems cannot (EINVAL),
    // and the file is whole either way.
    fsync(dirFd_);
    close(dirFd_);
    dirFd_ = -1;
    return true;
}

bool WriteFile(const fs::path& target, std::string_view bytes, FolderRule rule, std::string* why) {
    StagedFile staged = StagedFile::Write(target, bytes, rule, why);
    return staged && staged.Commit(why);
}

} // namespace hh
