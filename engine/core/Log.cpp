// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace hh {
namespace {

// Bounded so a chatty failure loop cannot grow memory without end.
constexpr size_t kMaxLines = 20000;

// The mutex guards both the line buffer and the echo flag, so each access to either takes the lock
// first.
struct LogState {
    std::mutex mutex; // the HTTP and audio threads may log too
    std::deque<std::string> lines;
    bool echo = true;
};

// A function-local static is built on first use, so code that logs during static initialisation
// still finds a ready log.
LogState& State() {
    static LogState state;
    return state;
}

void Append(std::string line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Echo comes before the push because the move below leaves `line` without dependable content.
    if (s.echo)
        std::fprintf(stderr, "[log] %s\n", line.c_str());
    s.lines.push_back(std::move(line));
    if (s.lines.size() > kMaxLines)
        s.lines.pop_front();
}

} // namespace

void Log::Write(std::string_view line) {
    Append(std::string(line));
}
void Log::Warning(std::string_view line) {
    Append("Warning: " + std::string(line));
}
void Log::Error(std::string_view line) {
    Append("Error: " + std::string(line));
}

std::vector<std::string> Log::Lines() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

// Count takes the lock itself; the mutex is not recursive, so locking here as well would deadlock.
bool Log::Contains(std::string_view line) {
    return Count(line) > 0;
}

int Log::Count(std::string_view line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int n = 0;
    for (const auto& l : s.lines)
        n += (l == line);
    return n;
}

void Log::Clear() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

void Log::SetEcho(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

} // namespace hh
