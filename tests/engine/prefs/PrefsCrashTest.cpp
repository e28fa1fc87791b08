// SPDX-License-Identifier: GPL-3.0-or-later
// A process killed while it saves leaves the old values or the new ones, never a mix: a child
// process makes a large save and the test kills it at chosen points of it.
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsFixture.h"

#include <csignal>

using hh::PrefEntry;
using hh::PrefsStore;
using prefs_test::PrefsDirTest;
namespace fs = std::filesystem;

namespace {

// Big enough that the changed pages spill to the file before the commit.
constexpr int kKeys = 20000;

std::string Value(char generation, int i) {
    return std::string(1, generation) + "-" + std::to_string(i) + std::string(150, generation);
}

// Generation A: every key, plus keys B deletes. B: every key rewritten, new int keys.
std::vector<PrefEntry> Generation(char g) {
    std::vector<PrefEntry> out;
    for (int i = 0; i < kKeys; ++i)
        out.push_back({"Key" + std::to_string(i), Value(g, i)});
    for (int i = 0; i < 50; ++i)
        out.push_back({(g == 'A' ? "Doomed" : "Fresh") + std::to_string(i), i});
    out.push_back({"Generation", std::string(1, g)});
    std::sort(out.begin(), out.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.Key < b.Key; });
    return out;
}

void Write(PrefsStore& store, const std::vector<PrefEntry>& entries) {
    for (const PrefEntry& e : entries) {
        if (const int* v = std::get_if<int>(&e.Value))
            store.SetInt(e.Key, *v);
        else
            store.SetString(e.Key, std::get<std::string>(e.Value));
    }
}

struct KillPoint {
    const char* Name;
    double AtRow; // fraction of the rows written when the child reports (1 = before commit)
    bool Freeze;  // the child stops there until killed; otherwise it goes on saving
    int DelayUs;  // how long the test waits after the report before it kills
    enum { Old, New, Either } Expect;
};

const KillPoint kKillPoints[] = {
    {"AfterTheFirstRow", 0.0, true, 0, KillPoint::Old},
    {"HalfwayThroughTheRows", 0.5, true, 0, KillPoint::Old},
    {"JustBeforeTheCommit", 1.0, true, 0, KillPoint::Old},
    {"DuringTheCommitAt0us", 1.0, false, 0, KillPoint::Either},
    {"DuringTheCommitAt300us", 1.0, false, 300, KillPoint::Either},
    {"DuringTheCommitAt1ms", 1.0, false, 1000, KillPoint::Either},
    {"DuringTheCommitAt3ms", 1.0, false, 3000, KillPoint::Either},
    {"DuringTheCommitAt10ms", 1.0, false, 10000, KillPoint::Either},
    {"AfterTheSaveReturned", -1.0, false, 0, KillPoint::New},
};

void PrintTo(const KillPoint& point, std::ostream* os) {
    *os << point.Name;
}

class PrefsCrashTest : public PrefsDirTest, public ::testing::WithParamInterface<KillPoint> {};

} // namespace

TEST_P(PrefsCrashTest, AKilledSaveLeavesOldOrNewValues) {
    const KillPoint& point = GetParam();
    const std::vector<PrefEntry> oldValues = Generation('A');
    const std::vector<PrefEntry> newValues = Generation('B');
    {
        PrefsStore store(dir);
        Write(store, oldValues);
        ASSERT_TRUE(store.Save());
    }

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        auto report = [&] {
            const char c = 'x';
            if (write(pipeFds[1], &c, 1) != 1)
                _exit(90);
        };
        PrefsStore store(dir);
        Write(store, newValues);
        for (int i = 0; i < 50; ++i)
            store.DeleteKey("Doomed" + std::to_string(i));
        const size_t total = store.PendingChanges();
        const size_t at = point.AtRow < 0 ? 0 : std::max<size_t>(1, total * point.AtRow);
        store.SetSaveHook([&](size_t written, size_t) {
            if (written != at)
                return;
            report();
            while (point.Freeze)
                pause();
        });
        const bool saved = store.Save();
        if (point.AtRow < 0)
            report();
        for (;;)
            pause();
        _exit(saved ? 0 : 1);
    }
    close(pipeFds[1]);
    char c = 0;
    ASSERT_EQ(read(pipeFds[0], &c, 1), 1) << "the child died before it reached the kill point";
    close(pipeFds[0]);
    if (point.DelayUs > 0)
        usleep(point.DelayUs);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    PrefsStore reopened(dir);
    const std::vector<PrefEntry> found = reopened.All();
    const bool isOld = found == oldValues;
    const bool isNew = found == newValues;
    EXPECT_TRUE(isOld || isNew) << "a mix of old and new values: " << found.size() << " keys";
    if (point.Expect == KillPoint::Old) {
        EXPECT_TRUE(isOld);
    } else if (point.Expect == KillPoint::New) {
        EXPECT_TRUE(isNew);
    }
    EXPECT_TRUE(prefs_test::MovedAside(dir).empty()) << "an interrupted save is not corruption";

    // The store recovered from the interrupted save takes new saves.
    reopened.SetInt("After", 1);
    ASSERT_TRUE(reopened.Save());
    EXPECT_EQ(PrefsStore(dir).GetInt("After", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Points, PrefsCrashTest, ::testing::ValuesIn(kKillPoints),
                         [](const auto& info) { return std::string(info.param.Name); });
