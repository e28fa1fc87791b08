// SPDX-License-Identifier: GPL-3.0-or-later
// The persistent game manager: start-up from the store, coins and selections, mode unlocks, and
// the one surviving instance across scene loads.
#include "state/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "state/GameUtilsKVZ.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

using hh::Prefs;

namespace {

constexpr double kFrame = 1.0 / 60;

// A run of the game: an engine whose first scene holds a manager. The preferences outlive the
// run, as the store on disk outlives the process.
class GameManagerTest : public ::testing::Test {
protected:
    // Log, platform state and preferences are shared by the whole process, so each test starts by
    // clearing them. The empty in-memory store is what lets a test state exactly which keys a
    // launch writes.
    void SetUp() override {
        hh::Log::SetEcho(false);
        hh::Log::Clear();
        hh::Platform::Reset();
        Prefs::OpenInMemory();
    }
    // The engine goes before the next SetUp resets the shared state its objects work with.
    void TearDown() override { engine_.reset(); }

    // Starts (or restarts) the game and runs its first frame, where the manager starts.
    GameManager* Launch(std::function<void(GameManager&)> beforeStart = nullptr) {
        // Dropped first, because assigning the new engine directly would construct it while the
        // old one still exists. Pointers from an earlier launch are dangling from here on, so
        // tests take the returned manager again.
        engine_.reset();
        engine_ = std::make_unique<hh::Engine>();
        // The callback is captured by value because the engine keeps this function and runs it
        // again whenever the scene is loaded, long after Launch has returned.
        engine_->RegisterScene("LoadingKVZ", [beforeStart] {
            auto* gm = hh::GameObject::Create("GameManager")->AddComponent<GameManager>();
            // Runs once the component is attached but before its start-up in the first frame, so a
            // test can set fields and see which of them start-up resets.
            if (beforeStart)
                beforeStart(*gm);
        });
        engine_->RegisterScene("MainMenuKVZ", [] { hh::GameObject::Create("MainMenu"); });
        engine_->LoadSceneNow("LoadingKVZ");
        engine_->Step(kFrame);
        return GameManager::Instance();
    }
    // Counts the objects that hold a manager and are not already marked for destruction, so a copy
    // on its way out is not counted.
    int LiveManagers() const {
        int n = 0;
        for (hh::GameObject* o : engine_->FindAll("GameManager"))
            n += o->GetComponent<GameManager>() != nullptr && !o->IsPendingDestroy();
        return n;
    }
    // Gives indices, not level numbers: {0} means that only level 1 is open.
    static std::set<int> UnlockedIndices(const CatalogList<LevelItemKVZ>& list) {
        std::set<int> out;
        for (int i = 0; i < list.Count(); ++i)
            if (!list[i]->IsLocked)
                out.insert(i);
        return out;
    }

    std::unique_ptr<hh::Engine> engine_;
};

} // namespace

TEST_F(GameManagerTest, FirstLaunchOnAnEmptyStore) {
    GameManager* gm = Launch();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->Currency, 100);
    EXPECT_TRUE(gm->IsCurrencyUpdated);
    EXPECT_TRUE(gm->IsGameFirstLoop);
    EXPECT_EQ(gm->SelectedTractprIndex, 0);
    EXPECT_EQ(gm->SelectedTrailerIndex, 0);
    EXPECT_EQ(hh::Platform::SleepTimeout(), hh::Platform::kNeverSleep);
    // Being persistent is what carries the manager through later scene loads.
    EXPECT_TRUE(gm->Owner().IsPersistent());

    // Exactly the balance and each mode's first level are written, and all of it is saved.
    EXPECT_EQ(Prefs::All(), (std::vector<hh::PrefEntry>{{"BumpyLevel1IsLocked", 0},
                                                        {"CityLevel1IsLocked", 0},
                                                        {"Curreny", 100},
                                                        {"Level1IsLocked", 0},
                                                        {"OffLevel1IsLocked", 0},
                                                        {"ParkingLevel1IsLocked", 0}}));
    // Nothing is waiting to be written, so the start-up values are saved and not just set.
    EXPECT_EQ(Prefs::Store().PendingChanges(), 0u);

    // No lock key of a machine is among the stored entries above, so these states come from the
    // catalog alone.
    for (const auto* list : {&gm->TractorsList, &gm->TrailersList})
        for (int i = 0; i < list->Count(); ++i)
            EXPECT_EQ((*list)[i]->IsLocked, i != 0) << (*list)[i]->Name;
    for (const auto* list :
         {&gm->Progress(LevelMode::Hill).Levels, &gm->Progress(LevelMode::Offroad).Levels,
          &gm->Progress(LevelMode::City).Levels, &gm->Progress(LevelMode::Bumpy).Levels,
          &gm->Progress(LevelMode::Parking).Levels})
        EXPECT_EQ(UnlockedIndices(*list), std::set<int>{0});
}

