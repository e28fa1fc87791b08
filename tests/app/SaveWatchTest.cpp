// SPDX-License-Identifier: GPL-3.0-or-later
// The player is told when progress is not saved, and the save is tried again later: a store on
// disk held by another program, the notice over the game, the retry once the program lets go.
#include "app/SaveWatch.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Notice.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class SaveWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        hh::Log::SetEcho(false);
        // mkdtemp replaces the X characters in place, so the string must be writable and dir can
        // only be taken from it afterwards.
        std::string tmpl = (fs::temp_directory_path() / "hh-watch-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        engine.AddSystem<SaveWatch>();
        engine.RegisterScene("Game", [] {});
        engine.LoadSceneNow("Game");
    }
    void TearDown() override {
        // The lock goes first, then Prefs moves to a store in memory, so the directory is removed
        // last.
        Release();
        hh::Prefs::OpenInMemory();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Plays the other program: a second connection whose exclusive transaction keeps the store
    // from writing until Release rolls it back.
    void Hold() {
        ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    void Release() {
        // Makes a second call harmless, since a test may release the lock itself before TearDown
        // does.
        if (!holder)
            return;
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        holder = nullptr;
    }
    std::string Shown() const {
        const hh::Notice* n = hh::Notice::Instance();
        // No notice and an empty message look the same to the tests.
        return n ? n->Message() : "";
    }

    fs::path dir;
    sqlite3* holder = nullptr;
    hh::Engine engine;
};

} // namespace

TEST_F(SaveWatchTest, AFailedSaveIsShownAndRetriedUntilItIsStored) {
    ASSERT_TRUE(hh::Prefs::Open(dir));
    engine.Step(0.1);
    EXPECT_EQ(Shown(), "") << "nothing to tell while saves work";

    Hold();
    hh::Prefs::SetInt("Curreny", 450);
    EXPECT_FALSE(hh::Prefs::Save());
    engine.Step(0.1);
    EXPECT_EQ(Shown(), "Progress could not be saved: the save file is in use by another program");

    // Runs half a second past one retry interval, in steps of 0.1, so a retry falls due while the
    // lock is still held.
    engine.Advance(SaveWatch::kRetrySeconds + 0.5, 0.1);
    EXPECT_EQ(hh::Prefs::Store().PendingChanges(), 1u) << "still held: the retry failed too";
    Release();
    engine.Advance(SaveWatch::kRetrySeconds + 0.5, 0.1);
    EXPECT_EQ(hh::Prefs::Store().PendingChanges(), 0u) << "a later retry stored the change";
    // Reads through a new store on the same directory, which shows that the value reached the disk
    // and not just the open store.
    EXPECT_EQ(hh::PrefsStore(dir).GetInt("Curreny", 0), 450);
    EXPECT_TRUE(hh::Prefs::Store().Problem().empty());
}

TEST_F(SaveWatchTest, AStoreThatCouldNotBeOpenedIsShownAtTheFirstFrame) {
    { hh::PrefsStore(dir).SetInt("x", 1); }
    ASSERT_TRUE(hh::Prefs::Open(dir));
    hh::Prefs::Close();
    // Must come after Close and before the next Open, so that it is the opening itself that meets
    // the lock.
    Hold();
    EXPECT_FALSE(hh::Prefs::Open(dir));
    engine.Step(0.1);
    EXPECT_EQ(Shown(), "Saved progress could not be opened (the save file is in use by another "
                       "program); playing on defaults");
}
