// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the game's data folder from where the executable is, and the player's XDG folders.
#include "engine/platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Builds throwaway folder trees and checks which data folder is found for an executable, what the
// error says when it is absent or damaged, and where the player's config and pictures folders lie.
// Each test works under its own root, made before it and removed after it. Tests usually fill a
// whole data folder first and then spoil one thing, so a failure points at that one thing. The XDG
// tests change the process's real environment through a guard object that puts it back.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs apart. A parameterised test's name
        // contains a slash, so root can lie one folder deeper, which create_directories copes
        // with.
        root = fs::temp_directory_path() /
               ("hh-paths-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // A data folder with every required file holding a byte or two.
    static void MakeWholeData(const fs::path& dir) {
        // The list comes from the game's own code, so a newly required file is made here without
        // changing the tests. The content matters only in not being empty, since an empty file is
        // reported as damage.
        for (const std::string& file : hh::RequiredDataFiles()) {
            fs::create_directories((dir / file).parent_path());
            std::ofstream(dir / file) << "{}";
        }
    }
    // Leaves an empty file, making its parent folders first; a file already there is cut to
    // nothing.
    static void Touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "";
    }

    fs::path root;
};

// Name becomes the end of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct LayoutCase {
    const char* Name;
    const char* Executable; // under the test's root
    const char* Data;       // where the whole data folder lies, under the root
};

class DataLayout : public PathsTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(DataLayout, FindsTheNearestShareFolderAtOrAboveTheExecutable) {
    const LayoutCase& c = GetParam();
    MakeWholeData(root / c.Data);
    Touch(root / c.Executable);
    // The empty first argument means no override, so the search starts from the executable's
    // folder. For build/tests/scenes/frontend/t it has to climb to build before a share/hitchhaul
    // turns up.
    const hh::DataFolder found = hh::FindDataFolder("", root / c.Executable);
    EXPECT_TRUE(found) << found.Error;
    EXPECT_EQ(found.Dir, root / c.Data);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DataLayout,
    ::testing::Values(
        LayoutCase{"Installed", "usr/bin/hitchhaul", "usr/share/hitchhaul"},
        LayoutCase{"InstalledAsDebianGame", "usr/games/hitchhaul", "usr/share/games/hitchhaul"},
        LayoutCase{"BuildFolder", "build/hitchhaul", "build/share/hitchhaul"},
        LayoutCase{"BuildTest", "build/tests/scenes/frontend/t", "build/share/hitchhaul"},
        LayoutCase{"PrefixWithBothPicksNearest", "opt/hh/bin/hitchhaul", "opt/hh/share/hitchhaul"}),
    [](const auto& info) { return std::string(info.param.Name); });

// As the Debian package installs it: the fonts are relative links into fonts-dejavu-core's
// folder. They count while that package is there, and are named when it is gone.
TEST_F(PathsTest, RelativeFontLinksIntoAnotherPackageAreFollowed) {
    const fs::path data = root / "usr/share/games/hitchhaul";
    MakeWholeData(data);
    for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        // The plain file has to go first, as a link cannot be made over an existing path.
        fs::remove(data / "fonts" / font);
        // A relative target is resolved from the folder holding the link: three steps up from
        // usr/share/games/hitchhaul/fonts is usr/share, which leads to
        // usr/share/fonts/truetype/dejavu.
        fs::create_symlink(fs::path("../../../fonts/truetype/dejavu") / font,
                           data / "fonts" / font);
        // Makes the folder and an empty font; the next line gives it content, because an empty one
        // would be refused.
        Touch(root / "usr/share/fonts/truetype/dejavu" / font);
        std::ofstream(root / "usr/share/fonts/truetype/dejavu" / font) << "ttf";
    }
    Touch(root / "usr/games/hitchhaul");
    const hh::DataFolder whole = hh::FindDataFolder("", root / "usr/games/hitchhaul");
    EXPECT_TRUE(whole) << whole.Error;
    EXPECT_EQ(whole.Dir, data);

    // The links themselves stay behind, now pointing at nothing, so the error has to quote the
    // target as written in the link.
    fs::remove_all(root / "usr/share/fonts");
    const hh::DataFolder gone = hh::FindDataFolder("", root / "usr/games/hitchhaul");
    ASSERT_FALSE(gone);
    EXPECT_NE(gone.Error.find("fonts/DejaVuSans.ttf links to '../../../fonts/truetype/dejavu/"
                              "DejaVuSans.ttf', which is missing"),
              std::string::npos)
        << gone.Error;
}