namespace {

// Credited is the value IsCurrencyUpdated must have after start-up, which tells a fresh start
// credit from a balance that was merely read.
struct BalanceCase {
    int Stored;
    int Expected;
    bool Credited;
};
void PrintTo(const BalanceCase& c, std::ostream* os) {
    *os << "stored " << c.Stored;
}
class StoredBalanceTest : public GameManagerTest,
                          public ::testing::WithParamInterface<BalanceCase> {};

} // namespace

TEST_P(StoredBalanceTest, OnlyAStoredZeroIsReplacedByTheStartCredit) {
    // Stored before the launch, which leaves the preferences as they are and reads them at
    // start-up.
    Prefs::SetInt("Curreny", GetParam().Stored);
    GameManager* gm = Launch();
    EXPECT_EQ(gm->Currency, GetParam().Expected);
    // The default of -1 is none of the expected balances, so a missing key cannot pass for a
    // stored one.
    EXPECT_EQ(Prefs::GetInt("Curreny", -1), GetParam().Expected);
    EXPECT_EQ(gm->IsCurrencyUpdated, GetParam().Credited);
}

INSTANTIATE_TEST_SUITE_P(Balances, StoredBalanceTest,
                         ::testing::Values(BalanceCase{0, 100, true}, BalanceCase{1, 1, false},
                                           BalanceCase{5000, 5000, false},
                                           BalanceCase{-40, -40, false}));

namespace {

// A balance another tool stored as text: read when it spells a whole number, never credited as
// a new player's unless it is 0.
struct TextBalanceCase {
    // "12345.0" still spells a whole number, while "12.5", "lots" and a value too large for an int
    // do not.
    const char* Stored;
    // Refused text gives a balance of 0 without the credit, whereas a stored "0" gives 100. The
    // two must stay apart, or a damaged balance would be treated as that of a new player.
    int Expected;
    bool Credited;
    bool Logged;
};
void PrintTo(const TextBalanceCase& c, std::ostream* os) {
    *os << "stored '" << c.Stored << "'";
}
class TextBalanceTest : public GameManagerTest,
                        public ::testing::WithParamInterface<TextBalanceCase> {};

} // namespace

TEST_P(TextBalanceTest, AWholeNumberIsItsValueAnythingElseIsRefusedAloudWithoutACredit) {
    Prefs::SetString("Curreny", GetParam().Stored);
    hh::Log::Clear();
    GameManager* gm = Launch();
    EXPECT_EQ(gm->Currency, GetParam().Expected);
    EXPECT_EQ(gm->IsCurrencyUpdated, GetParam().Credited);
    // Looks through all lines for the refusal, so the text "0" and the whole numbers are also
    // checked for causing no such message.
    bool logged = false;
    for (const std::string& line : hh::Log::Lines())
        logged = logged || line.find("'Curreny' holds") != std::string::npos;
    EXPECT_EQ(logged, GetParam().Logged);
}

INSTANTIATE_TEST_SUITE_P(Balances, TextBalanceTest,
                         ::testing::Values(TextBalanceCase{"12345", 12345, false, false},
                                           TextBalanceCase{"12345.0", 12345, false, false},
                                           TextBalanceCase{"0", 100, true, false},
                                           TextBalanceCase{"12.5", 0, false, true},
                                           TextBalanceCase{"lots", 0, false, true},
                                           TextBalanceCase{"99999999999", 0, false, true}));

