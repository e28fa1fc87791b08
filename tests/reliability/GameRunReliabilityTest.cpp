// SPDX-License-Identifier: GPL-3.0-or-later
// The real program as an attacker or an unlucky player meets it: a lock it cannot take, empty
// flag values, a pipe or a deeply nested file where its settings belong, screenshots and dumps
// onto a full disk or into no folder, and the signals that end a run. Each case is a short run
// (at most a few tenths of a second of game time) that must end with the right exit code.
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class GameRunReliability : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing of the user's: saves, settings and pictures all under the test's folder, and
        // windows on the offscreen driver.
        setenv("XDG_DATA_HOME", (dir / "xdg-data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir / "xdg-config").c_str(), 1);
        setenv("XDG_PICTURES_DIR", (dir / "pictures").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("HH_SETTINGS");
    }
    // Runs the game; a run that has not ended after a minute is killed (and fails the test by
    // its exit code), so a hang can never stall the suite.
    int Run(std::vector<std::string> args) {
        const pid_t pid = hh::test::StartGameProcess(HH_GAME_BINARY, std::move(args), err.string());
        if (pid < 0)
            return -1;
        for (int i = 0; i < 6000; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, SIGKILL);
        hh::test::WaitGameProcess(pid);
        return -2; // hung
    }
    std::string Errors() const { return Slurp(err); }

    hh::test::TempFolder tmp{"hh-reliability"};
    fs::path dir = tmp.Path();
    fs::path data = dir / "data";
    fs::path err = dir / "stderr.txt";
};

struct UntakableLock {
    const char* Name;
    void (*Plant)(const fs::path& data, const fs::path& dir);
    const char* Error;
};

const UntakableLock kLocks[] = {
    {"AFolder",
     [](const fs::path& d, const fs::path&) { fs::create_directories(d / "hitchhaul.lock"); },
     "Is a directory"},
    {"ALink",
     [](const fs::path& d, const fs::path& dir) {
         fs::create_directories(d);
         fs::create_symlink(dir / "planted.lock", d / "hitchhaul.lock");
     },
     "Too many levels of symbolic links"},
};

class LockRun : public GameRunReliability, public ::testing::WithParamInterface<UntakableLock> {};

} // namespace

TEST_P(LockRun, ALockThatCannotBeTakenStopsTheGameAsASecondCopyWould) {
    GetParam().Plant(data, dir);
    EXPECT_EQ(Run({"--headless", "--data-dir", data.string(), "--seconds", "0.2"}), 1);
    const std::string e = Errors();
    EXPECT_NE(e.find("another copy of the game may be running on the data folder '" +
                     data.string() + "'"),
              std::string::npos)
        << e;
    EXPECT_NE(e.find(GetParam().Error), std::string::npos) << e;
    EXPECT_FALSE(fs::exists(data / "prefs.db")) << "the game ran unlocked";
    EXPECT_FALSE(fs::exists(dir / "planted.lock")) << "the planted link was followed";
}

INSTANTIATE_TEST_SUITE_P(Planted, LockRun, ::testing::ValuesIn(kLocks),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GameRunReliability, AnEmptyValueIsABadValueAndTouchesNoSaves) {
    for (const char* flag : {"--data-dir", "--dump-state", "--settings", "--script", "--level"}) {
        EXPECT_EQ(Run({"--headless", flag, "", "--seconds", "0.2"}), 2) << flag;
        EXPECT_NE(Errors().find(std::string(flag) + " needs a value that is not empty"),
                  std::string::npos)
            << Errors();
    }
    EXPECT_FALSE(fs::exists(dir / "xdg-data")) << "a run played on the default saves";
}

TEST_F(GameRunReliability, APipeOrADeepNestWhereTheSettingsBelongIsRefusedNotWaitedOn) {
    fs::create_directories(dir / "xdg-config" / "hitchhaul");
    const fs::path overrides = dir / "xdg-config" / "hitchhaul" / "settings.json";
    const fs::path state = dir / "state.json";
    auto logged = [&](const std::string& part) {
        return Slurp(state).find(part) != std::string::npos;
    };
    const std::vector<std::string> run = {"--headless", "--data-dir",   data.string(), "--seconds",
                                          "0.2",        "--dump-state", state.string()};
    // 50,000 nested lists: the merge once ran out of stack on it at every start.
    std::ofstream(overrides) << "{\"ads\": " << std::string(50000, '[') << std::string(50000, ']')
                             << "}";
    EXPECT_EQ(Run(run), 0) << Errors();
    EXPECT_TRUE(logged("nests deeper than 64 levels; your settings there are ignored"));

    fs::remove(overrides);
    ASSERT_EQ(mkfifo(overrides.c_str(), 0600), 0);
    EXPECT_EQ(Run(run), 0) << "the override pipe: " << Errors();
    EXPECT_TRUE(logged("is a pipe, not a file; your settings there are ignored"));

    fs::remove(overrides);
    const fs::path pipe = dir / "settings.pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    setenv("HH_SETTINGS", pipe.c_str(), 1);
    EXPECT_EQ(Run(run), 0) << "HH_SETTINGS as a pipe: " << Errors();
    EXPECT_TRUE(logged("is a pipe, not a file; default settings used"));
    EXPECT_EQ(Run({"--headless", "--data-dir", data.string(), "--settings", pipe.string()}), 2)
        << "--settings names no file";
}

