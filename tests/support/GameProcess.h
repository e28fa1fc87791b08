// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real program as a child process (no shell) and waits for its exit code.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace hh::test {

// Starts the program without waiting; its standard error goes to `stderrFile` when one is
// given. The process id, or -1 when it could not start.
inline pid_t StartGameProcess(const std::string& binary, std::vector<std::string> args,
                              const std::string& stderrFile = {}) {
    args.insert(args.begin(), binary);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!stderrFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The exit code of a started process, or -1 when it did not exit normally.
inline int WaitGameProcess(pid_t pid) {
    if (pid < 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exit code, or -1 when it could not start or did not exit normally.
inline int RunGameProcess(const std::string& binary, std::vector<std::string> args,
                          const std::string& stderrFile = {}) {
    return WaitGameProcess(StartGameProcess(binary, std::move(args), stderrFile));
}

} // namespace hh::test
