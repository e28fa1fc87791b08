// SPDX-License-Identifier: GPL-3.0-or-later
// Platform services on desktop Linux: xdg-open for addresses, flags and settings the frame loop
// and the window layer read.
#include "engine/platform/Platform.h"

#include <atomic>
#include <csignal>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace hh {
namespace {

constexpr size_t kMaxUrlLength = 8192;

struct PlatformState {
    bool Headless = true;
    std::vector<std::string> Opened;
    bool QuitRequested = false;
    int SleepTimeout = Platform::kSystemSleepSetting;
    int Quality = 1;
    std::vector<std::pair<int, Platform::QualityListener>> Listeners;
    int NextListenerId = 1;
};

PlatformState& State() {
    static PlatformState state;
    return state;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// For log lines: a refused address may hold anything.
std::string Printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text.substr(0, 200)) {
        if (c < 0x20 || c == 0x7f)
            out += '?';
        else
            out += static_cast<char>(c);
    }
    if (text.size() > 200)
        out += "...";
    return out;
}

} // namespace

std::string Platform::RefusalReason(std::string_view url) {
    if (url.empty())
        return "the address is empty";
    // Whitespace and control bytes are never part of an address; the browser would read them
    // as something else. Said first: a stray line break is the usual fault of a feed.
    const auto bad = std::find_if(url.begin(), url.end(), [](char ch) {
        const unsigned char c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7f;
    });
    if (bad != url.end())
        return "the address holds whitespace or a control character at position " +
               std::to_string(bad - url.begin());
    if (url.size() > kMaxUrlLength)
        return "the address is " + std::to_string(url.size()) + " characters long, over " +
               std::to_string(kMaxUrlLength);
    size_t rest = 0;
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return "only http and https addresses are opened";
    // A host must follow the scheme.
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return "no host after the scheme";
    return {};
}

bool Platform::IsOpenableURL(std::string_view url) {
    return RefusalReason(url).empty();
}

bool Platform::OpenURL(std::string_view url) {
    if (const std::string why = RefusalReason(url); !why.empty()) {
        Log::Warning("OpenURL refused '" + Printable(url) + "': " + why);
        return false;
    }
    PlatformState& s = State();
    if (s.Headless) {
        s.Opened.emplace_back(url);
        Log::Write("OpenURL " + std::string(url));
        return true;
    }
    // No shell: the address is one argv element of xdg-open, never parsed as a command.
    std::string address(url);
    char program[] = "xdg-open";
    char* argv[] = {program, address.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Error("OpenURL could not start xdg-open: " + std::string(std::strerror(rc)));
        return false;
    }
    // Reap it off the main thread, so no zombie is left and the frame never waits.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

void Platform::SetHeadless(bool headless) {
    State().Headless = headless;
}
bool Platform::Headless() {
    return State().Headless;
}
const std::vector<std::string>& Platform::OpenedURLs() {
    return State().Opened;
}
void Platform::ClearOpenedURLs() {
    State().Opened.clear();
}

void Platform::Quit() {
    State().QuitRequested = true;
    if (Engine* engine = Engine::TryCurrent())
        engine->RequestQuit();
}
namespace {

// Written by the signal handler, so a plain lock-free atomic and nothing else.
std::atomic<int> endSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnEndSignal(int signal) {
    endSignal.store(signal, std::memory_order_relaxed);
    // The next one is not caught: a player pressing Ctrl+C twice means now.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaction(s, &dfl, nullptr);
}

} // namespace

void Platform::CatchEndSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&sa.sa_mask, s); // one handler at a time
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaction(s, &sa, nullptr);
}

int Platform::EndSignal() {
    return endSignal.load(std::memory_order_relaxed);
}

bool Platform::QuitRequested() {
    return State().QuitRequested || EndSignal() != 0;
}

void Platform::SetSleepTimeout(int timeout) {
    State().SleepTimeout = timeout;
}
int Platform::SleepTimeout() {
    return State().SleepTimeout;
}

void Platform::SetQualityLevel(int level) {
    PlatformState& s = State();
    if (level < 0 || level >= kQualityLevelCount) {
        Log::Warning("SetQualityLevel(" + std::to_string(level) +
                     ") refused: quality levels are 0 to 2");
        return;
    }
    if (level == s.Quality)
        return;
    s.Quality = level;
    // A copy: a listener may subscribe or unsubscribe while it is told.
    const auto listeners = s.Listeners;
    for (const auto& [id, listener] : listeners) {
        const bool stillSubscribed =
            std::any_of(s.Listeners.begin(), s.Listeners.end(),
                        [id = id](const auto& entry) { return entry.first == id; });
        if (stillSubscribed)
            listener(level);
    }
}
int Platform::QualityLevel() {
    return State().Quality;
}

int Platform::AddQualityListener(QualityListener listener) {
    PlatformState& s = State();
    const int id = s.NextListenerId++;
    s.Listeners.emplace_back(id, std::move(listener));
    return id;
}

void Platform::RemoveQualityListener(int id) {
    auto& l = State().Listeners;
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& e) { return e.first == id; }),
            l.end());
}

void Platform::Reset() {
    PlatformState& s = State();
    s.Headless = true;
    s.Opened.clear();
    s.QuitRequested = false;
    s.SleepTimeout = kSystemSleepSetting;
    s.Quality = 1;
}

} // namespace hh
