// SPDX-License-Identifier: GPL-3.0-or-later
// What a player earns by completing a level (the next level, stars, best time, coins and the
// best run's ghost beside them) reaches the disk whole or not at all. The test copies the data
// folder just before every write, sync and deletion the completion makes (the store's own, its
// journal's and the ghost file's): each copy is what a kill at that moment would leave. Opened
// as the next start opens it, every copy must hold the old progress or the new, never a part.
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/GhostRun.h"
#include "gameplay/PlayUIKVZ.h"
#include "scenes/GamePlayScene.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The progress of a completion of Hill 1, read from a data folder as the next start reads it.
struct Progress {
    bool NextUnlocked = false;
    int Stars = 0;
    int BestTimeMs = 0;
    int Coins = 0;
    bool Ghost = false;
    bool StagedLeft = false;
};

Progress ReadBack(const fs::path& data) {
    Progress p;
    {
        hh::PrefsStore store(data); // rolls a hot journal back, as a start after a kill does
        p.NextUnlocked = store.GetInt("Level2IsLocked", 1) == 0;
        p.Stars = store.GetInt("Level1Stars", 0);
        p.BestTimeMs = store.GetInt("Level1BestTimeMs", 0);
        p.Coins = store.GetInt("Curreny", 0);
    }
    GhostRun::Settle(data, "Level1", p.BestTimeMs); // what the level's next start does first
    const fs::path ghost = GhostRun::FileFor(data, "Level1");
    p.Ghost = GhostRun::Load(data, "Level1").has_value();
    p.StagedLeft = fs::exists(fs::symlink_status(hh::StagedFile::StagedPath(ghost)));
    return p;
}

class CompletionCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        hh::Log::SetEcho(false);
        // The hook must be there when the store opens, so that its writes go through it too.
        hh::SetFileStepHook([this](hh::FileStep, const fs::path& path) {
            if (armed_ && path.string().rfind(data_.string(), 0) == 0)
                return OnStep();
            return true;
        });
        ASSERT_TRUE(hh::Prefs::Open(data_));
    }
    void TearDown() override {
        hh::SetFileStepHook({});
        hh::Prefs::OpenInMemory();
    }

    // Plays Hill 1 for three seconds of driving, to the point where it is completed.
    void DriveToTheEnd() {
        game.Load("LoadingKVZ");
        game.Step();
        ASSERT_TRUE(SelectLevelForPlay({LevelMode::Hill, 1}));
        game.GetEngine().LoadScene("GamePlayKVZ");
        game.Step();
        game.Step();
        game.Find("TractorCanvas")->SetActive(true); // as Enter does
        ASSERT_TRUE(
            game.Find("TractorCanvas/StartEngineButton")->GetComponent<hh::Button>()->Press());
        auto* controller = GamePlayKVZ::Instance->Owner().GetComponent<hh::VehicleController>();
        controller->SetInputSource(nullptr);
        controller->SetInputs(0.6f, 0.0f, 0.2f);
        game.Advance(3.0);
    }

    virtual bool OnStep() {
        const fs::path copy = tmp_.Path() / ("kill" + std::to_string(snapshots_.size()));
        fs::copy(data_, copy, fs::copy_options::recursive);
        snapshots_.push_back(copy);
        return true;
    }

    hh::test::TempFolder tmp_{"hh-completion"};
    fs::path data_ = tmp_.Path() / "data";
    bool armed_ = false;
    std::vector<fs::path> snapshots_;
    hh::test::GameHarness game;
};

} // namespace

TEST_F(CompletionCrashTest, AKillAtAnyWriteLeavesTheWholeCompletionOrNoneOfIt) {
    DriveToTheEnd();
    const int coinsBefore = hh::Prefs::GetInt("Curreny", 0);
    armed_ = true;
    PlayUIKVZ::Instance->LevelComplete();
    armed_ = false;

    const Progress now = ReadBack(data_);
    ASSERT_TRUE(now.NextUnlocked && now.BestTimeMs > 0 && now.Ghost) << "the completion was saved";
    EXPECT_EQ(now.Coins, coinsBefore + 500);
    // The store's writes and syncs, its journal's and the ghost's: a dozen steps at least.
    ASSERT_GE(snapshots_.size(), 8u);
    int old = 0, whole = 0;
    for (size_t i = 0; i < snapshots_.size(); ++i) {
        const Progress p = ReadBack(snapshots_[i]);
        const bool isOld = !p.NextUnlocked && p.Stars == 0 && p.BestTimeMs == 0 &&
                           p.Coins == coinsBefore && !p.Ghost;
        const bool isNew = p.NextUnlocked && p.Stars == now.Stars &&
                           p.BestTimeMs == now.BestTimeMs && p.Coins == now.Coins && p.Ghost;
        EXPECT_TRUE(isOld || isNew)
            << "a kill before step " << i << " of " << snapshots_.size()
            << " split the completion: unlocked " << p.NextUnlocked << ", stars " << p.Stars
            << ", best " << p.BestTimeMs << ", coins " << p.Coins << ", ghost " << p.Ghost;
        EXPECT_FALSE(p.StagedLeft) << "step " << i;
        old += isOld;
        whole += isNew;
    }
    EXPECT_GT(old, 0);
    EXPECT_GT(whole, 0) << "a kill after the commit keeps the completion, ghost and all";
}

namespace {

// The disk refuses every write of the completion, as a full disk does.
class FullDiskCompletionTest : public CompletionCrashTest {
protected:
    bool OnStep() override { return false; }
};

} // namespace

TEST_F(FullDiskCompletionTest, ACompletionThatCannotBeSavedPutsNoGhostInPlace) {
    DriveToTheEnd();
    const int coinsBefore = hh::Prefs::GetInt("Curreny", 0);
    armed_ = true;
    PlayUIKVZ::Instance->LevelComplete();
    EXPECT_GT(hh::Prefs::Store().PendingChanges(), 0u) << "the changes wait for a retry";
    hh::Prefs::OpenInMemory(); // the run ends while the disk is still full
    armed_ = false;
    const Progress p = ReadBack(data_);
    EXPECT_FALSE(p.NextUnlocked);
    EXPECT_EQ(p.BestTimeMs, 0);
    EXPECT_EQ(p.Coins, coinsBefore);
    EXPECT_FALSE(p.Ghost);
    EXPECT_FALSE(p.StagedLeft);
}
