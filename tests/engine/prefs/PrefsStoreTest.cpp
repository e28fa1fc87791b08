// SPDX-License-Identifier: GPL-3.0-or-later
// Values in memory and across a restart of the store: types, deletes, odd keys and values.
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsFixture.h"

#include <climits>
#include <optional>
#include <sqlite3.h>

using hh::PrefEntry;
using hh::PrefsStore;
using prefs_test::PrefsDirTest;
namespace fs = std::filesystem;

namespace {

// Keys and values that would break a store that spliced them into SQL text.
const std::vector<PrefEntry> kAwkward = {
    {"Curreny", 100},
    {"", 7},
    {"'", 1},
    {"\"", 2},
    {"a'); DROP TABLE prefs; --", 3},
    {"x' OR '1'='1", std::string("' OR 1=1 --")},
    {"Robert'); DELETE FROM prefs WHERE ('1'='1", std::string("\"; DELETE FROM prefs; --")},
    {"percent %s %n ?1 :name @x $y", std::string("?2")},
    {"Min", INT_MIN},
    {"Max", INT_MAX},
    {"Zero", 0},
    {"Empty", std::string()},
    {"Utf8 \xc3\xa9t\xc3\xa9", std::string("\xe6\x97\xa5\xe6\x9c\xac")},
    {std::string("nul\0inside", 10), std::string("a\0b", 3)},
    {"Long", std::string(200000, 'q')},
};

} // namespace

// Sends each awkward key and value through the file and expects them back byte for byte, including
// the embedded NULs and the empty key.
TEST_F(PrefsDirTest, ValuesSurviveARestartExactly) {
    {
        PrefsStore store(dir);
        ASSERT_TRUE(store.IsPersistent());
        for (const PrefEntry& e : kAwkward) {
            // get_if gives null when the entry holds a string, so the stored type picks the setter
            // and a 0 still counts as an int.
            if (const int* v = std::get_if<int>(&e.Value))
                store.SetInt(e.Key, *v);
            else
                store.SetString(e.Key, std::get<std::string>(e.Value));
        }
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(store.PendingChanges(), 0u);
    }
    // The first store went out of scope above, so these values can come only from the file.
    PrefsStore reopened(dir);
    std::vector<PrefEntry> expected = kAwkward;
    // All returns entries in key order while kAwkward is unordered. Strings compare bytewise, so
    // the empty key comes first, then the double quote (0x22), then the apostrophe (0x27).
    std::sort(expected.begin(), expected.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.Key < b.Key; });
    EXPECT_EQ(reopened.All(), expected);
    EXPECT_FALSE(hh::Log::Contains("Error:")) << "no error for a sound store";
}

// The second save has to carry a deletion and a change of type, not just new values. What is set
// after it must vanish with the store.
TEST_F(PrefsDirTest, OnlySavedChangesSurvive) {
    {
        PrefsStore store(dir);
        store.SetInt("Kept", 1);
        store.SetString("Removed", "x");
        store.SetInt("Retyped", 5);
        ASSERT_TRUE(store.Save());
        store.DeleteKey("Removed");
        store.SetString("Retyped", "five");
        ASSERT_TRUE(store.Save());
        store.SetInt("Kept", 2); // never saved: dropped like a crash would drop it
        store.SetInt("Unsaved", 3);
    }
    PrefsStore reopened(dir);
    // Kept shows the 1 of the first save, not the later 2, and Retyped has one entry, so its
    // string took the place of the int.
    EXPECT_EQ(reopened.All(),
              (std::vector<PrefEntry>{{"Kept", 1}, {"Retyped", std::string("five")}}));
}

TEST(PrefsStoreMemory, AKeyHoldsOneValueOfOneType) {
    PrefsStore store;
    store.SetInt("k", 4);
    EXPECT_EQ(store.GetString("k", "dflt"), "dflt") << "an int key has no string value";
    store.SetString("k", "text");
    EXPECT_EQ(store.GetInt("k", -9), -9) << "the string replaced the int";
    EXPECT_EQ(store.GetString("k", "dflt"), "text");
    EXPECT_EQ(store.All().size(), 1u);
    store.DeleteKey("k");
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_EQ(store.GetString("k", "dflt"), "dflt");
    EXPECT_EQ(store.GetInt("missing", 42), 42);
    store.SetInt("zero", 0);
    EXPECT_TRUE(store.HasKey("zero")) << "a stored 0 is a value, not an absence";
    EXPECT_EQ(store.GetInt("zero", 1), 0);
    EXPECT_TRUE(store.Save()) << "a memory store saves trivially";
    EXPECT_FALSE(store.IsPersistent());
}

// A write counts as a change only if it differs from the value now held, and deleting an absent
// key changes nothing.
TEST_F(PrefsDirTest, RewritingAValueAsItWasLeavesNothingToSave) {
    PrefsStore store(dir);
    store.SetInt("a", 1);
    store.SetString("b", "x");
    ASSERT_TRUE(store.Save());
    store.SetInt("a", 1);
    store.SetString("b", "x");
    store.DeleteKey("never there");
    EXPECT_EQ(store.PendingChanges(), 0u);
    store.SetInt("a", 2);
    store.SetInt("a", 1);
    // Pending changes are counted by key, not by write: going 1 to 2 to 1 is two writes but one
    // pending key.
    EXPECT_EQ(store.PendingChanges(), 1u) << "a changed key stays pending even if changed back";
}

