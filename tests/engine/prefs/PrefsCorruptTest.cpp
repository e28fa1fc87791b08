// SPDX-License-Identifier: GPL-3.0-or-later
// A store file that cannot be read: the game starts on defaults, the bad file is kept beside the
// new store, the log says what happened, and the new store works.
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsFixture.h"

#include <sqlite3.h>

#include <csignal>
#include <random>
#include <sys/resource.h>

using hh::PrefsStore;
using prefs_test::PrefsDirTest;
namespace fs = std::filesystem;

namespace {

struct BadFile {
    const char* Name;
    // Leaves something unusable at `file`; returns the bytes expected in the moved-aside file
    // ("" for a directory).
    std::string (*Make)(const fs::path& dir, const fs::path& file);
    bool Unprivileged; // permissions only bind for a non-root reader
};

std::string Random(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng());
    return s;
}

void FillStore(const fs::path& dir, int keys) {
    PrefsStore store(dir);
    for (int i = 0; i < keys; ++i)
        store.SetString("Key" + std::to_string(i), std::string(100, 'v'));
    ASSERT_TRUE(store.Save());
}

const BadFile kBadFiles[] = {
    {"Garbage",
     [](const fs::path&, const fs::path& file) {
         std::string bytes = Random(8192, 1);
         prefs_test::WriteFile(file, bytes);
         return bytes;
     },
     false},
    {"SqliteHeaderThenGarbage",
     [](const fs::path&, const fs::path& file) {
         std::string bytes = std::string("SQLite format 3", 16) + Random(8176, 2);
         prefs_test::WriteFile(file, bytes);
         return bytes;
     },
     false},
    {"Truncated",
     [](const fs::path& dir, const fs::path& file) {
         FillStore(dir, 2000);
         std::string bytes = prefs_test::ReadFile(file);
         bytes.resize(bytes.size() / 2);
         prefs_test::WriteFile(file, bytes);
         return bytes;
     },
     false},
    {"TruncatedInsideTheHeader",
     [](const fs::path& dir, const fs::path& file) {
         FillStore(dir, 10);
         std::string bytes = prefs_test::ReadFile(file).substr(0, 60);
         prefs_test::WriteFile(file, bytes);
         return bytes;
     },
     false},
    {"ForeignDatabase",
     [](const fs::path&, const fs::path& file) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE prefs (something, other); INSERT INTO prefs VALUES (1, 2)",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return prefs_test::ReadFile(file);
     },
     false},
    {"IndexDisagreesWithItsTable",
     [](const fs::path& dir, const fs::path& file) {
         FillStore(dir, 3); // Key0..Key2, each in the table and in its key index
         std::string bytes = prefs_test::ReadFile(file);
         const size_t at = bytes.find("Key1"); // the table's copy comes first
         bytes[at + 3] = '7';
         prefs_test::WriteFile(file, bytes);
         return bytes;
     },
     false},
    {"DirectoryInItsPlace",
     [](const fs::path&, const fs::path& file) {
         fs::create_directories(file / "inside");
         prefs_test::WriteFile(file / "inside" / "note.txt", "keep me");
         return std::string();
     },
     false},
};

void PrintTo(const BadFile& bad, std::ostream* os) {
    *os << bad.Name;
}

class PrefsCorruptTest : public PrefsDirTest, public ::testing::WithParamInterface<BadFile> {};

} // namespace

