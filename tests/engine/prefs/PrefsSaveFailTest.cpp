// SPDX-License-Identifier: GPL-3.0-or-later
// A save that fails on a store that opened well: it says why in the player's words, keeps the
// changes for the next save, and the next save after the cause is gone stores them. Each cause
// is made inside a child process (a file-size limit cannot be lifted from outside).
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsFixture.h"

#include <sqlite3.h>

#include <csignal>
#include <sys/resource.h>

using hh::PrefsStore;
using prefs_test::PrefsDirTest;
namespace fs = std::filesystem;

namespace {

sqlite3* other = nullptr; // a second program's connection, in the child

struct SaveFault {
    const char* Name;
    bool (*Break)(const fs::path& file);
    void (*Mend)();
    const char* Reason; // expected in the problem text
};

const SaveFault kFaults[] = {
    {"HeldByAnotherProgram",
     [](const fs::path& file) {
         return sqlite3_open(file.c_str(), &other) == SQLITE_OK &&
                sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
     },
     [] {
         sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
         sqlite3_close(other);
     },
     "in use by another program"},
    {"NoRoomToWrite",
     [](const fs::path&) {
         signal(SIGXFSZ, SIG_IGN);
         rlimit limit{0, RLIM_INFINITY}; // the journal cannot grow, as on a full disk
         return setrlimit(RLIMIT_FSIZE, &limit) == 0;
     },
     [] {
         rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
         setrlimit(RLIMIT_FSIZE, &limit);
     },
     ""},
};

void PrintTo(const SaveFault& f, std::ostream* os) {
    *os << f.Name;
}

class PrefsSaveFailTest : public PrefsDirTest, public ::testing::WithParamInterface<SaveFault> {};

} // namespace

TEST_P(PrefsSaveFailTest, SaysWhyKeepsTheChangesAndSavesThemLater) {
    const SaveFault& fault = GetParam();
    {
        PrefsStore store(dir);
        store.SetInt("Curreny", 100);
        ASSERT_TRUE(store.Save());
    }
    const int code = prefs_test::RunInChild(
        [&] {
            PrefsStore store(dir);
            if (!store.Problem().empty() || store.ProblemCount() != 0)
                return 1;
            store.SetInt("Curreny", 350);
            if (!fault.Break(StoreFile()))
                return 2;
            if (store.Save())
                return 3;
            const std::string problem = store.Problem();
            if (problem.rfind("Progress could not be saved: ", 0) != 0 ||
                problem.size() <= std::string("Progress could not be saved: ").size())
                return 4;
            if (problem.find(fault.Reason) == std::string::npos)
                return 5;
            if (store.PendingChanges() != 1 || store.ProblemCount() != 1)
                return 6;
            if (fault.Reason[0] == '\0' && PrefsStore(dir).GetInt("Curreny", 0) != 100)
                return 7; // the file kept its old value (readable while nobody holds it)
            fault.Mend();
            if (!store.Save())
                return 8; // the retry stores what waited
            return store.Problem().empty() && store.PendingChanges() == 0 ? 0 : 9;
        },
        false);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(PrefsStore(dir).GetInt("Curreny", 0), 350);
    EXPECT_TRUE(prefs_test::MovedAside(dir).empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, PrefsSaveFailTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.Name); });

// The exit save is the last chance: a failure there is reported to the caller, with the reason.
TEST_F(PrefsDirTest, CloseReportsAnExitSaveThatFailed) {
    hh::Prefs::Open(dir);
    hh::Prefs::SetInt("Curreny", 7);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::string problem;
    EXPECT_FALSE(hh::Prefs::Close(&problem));
    EXPECT_NE(problem.find("in use by another program"), std::string::npos) << problem;
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    hh::Prefs::Open(dir);
    EXPECT_TRUE(hh::Prefs::Close(&problem)) << "nothing changed, nothing to lose";
    hh::Prefs::OpenInMemory();
}
