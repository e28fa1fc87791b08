// SPDX-License-Identifier: GPL-3.0-or-later
// The game's static preferences: open on a directory, close saves, memory stores for tests, and
// where the store lives by default.
#include "engine/prefs/Prefs.h"
#include "tests/engine/prefs/PrefsFixture.h"

#include <optional>

using hh::PrefEntry;
using hh::Prefs;
using prefs_test::PrefsDirTest;
namespace fs = std::filesystem;

// Prefs is static, so whatever store one test leaves open is what the next test in this process
// starts with.
class PrefsFacadeTest : public PrefsDirTest {
protected:
    void TearDown() override {
        // The static store is pointed away from the scratch directory before the base class
        // deletes it. In the other order the open store would still refer to files that are gone.
        Prefs::OpenInMemory();
        PrefsDirTest::TearDown();
    }
};

TEST_F(PrefsFacadeTest, ACleanExitSavesWhatWasNeverSavedExplicitly) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("Curreny", 300);
    Prefs::SetString("Gdpr", "ShowIrrelevant");
    // No Save comes before this, so the values found after reopening can only have been written by
    // Close.
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsOpen());

    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::All(),
              (std::vector<PrefEntry>{{"Curreny", 300}, {"Gdpr", std::string("ShowIrrelevant")}}));
}

TEST_F(PrefsFacadeTest, OpeningAnotherStoreSavesTheFirst) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("a", 1);
    // Opened without closing the first store, so the switch itself has to write the pending "a".
    ASSERT_TRUE(Prefs::Open(root / "other"));
    EXPECT_FALSE(Prefs::HasKey("a"));
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::GetInt("a", 0), 1);
}

TEST_F(PrefsFacadeTest, MemoryStoresStartEmptyAndTouchNoFile) {
    ASSERT_TRUE(Prefs::Open(dir));
    Prefs::SetInt("disk", 1);
    ASSERT_TRUE(Prefs::Save());
    Prefs::OpenInMemory();
    EXPECT_TRUE(Prefs::All().empty());
    Prefs::SetInt("memory", 2);
    EXPECT_TRUE(Prefs::Save());
    // Save returned true above, yet a new memory store starts without the key: such a save lasts
    // no longer than its store.
    Prefs::OpenInMemory();
    EXPECT_FALSE(Prefs::HasKey("memory"));
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(dir));
    EXPECT_EQ(Prefs::All(), (std::vector<PrefEntry>{{"disk", 1}}));
}

TEST_F(PrefsFacadeTest, UseBeforeOpenWarnsAndWorksInMemory) {
    // An earlier test's TearDown may have left a memory store open, and the warning needs a state
    // with no store open.
    Prefs::Close();
    hh::Log::Clear();
    Prefs::SetInt("early", 5);
    EXPECT_EQ(Prefs::GetInt("early", 0), 5);
    // SetInt and GetInt both ran without an open store, but the warning is expected once, not per
    // call.
    EXPECT_EQ(hh::Log::Count("Warning: Preferences used before Prefs::Open; values are kept in "
                             "memory only"),
              1);
}

namespace {

struct DirCase {
    const char* Name;
    // An empty optional means the variable is unset, which is a different case from one set to "".
    std::optional<std::string> XdgDataHome;
    std::optional<std::string> Home;
    std::string Expected;
};

const DirCase kDirCases[] = {
    {"XdgWins", "/xdg/data", "/home/p", "/xdg/data/hitchhaul"},
    {"RelativeXdgIsIgnored", "rel/data", "/home/p", "/home/p/.local/share/hitchhaul"},
    {"EmptyXdgIsIgnored", "", "/home/p", "/home/p/.local/share/hitchhaul"},
    {"NoXdg", std::nullopt, "/home/p", "/home/p/.local/share/hitchhaul"},
};

void PrintTo(const DirCase& c, std::ostream* os) {
    *os << c.Name;
}

class DefaultDirectoryTest : public ::testing::TestWithParam<DirCase> {
protected:
    // Null removes the variable instead of emptying it; the 1 lets setenv replace an existing
    // value.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    static std::optional<std::string> Get(const char* name) {
        const char* v = std::getenv(name);
        // The text is copied at once because a later setenv or unsetenv may invalidate the pointer
        // from getenv.
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    // The environment belongs to the whole process, so both variables are remembered here and put
    // back after each case.
    void SetUp() override {
        savedXdg_ = Get("XDG_DATA_HOME");
        savedHome_ = Get("HOME");
    }
    void TearDown() override {
        Set("XDG_DATA_HOME", savedXdg_);
        Set("HOME", savedHome_);
    }
    std::optional<std::string> savedXdg_, savedHome_;
};

} // namespace

TEST_P(DefaultDirectoryTest, FollowsTheXdgRules) {
    Set("XDG_DATA_HOME", GetParam().XdgDataHome);
    Set("HOME", GetParam().Home);
    EXPECT_EQ(Prefs::DefaultDirectory(), fs::path(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Env, DefaultDirectoryTest, ::testing::ValuesIn(kDirCases),
                         [](const auto& info) { return std::string(info.param.Name); });
