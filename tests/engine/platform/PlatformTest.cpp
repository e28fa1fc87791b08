// SPDX-License-Identifier: GPL-3.0-or-later
// Platform services: which addresses are opened and how, quitting, screen sleep and quality.
#include "engine/platform/Platform.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using hh::Platform;
namespace fs = std::filesystem;

namespace {

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        hh::Log::SetEcho(false);
        // The refusal tests count log lines, so lines left from an earlier test would break them.
        hh::Log::Clear();
        Platform::Reset();
    }
    void TearDown() override { Platform::Reset(); }
};

struct UrlCase {
    std::string Url;
    bool Opens;
    const char* Reason = ""; // the log line's reason for a refusal
};

// GoogleTest finds this by its name and argument type, so it must stay in the namespace of
// UrlCase. Cutting at 60 characters keeps the 9020-character address out of the output.
void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << '"' << c.Url.substr(0, 60) << '"';
}

const UrlCase kUrls[] = {
    {"http://example.com", true},
    {"https://example.com/path?q=1&r=2#frag", true},
    {"HTTPS://EXAMPLE.COM/", true},
    {"https://play.google.com/store/apps/details?id=com.maker.game", true},
    {"https://x.test/?a=$(id)&b=`id`;c|d", true}, // harmless: never seen by a shell
    {"", false, "the address is empty"},
    {"example.com", false, "only http and https"},
    {"ftp://example.com/file", false, "only http and https"},
    {"file:///etc/passwd", false, "only http and https"},
    {"javascript:alert(1)", false, "only http and https"},
    {"market://details?id=com.maker.game", false, "only http and https"},
    {"mailto:someone@example.com", false, "only http and https"},
    {"https://", false, "no host"},
    {"http:///path-without-host", false, "no host"},
    {"https://?q", false, "no host"},
    {" https://example.com", false, "whitespace or a control character at position 0"},
    {"-https://example.com", false, "only http and https"},
    {"https://example.com/a b", false, "at position 21"},
    {"https://example.com/\n--help", false, "at position 20"},
    {"https://example.com/\ttab", false, "at position 20"},
    {"httpsx://example.com", false, "only http and https"},
    {"https://example.com/\r\n", false, "at position 20"},
    {"https://example.com/" + std::string(9000, 'a'), false, "9020 characters long, over 8192"},
};

class OpenUrlTest : public PlatformTest, public ::testing::WithParamInterface<UrlCase> {};

} // namespace