TEST_F(PathsTest, NothingFoundNamesEveryPlaceLookedAt) {
    Touch(root / "a/b/hitchhaul");
    const hh::DataFolder found = hh::FindDataFolder("", root / "a/b/hitchhaul");
    ASSERT_FALSE(found);
    // From a/b the search tries a/b/share/hitchhaul and then a/share/hitchhaul. The message must
    // list both, and name the variable that overrides the search.
    EXPECT_NE(found.Error.find((root / "a/b/share/hitchhaul").string()), std::string::npos)
        << found.Error;
    EXPECT_NE(found.Error.find((root / "a/share/hitchhaul").string()), std::string::npos);
    EXPECT_NE(found.Error.find("HH_DATA_DIR"), std::string::npos);
}

TEST_F(PathsTest, OverrideIsTheOnlyPlaceLookedAt) {
    // A whole folder beside the executable must not hide a wrong HH_DATA_DIR.
    MakeWholeData(root / "share/hitchhaul");
    Touch(root / "bin/hitchhaul");
    // A search upwards from bin would reach the whole folder in share, so falling back to it would
    // show up here as success.
    const hh::DataFolder wrong = hh::FindDataFolder((root / "nowhere").string(), root / "bin/x");
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.Error.find((root / "nowhere").string()), std::string::npos) << wrong.Error;

    MakeWholeData(root / "mine");
    const hh::DataFolder mine = hh::FindDataFolder((root / "mine").string(), root / "bin/x");
    EXPECT_TRUE(mine) << mine.Error;
    EXPECT_EQ(mine.Dir, root / "mine");
}

struct DamageCase {
    const char* Name;
    const char* File; // a required file, damaged as below
    enum class How { Missing, Empty, DanglingLink, Folder } Damage;
    // The text expected right after the file's name and one space, as in "levels/city/1.json is
    // missing".
    const char* Says;
};

class DataDamage : public PathsTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DataDamage, NamesTheFolderAndWhatIsWrong) {
    const DamageCase& c = GetParam();
    const fs::path data = root / "share/hitchhaul";
    MakeWholeData(data);
    const fs::path file = data / c.File;
    // Clears the way for every kind of damage: neither a link nor a folder can be made where a
    // file still stands.
    fs::remove(file);
    switch (c.Damage) {
    case DamageCase::How::Missing:
        break;
    case DamageCase::How::Empty:
        Touch(file);
        break;
    case DamageCase::How::DanglingLink:
        // The target is never created, so the link dangles from the start.
        fs::create_symlink(root / "gone.ttf", file);
        break;
    case DamageCase::How::Folder:
        fs::create_directories(file);
        break;
    }
    const hh::DataFolder found = hh::FindDataFolder("", root / "bin/hitchhaul");
    ASSERT_FALSE(found);
    // Dir is set even on failure and names the damaged folder, which tells this apart from finding
    // no folder at all.
    EXPECT_EQ(found.Dir, data);
    EXPECT_NE(found.Error.find(data.string()), std::string::npos) << found.Error;
    EXPECT_NE(found.Error.find(std::string(c.File) + " " + c.Says), std::string::npos)
        << found.Error;
}

