// SPDX-License-Identifier: GPL-3.0-or-later
// Shared fixture of the preferences tests: a scratch data directory per test, and a way to run a
// piece of a test in a child process, as an unprivileged user when the suite runs as root (so
// file permissions bind).
#pragma once

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace prefs_test {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Files beside the store whose names start with "prefs.db.corrupt-".
inline std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("prefs.db.corrupt-", 0) == 0 && name.find("-journal") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

// Runs `body` in a forked child and returns its exit code (or 128 + signal). With
// `unprivileged`, a root parent's child first becomes "nobody".
inline int RunInChild(const std::function<int()>& body, bool unprivileged) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && geteuid() == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0)
                _exit(97);
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class PrefsDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        hh::Log::SetEcho(false);
        hh::Log::Clear();
        std::string tmpl = (fs::temp_directory_path() / "hh-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        dir = root / "data";
        // Writable by the unprivileged child too.
        fs::permissions(root, fs::perms::all);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path StoreFile() const { return dir / hh::PrefsStore::kFileName; }
    bool LogHasErrorMentioning(std::string_view text) const {
        for (const std::string& line : hh::Log::Lines())
            if (line.rfind("Error: ", 0) == 0 && line.find(text) != std::string::npos)
                return true;
        return false;
    }

    fs::path root;
    fs::path dir;
};

} // namespace prefs_test