TEST_F(PrefsDirTest, CreatesMissingDirectories) {
    // Only root exists at this point, so the store has to create three levels. Staying below root
    // lets TearDown remove them all.
    dir = root / "one" / "two" / "three";
    {
        PrefsStore store(dir);
        ASSERT_TRUE(store.IsPersistent());
        store.SetInt("v", 9);
        ASSERT_TRUE(store.Save());
    }
    EXPECT_TRUE(fs::is_regular_file(dir / PrefsStore::kFileName));
    EXPECT_EQ(PrefsStore(dir).GetInt("v", 0), 9);
}

TEST_F(PrefsDirTest, AnUnusableDirectoryKeepsTheGameRunningInMemory) {
    // A regular file in the place of a parent directory makes creation fail for root as well,
    // which permission bits would not do.
    prefs_test::WriteFile(root / "plainfile", "not a directory");
    dir = root / "plainfile" / "sub";
    PrefsStore store(dir);
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_TRUE(LogHasErrorMentioning("cannot create the directory"));
    store.SetInt("v", 1);
    EXPECT_EQ(store.GetInt("v", 0), 1) << "values still work in memory";
    EXPECT_FALSE(store.Save()) << "a save that reaches no file is not reported as done";
    // The file in the way must not be replaced or written to by the attempt to create the
    // directory.
    EXPECT_EQ(prefs_test::ReadFile(root / "plainfile"), "not a directory");
}

// Read-only data must be read, never moved aside, and saves must say they failed.
TEST_F(PrefsDirTest, AReadOnlyStoreIsReadAndSavesFail) {
    {
        PrefsStore store(dir);
        store.SetInt("Curreny", 500);
        ASSERT_TRUE(store.Save());
    }
    // The bytes are kept so that the end of the test can show that neither opening nor the failed
    // save altered the file.
    const std::string before = prefs_test::ReadFile(StoreFile());
    // The directory loses write permission as well, since SQLite creates its journal beside the
    // database and renaming a file needs a writable directory. The execute bits stay so that the
    // file can still be reached.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    fs::permissions(StoreFile(),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root ignores permission bits, so the check runs as an unprivileged user. A failed gtest
    // assertion in a forked child would not reach the parent, so each step returns its own number
    // and 0 means that all held.
    const int code = prefs_test::RunInChild(
        [&] {
            // The fork copied the parent's log, so it is emptied to make the final search see only
            // this store's lines.
            hh::Log::Clear();
            PrefsStore store(dir);
            if (store.GetInt("Curreny", 0) != 500)
                return 1;
            if (store.IsPersistent())
                return 2;
            store.SetInt("Curreny", 10);
            if (store.Save())
                return 3;
            // The failed save must leave the changed key pending, not drop it.
            if (store.PendingChanges() != 1)
                return 4;
            return LogHasErrorMentioning("saving to") ? 0 : 5;
        },
        true);
    // Without write permission on the directory, an ordinary user's TearDown could not delete the
    // file in it.
    fs::permissions(dir, fs::perms::owner_all, std::filesystem::perm_options::add);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(prefs_test::ReadFile(StoreFile()), before);
    EXPECT_TRUE(prefs_test::MovedAside(dir).empty());
}

// A store another tool wrote into: numbers kept as text or as reals read as the whole number
// they are; anything else gives the default with one log line naming the key, never silently.
TEST_F(PrefsDirTest, IntsStoredAsTextOrRealReadWhenWholeAndInRange) {
    { PrefsStore(dir).Save(); }
    // The save above made the file and its prefs table, and that store is already destroyed, so
    // this second connection finds a table to insert into.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / PrefsStore::kFileName).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('Text', '12345'), ('Real', 12345.0), "
                           "('TextReal', '-7.0'), ('Half', 12.5), ('Words', 'lots'), "
                           "('Huge', 99999999999), ('Blob', x'00ff'), ('Spaced', ' 5')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Lines are counted below, so only those from this store's reads may remain.
    hh::Log::Clear();
    PrefsStore store(dir);
    // An empty optional marks a key that must give no int: 12.5 has a fraction, 99999999999 is
    // above INT_MAX, and ' 5' is refused for its leading space, while '-7.0' is whole and reads as
    // -7.
    const struct {
        const char* Key;
        std::optional<int> Value;
    } cases[] = {{"Text", 12345}, {"Real", 12345}, {"TextReal", -7}, {"Half", {}},   {"Words", {}},
                 {"Huge", {}},    {"Blob", {}},    {"Spaced", {}},   {"Missing", {}}};
    for (const auto& c : cases) {
        // Each key is read twice, here and by GetInt below, which is what makes the check for a
        // single log line meaningful.
        EXPECT_EQ(store.FindInt(c.Key), c.Value) << c.Key;
        EXPECT_EQ(store.GetInt(c.Key, -1), c.Value.value_or(-1)) << c.Key;
    }
    for (const char* refused : {"Half", "Words", "Huge", "Spaced"}) {
        int lines = 0;
        // Each matching line adds 1. The quotes around the key make the match cover the whole
        // name.
        for (const std::string& line : hh::Log::Lines())
            lines += line.find(std::string("'") + refused + "' holds") != std::string::npos;
        EXPECT_EQ(lines, 1) << refused << ": one line, however often it is read";
    }
    EXPECT_TRUE(store.HasKey("Words")) << "kept as it is: the player's store is not rewritten";
    // The refused int read left the row alone, so the same value can still be read as a string.
    EXPECT_EQ(store.GetString("Words"), "lots");
}