TEST_F(GameManagerTest, TheStartCreditComesBackAtEveryLaunchWithAZeroBalance) {
    GameManager* gm = Launch();
    // Spends the whole start credit, 100 - 100 = 0. The next launch cannot tell this zero from the
    // one of a new player and gives the 100 again.
    gm->UpdateCurrencyStatus(-100);
    ASSERT_EQ(Prefs::GetInt("Curreny", -1), 0);
    EXPECT_EQ(Launch()->Currency, 100);
}

namespace {

// Prefix is what the mode's level names start with, and so their keys too. Hill uses plain
// "Level", without the name of the mode.
struct Mode {
    const char* Name;
    const char* Prefix;
    LevelMode List;
};
// The stored values go by index, so {1, 0} is level 2 with a stored 0, which means unlocked.
// Indices left out have no key in the store.
struct UnlockCase {
    const char* Name;
    std::map<int, int> Stored; // level index -> stored lock value
    std::set<int> Unlocked;    // level indices unlocked after start-up
    bool FirstKeyWritten;      // start-up stores 0 under level 1's key
};

const Mode kModes[] = {
    {"Hill", "Level", LevelMode::Hill},
    {"Offroad", "OffLevel", LevelMode::Offroad},
    {"City", "CityLevel", LevelMode::City},
    {"Bumpy", "BumpyLevel", LevelMode::Bumpy},
    {"Parking", "ParkingLevel", LevelMode::Parking},
};

// The value of level 2 decides. If it is 1 or missing, the rest is ignored and level 1's key is
// written. Otherwise each stored 0 unlocks its level: with 0, 0, 1, 2 at indices 1 to 4 and 0 at
// 6, levels 1, 2, 3 and 7 are open. A stored 2 lets the scan run but leaves that level locked.
const UnlockCase kUnlockCases[] = {
    // While level 2 is locked, stored unlocks further on are not looked at.
    {"SecondLockedIgnoresTheRest", {{1, 1}, {4, 0}}, {0}, true},
    {"NothingStored", {}, {0}, true},
    {"SecondUnlockedAppliesStoredZerosOnly",
     {{1, 0}, {2, 0}, {3, 1}, {4, 2}, {6, 0}},
     {0, 1, 2, 6},
     false},
    {"SecondStoredTwoScansButStaysLocked", {{1, 2}, {2, 0}}, {0, 2}, false},
    {"CatalogUnlockSurvivesAStoredOne", {{0, 1}, {1, 0}}, {0, 1}, false},
};

void PrintTo(const Mode& m, std::ostream* os) {
    *os << m.Name;
}
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << c.Name;
}

// Each mode is combined with each case, five by five, because the rule must hold for every mode's
// keys.
class ModeUnlockTest : public GameManagerTest,
                       public ::testing::WithParamInterface<std::tuple<Mode, UnlockCase>> {};

} // namespace

TEST_P(ModeUnlockTest, StoredLockValuesOfAMode) {
    const auto& [mode, c] = GetParam();
    // Turns an index into the stored key: index 4 of Parking gives "ParkingLevel5IsLocked".
    auto key = [&](int index) {
        return GameUtilsKVZ::LockKey(mode.Prefix + std::to_string(index + 1));
    };
    for (const auto& [index, value] : c.Stored)
        Prefs::SetInt(key(index), value);
    // Start-up is where the stored values are applied to the lists, so they have to be in place
    // before this.
    GameManager* gm = Launch();
    EXPECT_EQ(UnlockedIndices(gm->Progress(mode.List).Levels), c.Unlocked);
    if (c.FirstKeyWritten) {
        EXPECT_EQ(Prefs::GetInt(key(0), -1), 0);
    } else {
        // The key may exist only if the case stored it, so a start-up that took the scanning path
        // must not have added it.
        EXPECT_EQ(Prefs::HasKey(key(0)), c.Stored.count(0) > 0) << "level 1's key left alone";
        if (c.Stored.count(0)) {
            // A value the case stored for level 1 is kept as it was, even the 1 that start-up does
            // not follow.
            EXPECT_EQ(Prefs::GetInt(key(0), -1), c.Stored.at(0));
        }
    }
    // Another mode's levels are not touched by this mode's values.
    const Mode& other = mode.List == LevelMode::Hill ? kModes[1] : kModes[0];
    EXPECT_EQ(UnlockedIndices(gm->Progress(other.List).Levels), std::set<int>{0});
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeUnlockTest,
                         ::testing::Combine(::testing::ValuesIn(kModes),
                                            ::testing::ValuesIn(kUnlockCases)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the two parts are joined as in "Hill_NothingStored".
                             return std::string(std::get<0>(info.param).Name) + "_" +
                                    std::get<1>(info.param).Name;
                         });