INSTANTIATE_TEST_SUITE_P(Damage, DataDamage,
                         ::testing::Values(DamageCase{"MissingLevel", "levels/city/1.json",
                                                      DamageCase::How::Missing, "is missing"},
                                           DamageCase{"EmptySettings", "settings.json",
                                                      DamageCase::How::Empty, "is empty"},
                                           DamageCase{"FontLinkGone", "fonts/DejaVuSans.ttf",
                                                      DamageCase::How::DanglingLink, "links to"},
                                           DamageCase{"FolderInPlaceOfFile", "levels/hill/1.json",
                                                      DamageCase::How::Folder, "is not a file"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PathsTest, EveryDamagedFileIsNamedInOneMessage) {
    const fs::path data = root / "share/hitchhaul";
    MakeWholeData(data);
    fs::remove(data / "settings.json");
    fs::remove(data / "fonts/DejaVuSans-Bold.ttf");
    const hh::DataFolder found = hh::FindDataFolder("", root / "bin/hitchhaul");
    ASSERT_FALSE(found);
    // Both names must be in the same message, so the check cannot stop at the first bad file.
    EXPECT_NE(found.Error.find("settings.json is missing"), std::string::npos) << found.Error;
    EXPECT_NE(found.Error.find("fonts/DejaVuSans-Bold.ttf is missing"), std::string::npos);
}

// Sets (or, with nullopt, unsets) an environment variable for one test and puts it back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied, since the pointer from getenv may not survive the setenv below.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    // Guards on the same variable must end in reverse order of creation, as scoped objects do, so
    // that the outermost restores the value from before the test.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
    const char* name_;
    // Empty when the variable was not set at all, which is different from being set to an empty
    // string.
    std::optional<std::string> old_;
};

TEST_F(PathsTest, UserConfigFollowsXdgAndIgnoresRelativeValues) {
    ScopedEnv home("HOME", (root / "home").string());
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", (root / "cfg").string());
        EXPECT_EQ(hh::UserConfigDir(), root / "cfg/hitchhaul");
    }
    // A relative path is passed over as if the variable were unset, which leads to .config under
    // HOME.
    ScopedEnv relative("XDG_CONFIG_HOME", std::string("relative/cfg"));
    EXPECT_EQ(hh::UserConfigDir(), root / "home/.config/hitchhaul");
}

TEST_F(PathsTest, PicturesFolderFromVariableThenUserDirsThenHome) {
    ScopedEnv home("HOME", (root / "home").string());
    // Also decides where user-dirs.dirs is looked for, so the real one of whoever runs the test is
    // not read.
    ScopedEnv config("XDG_CONFIG_HOME", (root / "cfg").string());
    // Must be unset here, because the variable outranks the file and would hide the cases below.
    ScopedEnv pictures("XDG_PICTURES_DIR", std::nullopt);
    EXPECT_EQ(hh::PicturesDir(), root / "home/Pictures");

    fs::create_directories(root / "cfg");
    // The stream is a temporary that closes at the end of the statement, so the text is complete
    // before PicturesDir reads it. The comment and the desktop entry must be skipped, and $HOME
    // replaced by the test's home.
    std::ofstream(root / "cfg/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                  "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(hh::PicturesDir(), root / "home/Bilder");

    // "$HOME/" alone means the folder is switched off: back to ~/Pictures.
    std::ofstream(root / "cfg/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/\"\n";
    EXPECT_EQ(hh::PicturesDir(), root / "home/Pictures");

    // A pipe planted there is not waited on.
    fs::remove(root / "cfg/user-dirs.dirs");
    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so an
    // ordinary open would hang the test.
    ASSERT_EQ(mkfifo((root / "cfg/user-dirs.dirs").c_str(), 0600), 0);
    EXPECT_EQ(hh::PicturesDir(), root / "home/Pictures");

    // Ends before the guard named pictures, so the variable is first unset again and then given
    // its value from before the test.
    ScopedEnv set("XDG_PICTURES_DIR", (root / "shots").string());
    EXPECT_EQ(hh::PicturesDir(), root / "shots");
}

} // namespace