TEST_F(GameRunReliability, AScreenshotOrDumpThatIsNotWrittenFailsTheRun) {
    const fs::path script = dir / "dump.txt";
    for (const std::string& target :
         {std::string("/dev/full"), (dir / "no-folder" / "x.json").string()}) {
        std::ofstream(script) << "wait 0.1\ndump " << target << "\n";
        EXPECT_EQ(Run({"--headless", "--data-dir", data.string(), "--script", script.string()}), 1)
            << target;
        EXPECT_NE(Errors().find("cannot write the state dump"), std::string::npos) << Errors();
        EXPECT_EQ(Run({"--headless", "--data-dir", data.string(), "--seconds", "0.1",
                       "--dump-state", target}),
                  1)
            << target;
    }
    // In a window (the offscreen driver): the picture must reach its last byte.
    for (const std::string& target :
         {std::string("/dev/full"), (dir / "no-folder" / "x.png").string()}) {
        EXPECT_EQ(Run({"--data-dir", data.string(), "--scene", "Demo", "--seconds", "0.3", "--size",
                       "320x180", "--screenshot", target}),
                  1)
            << target;
        EXPECT_NE(Errors().find("screenshot not saved"), std::string::npos) << Errors();
    }
    struct stat st {};
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced";
    const fs::path good = dir / "good.png";
    EXPECT_EQ(Run({"--data-dir", data.string(), "--scene", "Demo", "--seconds", "0.3", "--size",
                   "320x180", "--screenshot", good.string()}),
              0)
        << Errors();
    const std::string png = Slurp(good);
    ASSERT_GT(png.size(), 12u);
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND") << "a whole picture, to its last chunk";
    // A headless run draws nothing to save.
    EXPECT_EQ(Run({"--headless", "--seconds", "0.1", "--screenshot", (dir / "h.png").string()}), 2);
    EXPECT_FALSE(fs::exists(dir / "h.png"));
}

namespace {

struct EndSignal {
    const char* Name;
    int Signal;
    bool Headless;
};

const EndSignal kSignals[] = {
    {"TermHeadless", SIGTERM, true},
    {"IntHeadless", SIGINT, true},
    {"HupHeadless", SIGHUP, true},
    {"TermInAWindow", SIGTERM, false},
};

class SignalRun : public GameRunReliability, public ::testing::WithParamInterface<EndSignal> {};

} // namespace

TEST_P(SignalRun, EndsThroughTheCleanExitThatSavesAndDumps) {
    const fs::path state = dir / "state.json";
    std::vector<std::string> args = {"--data-dir", data.string(), "--dump-state", state.string()};
    if (GetParam().Headless)
        args.insert(args.begin(), "--headless");
    else
        args.insert(args.end(), {"--scene", "Demo", "--size", "320x180"});
    // No time limit: only the signal ends this run.
    const pid_t pid = hh::test::StartGameProcess(HH_GAME_BINARY, args, err.string());
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 2000 && !fs::exists(data / "prefs.db"); ++i)
        usleep(10000);
    ASSERT_TRUE(fs::exists(data / "prefs.db"));
    usleep(100000); // into the frame loop
    kill(pid, GetParam().Signal);
    int status = 0;
    for (int i = 0; i < 6000 && waitpid(pid, &status, WNOHANG) != pid; ++i)
        usleep(10000);
    if (!WIFEXITED(status) && !WIFSIGNALED(status)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the run did not end";
    }
    ASSERT_TRUE(WIFEXITED(status)) << "died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << Errors();
    // The exit dump is written on the way out (the demo scene has no coins to show).
    EXPECT_NE(Slurp(state).find(GetParam().Headless ? "\"Curreny\": 100" : "\"prefs\""),
              std::string::npos)
        << "no exit dump";
    EXPECT_NE(Errors().find("ended by signal"), std::string::npos) << Errors();
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalRun, ::testing::ValuesIn(kSignals),
                         [](const auto& info) { return std::string(info.param.Name); });