TEST_F(GameManagerTest, StoredLocksOfTractorsAndTrailers) {
    // Only an exact 0 unlocks a machine; 1, 2 and -1 do not. Tractor1 stays open in spite of its
    // stored 1, because a stored value does not lock what the catalog has open.
    const std::map<std::string, int> stored = {
        {"Tractor1IsLocked", 1}, {"Tractor3IsLocked", 0}, {"Tractor4IsLocked", 1},
        {"Tractor5IsLocked", 2}, {"Trailer2IsLocked", 0}, {"Trailer3IsLocked", -1},
    };
    for (const auto& [k, v] : stored)
        Prefs::SetInt(k, v);
    GameManager* gm = Launch();
    std::vector<std::string> unlocked;
    for (const auto* list : {&gm->TractorsList, &gm->TrailersList})
        for (const auto& r : *list)
            if (!r->IsLocked)
                unlocked.push_back(r->Name);
    // Unlike levels, machines are not held back by the one before: Tractor3 opens although
    // Tractor2 has no stored value and stays locked.
    EXPECT_EQ(unlocked, (std::vector<std::string>{"Tractor1", "Tractor3", "Trailer1", "Trailer2"}));
}

namespace {

// Change is added to Balance: positive for a reward, negative for a purchase.
struct CoinCase {
    const char* Name;
    int Balance;
    int Change;
    int Expected;
};
void PrintTo(const CoinCase& c, std::ostream* os) {
    *os << c.Name;
}
class CoinTest : public GameManagerTest, public ::testing::WithParamInterface<CoinCase> {};

} // namespace

TEST_P(CoinTest, EveryChangeIsStoredSavedAndFlagged) {
    hh::Log::Clear();
    Prefs::SetInt("Curreny", GetParam().Balance);
    GameManager* gm = Launch();
    // Cleared so that the true expected below can only come from the change itself.
    gm->IsCurrencyUpdated = false;
    gm->UpdateCurrencyStatus(GetParam().Change);
    // The sum stops at the limits of int and does not wrap: INT_MAX - 10 plus 100 gives INT_MAX.
    // There is no stop at zero, so 100 - 3000 gives -2900, and a caller has to check the price
    // before buying.
    EXPECT_EQ(gm->Currency, GetParam().Expected);
    EXPECT_EQ(Prefs::GetInt("Curreny", 0), GetParam().Expected);
    EXPECT_EQ(Prefs::Store().PendingChanges(), 0u) << "saved at once";
    EXPECT_TRUE(gm->IsCurrencyUpdated);
}