TEST_P(OpenUrlTest, OpensOnlyWebAddresses) {
    const UrlCase& c = GetParam();
    EXPECT_EQ(Platform::OpenURL(c.Url), c.Opens);
    if (c.Opens) {
        // The address must be recorded exactly as given, with no change of case or escaping.
        EXPECT_EQ(Platform::OpenedURLs(), std::vector<std::string>{c.Url});
    } else {
        EXPECT_TRUE(Platform::OpenedURLs().empty());
        EXPECT_EQ(hh::Log::Lines().size(), 1u) << "a refusal leaves one log line";
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the line begins with the text.
        EXPECT_EQ(hh::Log::Lines().at(0).rfind("Warning: OpenURL refused", 0), 0u);
        EXPECT_NE(hh::Log::Lines().at(0).find(c.Reason), std::string::npos)
            << hh::Log::Lines().at(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Urls, OpenUrlTest, ::testing::ValuesIn(kUrls));

TEST_F(PlatformTest, OverlongAddressesAreRefused) {
    EXPECT_FALSE(Platform::OpenURL("https://example.com/" + std::string(9000, 'a')));
    EXPECT_TRUE(Platform::OpenedURLs().empty());
}

// Outside headless runs, xdg-open gets the address as its one argument, with no shell between:
// a fake xdg-open first in PATH writes down what it received.
TEST_F(PlatformTest, AWindowedRunStartsXdgOpenWithTheAddressAsOneArgument) {
    // mkdtemp writes the real name over the X's in place, so it needs a string it can change, and
    // dir may be set only afterwards.
    std::string tmpl = (fs::temp_directory_path() / "hh-platform-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    const fs::path out = dir / "argv.txt";
    const fs::path marker = dir / "shell-ran";
    {
        std::ofstream script(dir / "xdg-open");
        // Writes the argument count and the first argument to a temporary name and then renames
        // it, so the wait below cannot see a half-written file.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \""
               << out.string() << ".tmp\" \"" << out.string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The old folders stay behind the new one because the script itself needs to find mv.
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    // A shell would run touch at the semicolon or inside $( ) and create the marker. $IFS stands
    // in for the space, which the address check would refuse.
    const std::string url = "https://x.test/?a=1;touch$IFS" + marker.string() + "&b=$(touch$IFS" +
                            marker.string() + ")";
    Platform::SetHeadless(false);
    EXPECT_TRUE(Platform::OpenURL(url));
    setenv("PATH", oldPath.c_str(), 1);
    // The child runs on its own; wait for its note, bounded so a broken spawn fails the test.
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // If the wait runs out after 500 rounds of 10 ms, about five seconds, the file does not open,
    // count stays empty and the next check fails.
    std::ifstream in(out);
    std::string count, argument;
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(Platform::OpenedURLs().empty()) << "recorded only when headless";
    fs::remove_all(dir);
}

TEST_F(PlatformTest, QuitReachesTheFrameLoop) {
    hh::Engine engine;
    EXPECT_FALSE(engine.QuitRequested());
    Platform::Quit();
    EXPECT_TRUE(Platform::QuitRequested());
    // The engine was made before the call, so it must read the shared request and not a copy taken
    // when it was built.
    EXPECT_TRUE(engine.QuitRequested());
}

TEST_F(PlatformTest, SleepTimeoutStartsOnTheSystemSetting) {
    EXPECT_EQ(Platform::SleepTimeout(), Platform::kSystemSleepSetting);
    Platform::SetSleepTimeout(Platform::kNeverSleep);
    EXPECT_EQ(Platform::SleepTimeout(), -1);
}

TEST_F(PlatformTest, QualityListenersHearEveryChangeInOrder) {
    std::vector<std::string> heard;
    const int a =
        Platform::AddQualityListener([&](int l) { heard.push_back("a" + std::to_string(l)); });
    const int b =
        Platform::AddQualityListener([&](int l) { heard.push_back("b" + std::to_string(l)); });
    Platform::SetQualityLevel(2);
    Platform::SetQualityLevel(2); // no change, no news
    Platform::SetQualityLevel(0);
    // With the first listener gone, the change to 1 reaches only the second, which is why the list
    // ends in "b1" with no "a1".
    Platform::RemoveQualityListener(a);
    Platform::SetQualityLevel(1);
    // The listeners hold references to local variables, so they must be removed before the test
    // returns.
    Platform::RemoveQualityListener(b);
    EXPECT_EQ(heard, (std::vector<std::string>{"a2", "b2", "a0", "b0", "b1"}));
    EXPECT_EQ(Platform::QualityLevel(), 1);
}

TEST_F(PlatformTest, AListenerRemovedDuringANotificationIsNotCalled) {
    int secondCalls = 0;
    // Declared before the first listener, which captures it by reference; the real id is filled in
    // after both exist.
    int second = 0;
    const int first =
        Platform::AddQualityListener([&](int) { Platform::RemoveQualityListener(second); });
    second = Platform::AddQualityListener([&](int) { ++secondCalls; });
    Platform::SetQualityLevel(0);
    EXPECT_EQ(secondCalls, 0);
    Platform::RemoveQualityListener(first);
}

TEST_F(PlatformTest, QualityLevelsOutsideTheRangeChangeNothing) {
    int calls = 0;
    const int id = Platform::AddQualityListener([&](int) { ++calls; });
    Platform::SetQualityLevel(2);
    // One step past either end, and one far outside. The count below stays at 1, from the valid
    // change to 2 alone.
    for (int bad : {-1, 3, 100}) {
        Platform::SetQualityLevel(bad);
        EXPECT_EQ(Platform::QualityLevel(), 2) << bad;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(
        hh::Log::Contains("Warning: SetQualityLevel(3) refused: quality levels are 0 to 2"));
    Platform::RemoveQualityListener(id);
}

// An ending signal asks for the clean exit once; the second one ends the process as it would
// without the game catching anything. In a child, since it ends by the signal.
TEST(EndSignalTest, TheFirstAsksForTheCleanExitTheSecondEndsAtOnce) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // Empties the output buffers first, so the child does not start with a copy of unwritten
        // text.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0) {
            hh::Platform::CatchEndSignals();
            // The child inherits the parent's state, so a quit request left over from earlier
            // would make the later checks meaningless; code 10 reports that.
            if (hh::Platform::QuitRequested())
                _exit(10);
            raise(signal);
            // raise returns only after the handler has run, so the result can be read at once.
            if (hh::Platform::EndSignal() != signal || !hh::Platform::QuitRequested())
                _exit(11);
            raise(signal); // not caught any more
            // Reached only if the second signal was still caught. _exit keeps the child from
            // running on into the parent's remaining tests.
            _exit(12);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The child must have died from this very signal; any of its exit codes, 10 to 12, is a
        // failure and is printed to show which step went wrong.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
            << "signal " << signal << ": exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
}
