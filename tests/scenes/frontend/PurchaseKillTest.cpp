// SPDX-License-Identifier: GPL-3.0-or-later
// A purchase in the showroom survives a kill at any write: a child process runs the real menu on
// a store on disk and kills itself at the n-th row written, for every n until the purchase
// completes; the store left behind holds the whole purchase or none of it.
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/UiScript.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kBalance = 5000;

struct PurchaseCase {
    const char* Name;
    std::vector<const char*> Path; // buttons pressed to reach the item
    const char* BuyButton;
    const char* LockKey;
    const char* SelectionKey;
    int Index;
    int Price;
};

const PurchaseCase kPurchases[] = {
    {"Tractor2",
     {"PlayButton", "TractorRightArrow"},
     "BuyButtonOnTractorSelectionKVZ",
     "Tractor2IsLocked",
     "SelectedTruck",
     1,
     3000},
    {"Trailer3",
     {"PlayButton", "PlayButtonOnTractorSelectionKVZ", "TrailerLeftArrow"},
     "BuyButtonOnTrailerSelectionKVZ",
     "Trailer3IsLocked",
     "SelectedTrailer",
     2,
     5000},
};

void PrintTo(const PurchaseCase& c, std::ostream* os) {
    *os << c.Name;
}

// Exit codes of a child that was not killed.
constexpr int kCompleted = 10; // plus the rows it wrote during the purchase
constexpr int kSetupFailed = 3;

// The child: the game on `dir`, through the menu to the item, then the purchase with a kill at
// row `killAt` of its saves (counting across saves), or right after it when it wrote fewer.
[[noreturn]] void BuyInChild(const fs::path& dir, const PurchaseCase& c, int killAt) {
    hh::test::GameHarness game;
    if (!hh::Prefs::Open(dir))
        _exit(kSetupFailed);
    game.Load("LoadingKVZ");
    if (!game.AdvanceUntil([&] { return game.GetEngine().ActiveSceneName() == "MainMenuKVZ"; },
                           20.0, 0.01))
        _exit(kSetupFailed);
    game.Advance(0.2);
    for (const char* button : c.Path) {
        hh::GameObject* o = game.Find(button);
        if (!o || !hh::ClickElement(*o).empty())
            _exit(kSetupFailed);
        game.Advance(1.1); // past the page's slide: a sliding page takes no taps
    }
    int rows = 0;
    hh::Prefs::Store().SetSaveHook([&](size_t, size_t) {
        if (++rows == killAt)
            raise(SIGKILL);
    });
    hh::GameObject* buy = game.Find(c.BuyButton);
    if (!buy || !hh::ClickElement(*buy).empty())
        _exit(kSetupFailed);
    if (rows + 1 == killAt)
        raise(SIGKILL); // after the purchase returned: it must be all there
    _exit(kCompleted + rows);
}

class PurchaseKill : public ::testing::TestWithParam<PurchaseCase> {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "hh-buy-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void Seed() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
        hh::PrefsStore store(dir_);
        store.SetInt("Curreny", kBalance);
        store.SetInt("SelectedTruck", 0);
        store.SetInt("SelectedTrailer", 0);
        ASSERT_TRUE(store.Save());
    }
    fs::path dir_;
};

} // namespace

TEST_P(PurchaseKill, EveryKillLeavesThePurchaseWholeOrUndone) {
    const PurchaseCase& c = GetParam();
    int killed = 0, undone = 0, whole = 0;
    bool completed = false;
    for (int killAt = 1; !completed && killAt < 50; ++killAt) {
        Seed();
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0)
            BuyInChild(dir_, c, killAt);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFEXITED(status)) {
            ASSERT_GE(WEXITSTATUS(status), kCompleted) << "the child could not reach the item";
            completed = true;
        } else {
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            ++killed;
        }

        hh::PrefsStore after(dir_);
        const bool unlocked = after.GetInt(c.LockKey, 1) == 0;
        const int coins = after.GetInt("Curreny", -1);
        const int selected = after.GetInt(c.SelectionKey, -1);
        const bool isUndone = !unlocked && coins == kBalance && selected == 0;
        const bool isWhole = unlocked && coins == kBalance - c.Price && selected == c.Index;
        EXPECT_TRUE(isUndone || isWhole) << "killed at row " << killAt << ": unlocked " << unlocked
                                         << ", coins " << coins << ", selected " << selected;
        undone += isUndone;
        whole += isWhole;
        if (completed) {
            EXPECT_TRUE(isWhole) << "a purchase that returned must be stored";
        }
    }
    EXPECT_TRUE(completed);
    EXPECT_GT(killed, 1);
    EXPECT_GT(undone, 0);
    EXPECT_GT(whole, 0); // the kill just after the purchase
    std::printf("%s: %d kill points, %d undone, %d whole\n", c.Name, killed, undone, whole);
}

INSTANTIATE_TEST_SUITE_P(Items, PurchaseKill, ::testing::ValuesIn(kPurchases),
                         [](const auto& info) { return std::string(info.param.Name); });