INSTANTIATE_TEST_SUITE_P(Changes, CoinTest,
                         ::testing::Values(CoinCase{"BuyTrailer2", 5000, -3000, 2000},
                                           CoinCase{"LevelReward", 2000, 500, 2500},
                                           CoinCase{"NoLowerBound", 100, -3000, -2900},
                                           CoinCase{"SaturatesHigh", INT_MAX - 10, 100, INT_MAX},
                                           CoinCase{"SaturatesLow", INT_MIN + 10, -100, INT_MIN}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GameManagerTest, BuyingWithMinusThePriceOfTheRecord) {
    Prefs::SetInt("Curreny", 5000);
    GameManager* gm = Launch();
    // Prices are positive, so a purchase passes the negated price: 5000 - 3000 = 2000.
    gm->UpdateCurrencyStatus(-gm->TrailersList[1]->Price);
    EXPECT_EQ(gm->Currency, 2000);
    EXPECT_EQ(Prefs::GetInt("Curreny", 0), 2000);
}

TEST_F(GameManagerTest, SelectionsComeBackAtTheNextLaunchButModesAndReferencesDoNot) {
    GameManager* gm = Launch();
    gm->UpdateSelectedTruckIndex(3);
    gm->UpdateSelectedTrailerIndex(2);
    // The two index updates save by themselves, so nothing is pending even though no save was
    // asked for.
    EXPECT_EQ(Prefs::Store().PendingChanges(), 0u);
    // The mode and the two record references live in memory only. They are set here to show that
    // the next launch starts without them.
    gm->SetMode(LevelMode::Hill);
    gm->SelectedTractor = gm->TractorsList[3];
    gm->Progress(LevelMode::Hill).SelectedLevel = gm->Progress(LevelMode::Hill).Levels[0];

    gm = Launch();
    EXPECT_EQ(gm->SelectedTractprIndex, 3);
    EXPECT_EQ(gm->SelectedTrailerIndex, 2);
    EXPECT_FALSE(gm->IsHillMode());
    EXPECT_EQ(gm->SelectedTractor, nullptr);
    EXPECT_EQ(gm->Progress(LevelMode::Hill).SelectedLevel, nullptr);
}

TEST_F(GameManagerTest, SelectLevelPicksThatModesRecordAndRefusesLevelsOutsideIt) {
    GameManager* gm = Launch();
    // Levels are given by number from 1 to 15, so level 15 is the record at index 14.
    ASSERT_TRUE(gm->SelectLevel(LevelMode::City, 15));
    const auto city15 = gm->Progress(LevelMode::City).SelectedLevel;
    ASSERT_NE(city15, nullptr);
    // The selection shares the list's record and is no copy, so an unlock made through one is seen
    // through the other.
    EXPECT_EQ(city15, gm->Progress(LevelMode::City).Levels[14]) << "the list's own record";
    EXPECT_EQ(gm->CurrentMode(), std::nullopt) << "selecting does not change the mode";
    // No mode is set yet, so there is no current level although City already has a selection.
    EXPECT_EQ(gm->CurrentLevel(), nullptr);
    // The numbers just outside 1 to 15 and a negative one. A refused call must also leave the
    // earlier selection alone.
    for (int bad : {0, 16, -1}) {
        EXPECT_FALSE(gm->SelectLevel(LevelMode::City, bad)) << bad;
        EXPECT_EQ(gm->Progress(LevelMode::City).SelectedLevel, city15) << bad;
    }
    for (LevelMode other :
         {LevelMode::Hill, LevelMode::Offroad, LevelMode::Bumpy, LevelMode::Parking})
        EXPECT_EQ(gm->Progress(other).SelectedLevel, nullptr) << LevelModeName(other);

    // The current level is the selection of the current mode, so setting the mode brings up what
    // was selected before it.
    gm->SetMode(LevelMode::City);
    EXPECT_EQ(gm->CurrentLevel(), city15);
    int flags = 0;
    // Adds up the flags over all modes, so two modes set at once would show as 2.
    for (LevelMode mode : kModeTestOrder)
        flags += gm->IsMode(mode);
    EXPECT_EQ(flags, 1);
    EXPECT_TRUE(gm->IsCityMode());
    gm->SetMode(LevelMode::Parking);
    EXPECT_FALSE(gm->IsCityMode()) << "a new mode replaces the old one";
    EXPECT_EQ(gm->CurrentLevel(), nullptr) << "Parking has no selection yet";
}

TEST_F(GameManagerTest, AStoredIndexOutsideItsListFallsBackToTheFirstItem) {
    // With six tractors the last index is 5, so 6 is the first one past the end. The trailer tests
    // the other side with -1.
    Prefs::SetInt("SelectedTruck", 6);
    Prefs::SetInt("SelectedTrailer", -1);
    GameManager* gm = Launch();
    EXPECT_EQ(gm->SelectedTractprIndex, 0);
    EXPECT_EQ(gm->SelectedTrailerIndex, 0);
    // The fallback is reported with the key, the value found and the value used.
    EXPECT_TRUE(hh::Log::Contains("Warning: GameManager: stored SelectedTruck 6 is outside the "
                                  "list; using 0"));
}

// One starting point for KeepSelectionOwned. In "LockedGoesBackToTheStored" Tractor5 is selected
// but locked, and the stored index 2 is the owned Tractor3, which is taken. In
// "StoredLockedFallsToTheFirstOwned" index 5 is locked both as selected and as stored, so Tractor1
// is left.
struct OwnedCase {
    const char* Name;
    std::vector<const char*> Unlocked; // tractors owned besides Tractor1
    int StoredIndex;                   // the stored tractor index, possibly edited by hand
    int Selected;                      // the record selected in memory; -1 none
    const char* Kept;                  // the tractor selected afterwards
};

class KeepOwnedTest : public GameManagerTest, public ::testing::WithParamInterface<OwnedCase> {};

// Whatever was browsed to, the selection that is driven is an owned one; the store is left as
// it is.
TEST_P(KeepOwnedTest, FallsBackToTheStoredOwnedChoiceThenTheFirstOwned) {
    const OwnedCase& c = GetParam();
    for (const char* name : c.Unlocked)
        Prefs::SetInt(std::string(name) + "IsLocked", 0);
    Prefs::SetInt("SelectedTruck", c.StoredIndex);
    GameManager* gm = Launch();
    gm->SelectedTractprIndex = c.StoredIndex; // as stored, even when a hand edit named a locked one
    // At gives null for -1, which stands for no tractor selected.
    gm->SelectedTractor = gm->TractorsList.At(c.Selected);
    gm->SelectedTrailer = gm->TrailersList.At(2); // locked on every first launch
    // The pending changes are compared before and after, because mending the selection must not
    // write a new choice to the store.
    const int pendingBefore = static_cast<int>(Prefs::Store().PendingChanges());
    EXPECT_TRUE(gm->KeepSelectionOwned()); // the trailer always changes
    ASSERT_TRUE(gm->SelectedTractor);
    EXPECT_EQ(gm->SelectedTractor->Name, c.Kept);
    // The index must name an owned tractor as well, not just the reference, since both are used to
    // tell what is selected.
    EXPECT_FALSE(gm->TractorsList.At(gm->SelectedTractprIndex)->IsLocked);
    EXPECT_EQ(gm->SelectedTrailer->Name, "Trailer1");
    EXPECT_TRUE(gm->IsSelectionOwned());
    // True means that something was changed, so a selection that is already owned must give false.
    EXPECT_FALSE(gm->KeepSelectionOwned()) << "a second call has nothing to mend";
    EXPECT_EQ(static_cast<int>(Prefs::Store().PendingChanges()), pendingBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, KeepOwnedTest,
    ::testing::Values(OwnedCase{"OwnedStays", {"Tractor3"}, 0, 2, "Tractor3"},
                      OwnedCase{"LockedGoesBackToTheStored", {"Tractor3"}, 2, 4, "Tractor3"},
                      OwnedCase{"NoneGoesBackToTheStored", {"Tractor2"}, 1, -1, "Tractor2"},
                      OwnedCase{"StoredLockedFallsToTheFirstOwned", {}, 5, 5, "Tractor1"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GameManagerTest, PlayerControlsAreStoredAndChangeNoField) {
    GameManager* gm = Launch();
    // The described state is taken on both sides of the call, so a change to any described field
    // shows without naming the fields here.
    hh::StateList before, after;
    gm->Describe(before);
    gm->UpdatePlayerControls(2);
    gm->Describe(after);
    EXPECT_EQ(Prefs::GetInt("PlayerControl", -1), 2);
    EXPECT_EQ(Prefs::Store().PendingChanges(), 0u);
    // The loop indexes both lists together, so their sizes have to agree first.
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i].Value, after[i].Value) << before[i].Key;
}

TEST_F(GameManagerTest, StartResetsTheSessionFieldsButNotTheModeFlags) {
    // The fields are set to values start-up would not give them, so the checks below can tell a
    // reset from a value that was left alone.
    GameManager* gm = Launch([](GameManager& m) {
        m.IsGameEnded = true;
        m.IsNextLevelButtonClick = true;
        m.IsGameFirstLoop = false;
        m.PopUpAdCount = 3;
        m.SetMode(LevelMode::Offroad);
        // A record that belongs to no list. It must be gone after start-up.
        m.SelectedTractor = std::make_shared<TractorItemKVZ>();
    });
    EXPECT_FALSE(gm->IsGameEnded);
    EXPECT_FALSE(gm->IsNextLevelButtonClick);
    EXPECT_TRUE(gm->IsGameFirstLoop);
    EXPECT_EQ(gm->PopUpAdCount, 0);
    EXPECT_EQ(gm->SelectedTractor, nullptr);
    // The one thing set beforehand that stays: start-up leaves the mode alone.
    EXPECT_TRUE(gm->IsOffroadMode());
}

TEST_F(GameManagerTest, ALaterCopyRemovesItselfAndTheFirstKeepsItsState) {
    Prefs::SetInt("Curreny", 700);
    GameManager* gm = Launch();
    gm->UpdateCurrencyStatus(50);
    gm->UpdateSelectedTruckIndex(2);
    // These fields get values that differ from those of a start-up, where the first-loop flag is
    // true and the ad count 0. If a copy's start-up reached this manager, they would change back.
    gm->IsCurrencyUpdated = false;
    gm->IsGameFirstLoop = false;
    gm->SetMode(LevelMode::Bumpy);
    gm->PopUpAdCount = 2;
    gm->SelectedTractor = gm->TractorsList[2];
    gm->SelectedTractor->IsLocked = false; // seen through the list: one record
    gm->Progress(LevelMode::Bumpy).SelectedLevel = gm->Progress(LevelMode::Bumpy).Levels[4];
    const auto tractor = gm->SelectedTractor;

    // The menu scene has no manager of its own, so the first one must survive the change. Each
    // load of "LoadingKVZ" then creates another, which has to remove itself.
    for (const char* scene : {"MainMenuKVZ", "LoadingKVZ", "LoadingKVZ"}) {
        engine_->LoadScene(scene);
        // Half a second, about 30 frames, leaves time for the load and for the copy to be
        // destroyed.
        engine_->Advance(0.5, kFrame);
        ASSERT_EQ(engine_->ActiveSceneName(), scene);
        EXPECT_EQ(LiveManagers(), 1) << scene;
        // The same object, not just some manager: gm is used again after the loop.
        ASSERT_EQ(GameManager::Instance(), gm) << scene;
    }
    EXPECT_EQ(gm->Currency, 750);
    EXPECT_EQ(Prefs::GetInt("Curreny", 0), 750);
    EXPECT_EQ(gm->SelectedTractprIndex, 2);
    EXPECT_FALSE(gm->IsCurrencyUpdated);
    EXPECT_FALSE(gm->IsGameFirstLoop) << "the copy's start-up never ran";
    EXPECT_TRUE(gm->IsBumpyMode());
    EXPECT_EQ(gm->PopUpAdCount, 2);
    // Still the record taken before the loads, so the lists were not replaced by new ones.
    EXPECT_EQ(gm->SelectedTractor, tractor);
    EXPECT_FALSE(gm->TractorsList[2]->IsLocked);
    EXPECT_EQ(gm->Progress(LevelMode::Bumpy).SelectedLevel,
              gm->Progress(LevelMode::Bumpy).Levels[4]);
}

TEST_F(GameManagerTest, TwoManagersInOneSceneLeaveOne) {
    // Launch is not used, because this scene needs two managers.
    engine_ = std::make_unique<hh::Engine>();
    engine_->RegisterScene("LoadingKVZ", [] {
        hh::GameObject::Create("GameManager")->AddComponent<GameManager>()->PopUpAdCount = 1;
        hh::GameObject::Create("GameManager")->AddComponent<GameManager>()->PopUpAdCount = 2;
    });
    engine_->LoadSceneNow("LoadingKVZ");
    engine_->Step(kFrame);
    // Which of the two stays is not laid down here, only that one does and that it has gone
    // through its start-up.
    EXPECT_EQ(LiveManagers(), 1);
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->Currency, 100) << "the survivor started";
    // Stricter than LiveManagers: the whole game object of the copy has to go, not just its
    // component.
    EXPECT_EQ(engine_->FindAll("GameManager").size(), 1u) << "the copy's object is gone";
}

TEST_F(GameManagerTest, InstanceFindsAManagerNotYetRegisteredAndKeepsItAlive) {
    engine_ = std::make_unique<hh::Engine>();
    EXPECT_EQ(GameManager::Instance(), nullptr) << "none anywhere";
    // Declared outside the block because it is compared again after the scope has closed.
    GameManager* made = nullptr;
    {
        hh::ConstructionScope building; // creation callbacks wait for the scene to be built
        made = hh::GameObject::Create("GameManager")->AddComponent<GameManager>();
        // The manager has not run its creation callback yet, so Instance has to find it among the
        // existing objects.
        EXPECT_EQ(GameManager::Instance(), made);
        // Being found is enough to make it persistent, before its own creation callback could do
        // so.
        EXPECT_TRUE(made->Owner().IsPersistent());
    }
    engine_->Step(kFrame);
    // The creation callback runs after Instance has already registered this manager. It must
    // recognize itself there and not leave as if it were a later copy.
    EXPECT_EQ(GameManager::Instance(), made) << "its own creation keeps the registration";
    EXPECT_EQ(LiveManagers(), 1);
}

TEST_F(GameManagerTest, InstanceIsEmptyOnceTheManagerIsGone) {
    GameManager* gm = Launch();
    hh::GameObject::Destroy(&gm->Owner());
    // Destroying only marks the object, so a frame is run before it is expected to be gone.
    engine_->Step(kFrame);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    engine_->LoadScene("LoadingKVZ");
    // The load that was asked for and the new manager's start-up get two frames before the checks.
    engine_->Step(kFrame);
    engine_->Step(kFrame);
    ASSERT_NE(GameManager::Instance(), nullptr) << "a new manager takes over";
    // The first launch left 100 in the store, and the new manager reads it from there.
    EXPECT_EQ(GameManager::Instance()->Currency, 100);
}

TEST_F(GameManagerTest, DescribesItsFieldsByName) {
    GameManager* gm = Launch();
    gm->SelectedTrailer = gm->TrailersList[0];
    gm->SetMode(LevelMode::City);
    hh::StateList list;
    gm->Describe(list);
    // Entries are looked up by key, so the test does not depend on the order in which they are
    // described.
    std::map<std::string, hh::StateEntry> byKey;
    for (const auto& e : list)
        byKey.emplace(e.Key, e);
    using V = decltype(hh::StateEntry::Value);
    EXPECT_EQ(byKey.at("Currency").Value, V(100));
    EXPECT_EQ(byKey.at("SelectedTrailer").Value, V(std::string("Trailer1")));
    // With nothing selected the entry is still there and holds an empty text, so a reader need not
    // handle a missing key.
    EXPECT_EQ(byKey.at("SelectedTractor").Value, V(std::string()));
    EXPECT_EQ(byKey.at("IsCityMode").Value, V(true));
    EXPECT_EQ(byKey.at("IsHillMode").Value, V(false));
    // The unlocked records are described by their names. On a first launch that is Tractor1 alone.
    EXPECT_EQ(byKey.at("TractorsList.Unlocked").Value, V(std::string("Tractor1")));
    EXPECT_EQ(byKey.at("HillLevelsList.Count").Value, V(15));
    // For these fields only the key is checked, not the value. Using count names the missing field
    // in the failure, where at would throw.
    for (const char* field :
         {"IsGameFirstLoop", "IsCurrencyUpdated", "SelectedTractprIndex", "SelectedTrailerIndex",
          "PopUpAdCount", "SelectedHillLevel", "SelectedOffroadLevel", "SelectedCityLevel",
          "SelectedBumpyLevel", "SelectedParkingLevel", "IsGameEnded", "IsOffroadMode",
          "IsBumpyMode", "IsParkingMode"})
        EXPECT_TRUE(byKey.count(field)) << field;
}