TEST_P(PrefsCorruptTest, StartsOnDefaultsAndKeepsTheBadFileAside) {
    const BadFile& bad = GetParam();
    fs::create_directories(dir);
    const std::string original = bad.Make(dir, StoreFile());
    hh::Log::Clear();

    // 0 = all good; other codes name the first failed expectation.
    auto openAndUse = [&] {
        PrefsStore store(dir);
        if (!store.All().empty())
            return 1;
        if (!store.IsPersistent())
            return 2;
        if (!LogHasErrorMentioning("moved it to"))
            return 3;
        store.SetInt("Curreny", 250);
        if (!store.Save())
            return 4;
        return 0;
    };
    ASSERT_EQ(prefs_test::RunInChild(openAndUse, bad.Unprivileged), 0);

    EXPECT_EQ(PrefsStore(dir).GetInt("Curreny", 0), 250) << "the fresh store persists";
    const std::vector<fs::path> aside = prefs_test::MovedAside(dir);
    ASSERT_EQ(aside.size(), 1u);
    if (fs::is_directory(aside[0])) {
        EXPECT_EQ(prefs_test::ReadFile(aside[0] / "inside" / "note.txt"), "keep me");
    } else if (!bad.Unprivileged) {
        EXPECT_EQ(prefs_test::ReadFile(aside[0]), original) << "the bad file is kept as it was";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsCorruptTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

// A store that cannot be opened for a reason other than damage is the player's progress all the
// same: it stays where it is, untouched, the run goes on defaults in memory and says so, and
// the values are all there once the cause is gone.
struct KeptFile {
    const char* Name;
    bool StoreBefore;                                         // a store with ten keys exists
    void (*Break)(const fs::path& dir, const fs::path& file); // in the parent
    void (*InChild)();                                        // before the store opens
    void (*Mend)(const fs::path& dir, const fs::path& file);
    bool Unprivileged;
};

void NoFileGrowth() {
    // Every write past 0 bytes fails, as on a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{0, 0};
    setrlimit(RLIMIT_FSIZE, &limit);
}

const KeptFile kKeptFiles[] = {
    {"Unreadable", true,
     [](const fs::path& dir, const fs::path& file) {
         fs::permissions(file, fs::perms::none);
         fs::permissions(dir, fs::perms::all);
     },
     [] {},
     [](const fs::path&, const fs::path& file) {
         fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
     },
     true},
    {"FolderNotEnterable", true,
     [](const fs::path& dir, const fs::path&) { fs::permissions(dir, fs::perms::none); }, [] {},
     [](const fs::path& dir, const fs::path&) { fs::permissions(dir, fs::perms::all); }, true},
    {"FullDiskAtTheFirstLaunch", false, [](const fs::path&, const fs::path&) {}, NoFileGrowth,
     [](const fs::path&, const fs::path&) {}, false},
};

void PrintTo(const KeptFile& kept, std::ostream* os) {
    *os << kept.Name;
}

class PrefsKeptTest : public PrefsDirTest, public ::testing::WithParamInterface<KeptFile> {};

TEST_P(PrefsKeptTest, LeavesTheFileInPlaceAndRunsOnDefaults) {
    const KeptFile& kept = GetParam();
    fs::create_directories(dir);
    if (kept.StoreBefore)
        FillStore(dir, 10);
    const std::string before = kept.StoreBefore ? prefs_test::ReadFile(StoreFile()) : "";
    kept.Break(dir, StoreFile());
    hh::Log::Clear();

    auto openAndUse = [&] {
        kept.InChild();
        PrefsStore store(dir);
        if (!store.All().empty())
            return 1;
        if (store.IsPersistent())
            return 2;
        if (store.Problem().find("could not be opened") == std::string::npos)
            return 3;
        if (LogHasErrorMentioning("moved it to") || !LogHasErrorMentioning("left it in place"))
            return 4;
        store.SetInt("Curreny", 250);
        if (store.GetInt("Curreny", 0) != 250)
            return 5; // the run goes on in memory
        if (store.Save())
            return 6;
        if (store.Problem().find("Progress could not be saved: ") != 0)
            return 7;
        return 0;
    };
    const int code = prefs_test::RunInChild(openAndUse, kept.Unprivileged);
    kept.Mend(dir, StoreFile());
    ASSERT_EQ(code, 0);

    EXPECT_TRUE(prefs_test::MovedAside(dir).empty()) << "nothing is called corrupt";
    if (kept.StoreBefore) {
        EXPECT_EQ(prefs_test::ReadFile(StoreFile()), before) << "the file is untouched";
        EXPECT_EQ(PrefsStore(dir).All().size(), 10u) << "all there once the cause is gone";
    } else {
        EXPECT_FALSE(fs::exists(StoreFile())) << "no empty store is left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsKeptTest, ::testing::ValuesIn(kKeptFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PrefsDirTest, ASecondBadFileDoesNotReplaceTheFirstOneAside) {
    fs::create_directories(dir);
    for (unsigned round = 0; round < 2; ++round) {
        prefs_test::WriteFile(StoreFile(), Random(4096, 10 + round));
        PrefsStore store(dir);
        EXPECT_TRUE(store.IsPersistent());
    }
    EXPECT_EQ(prefs_test::MovedAside(dir).size(), 2u);
}

// A leftover journal belongs to the bad file; replayed onto the fresh store it would damage it.
TEST_F(PrefsDirTest, AJournalBesideABadFileMovesWithIt) {
    fs::create_directories(StoreFile()); // unopenable, so the journal is left as it was
    const std::string journal = Random(4096, 4);
    prefs_test::WriteFile(dir / "prefs.db-journal", journal);
    {
        PrefsStore store(dir);
        store.SetInt("v", 1);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_EQ(PrefsStore(dir).GetInt("v", 0), 1);
    const std::vector<fs::path> aside = prefs_test::MovedAside(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(prefs_test::ReadFile(aside[0].string() + "-journal"), journal);
}

// Another process holding the file is not damage: the file stays where it is, untouched.
TEST_F(PrefsDirTest, AStoreLockedByAnotherProcessIsNotMovedAside) {
    FillStore(dir, 5);
    const std::string before = prefs_test::ReadFile(StoreFile());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StoreFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    hh::Log::Clear();
    {
        PrefsStore store(dir);
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_TRUE(LogHasErrorMentioning("locked by another process"));
        store.SetInt("Curreny", 1);
        EXPECT_FALSE(store.Save());
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(prefs_test::MovedAside(dir).empty());
    EXPECT_EQ(prefs_test::ReadFile(StoreFile()), before);
    EXPECT_EQ(PrefsStore(dir).All().size(), 5u);
}
