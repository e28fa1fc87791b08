// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder lock: one holder at a time, free again once released, and a folder where no
// lock file can be made lets the game start (it then runs on memory) instead of refusing.
#include "engine/prefs/DataDirLock.h"
#include "tests/engine/prefs/PrefsFixture.h"

using hh::DataDirLock;
using prefs_test::PrefsDirTest;
namespace fs = std::filesystem;

TEST_F(PrefsDirTest, OneHolderAtATimeAndFreeOnceReleased) {
    DataDirLock first, second;
    std::string message;
    ASSERT_EQ(first.Acquire(dir, message), DataDirLock::Result::Locked) << message;
    EXPECT_TRUE(fs::exists(dir / DataDirLock::kFileName)) << "the folder is made when missing";
    EXPECT_EQ(second.Acquire(dir, message), DataDirLock::Result::HeldElsewhere);
    EXPECT_NE(message.find(dir.string()), std::string::npos) << message;
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_EQ(second.Acquire(dir, message), DataDirLock::Result::Locked);
    // Another folder is another lock.
    EXPECT_EQ(first.Acquire(root / "other", message), DataDirLock::Result::Locked);
}

TEST_F(PrefsDirTest, AFolderWithoutRoomForALockStillStarts) {
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    const int code = prefs_test::RunInChild(
        [&] {
            DataDirLock lock;
            std::string message;
            if (lock.Acquire(dir, message) != DataDirLock::Result::Unavailable)
                return 1;
            return message.find(dir.string()) != std::string::npos ? 0 : 2;
        },
        true);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(code, 0);
}
