// SPDX-License-Identifier: GPL-3.0-or-later
// The data folder lock: one holder at a time, free again once released; a lock that cannot be
// taken at all is refused like a held one, naming the system's real error.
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

namespace {

struct UntakableLock {
    const char* Name;
    std::function<void(const fs::path& dir, const fs::path& root)> Plant;
    const char* Error; // strerror of the real cause
};

const UntakableLock kUntakable[] = {
    {"AReadOnlyFolder",
     [](const fs::path& dir, const fs::path&) {
         fs::create_directories(dir);
         fs::permissions(dir,
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
     },
     "Permission denied"},
    {"AFolderThatCannotBeMade",
     [](const fs::path&, const fs::path& root) {
         fs::permissions(root,
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
     },
     "Permission denied"},
    {"AFolderAsTheLockFile",
     [](const fs::path& dir, const fs::path&) {
         fs::create_directories(dir / DataDirLock::kFileName);
     },
     "Is a directory"},
    {"ALinkAsTheLockFile",
     [](const fs::path& dir, const fs::path& root) {
         fs::create_directories(dir);
         fs::create_symlink(root / "elsewhere.lock", dir / DataDirLock::kFileName);
     },
     "Too many levels of symbolic links"},
};

class UntakableLockTest : public PrefsDirTest,
                          public ::testing::WithParamInterface<UntakableLock> {};

} // namespace

TEST_P(UntakableLockTest, IsRefusedAsASecondCopyIsNamingTheRealError) {
    GetParam().Plant(dir, root);
    // In a child: the test may run as root, which a read-only mode does not stop, so the child
    // drops what it can first.
    const int code = prefs_test::RunInChild(
        [&] {
            DataDirLock lock;
            std::string message;
            if (lock.Acquire(dir, message) != DataDirLock::Result::Unavailable)
                return 1;
            if (message.find("another copy of the game may be running") == std::string::npos ||
                message.find(dir.string()) == std::string::npos)
                return 2;
            return message.find(GetParam().Error) != std::string::npos ? 0 : 3;
        },
        true);
    fs::permissions(root, fs::perms::all);
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(fs::exists(root / "elsewhere.lock")) << "the planted link was followed";
}

INSTANTIATE_TEST_SUITE_P(Locks, UntakableLockTest, ::testing::ValuesIn(kUntakable),
                         [](const auto& info) { return std::string(info.param.Name); });
