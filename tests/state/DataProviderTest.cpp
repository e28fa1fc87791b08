// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog: exact tables, the list invariants every reader relies on, and fresh records on
// every call.
#include "state/DataProviderKVZ.h"
#include "state/GameUtilsKVZ.h"
#include "state/LevelMode.h"
#include "state/MachineTable.h"
#include "tests/support/CatalogValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

// Hides whether a list holds machines or levels behind two functions, so the same parameterized
// tests can run over all seven lists.
struct AnyList {
    const char* Name;
    int Count;
    // Per record: name and lock state, plus a way to flip the lock of record i.
    std::function<std::vector<std::pair<std::string, bool>>()> Rows;
    // Asks for a list of its own, unlocks record i in it and drops it. A later call to Rows must
    // not see the change.
    std::function<void(int)> UnlockInFreshList;
};

// Besides collecting the rows it checks that each Id is the index plus one, so every test that
// reads rows through it also checks the ids.
template <class T> std::vector<std::pair<std::string, bool>> RowsOf(const CatalogList<T>& list) {
    std::vector<std::pair<std::string, bool>> rows;
    int i = 0;
    for (const auto& r : list) {
        EXPECT_EQ(r->Id, i + 1) << r->Name;
        ++i;
        rows.emplace_back(r->Name, r->IsLocked);
    }
    return rows;
}

// The getter is a template argument, so the lambdas capture nothing and call it anew each time.
// Trailers go through here as well, since their records are TractorItemKVZ too.
template <CatalogList<TractorItemKVZ> (*F)()> AnyList Tractors(const char* name, int count) {
    return {name, count, [] { return RowsOf(F()); }, [](int i) { F()[i]->IsLocked = false; }};
}
template <CatalogList<LevelItemKVZ> (*F)()> AnyList Levels(const char* name) {
    return {name, catalog_values::kLevelsPerMode, [] { return RowsOf(F()); },
            [](int i) {
                F()[i]->IsLocked = false;
            }};
}

// Only functions are stored here. No list is built until a test calls Rows or UnlockInFreshList.
const AnyList kLists[] = {
    Tractors<&DataProviderKVZ::GetTractorsList>("Tractors", catalog_values::kTractors),
    Tractors<&DataProviderKVZ::GetTrailersList>("Trailers", catalog_values::kTrailers),
    Levels<&DataProviderKVZ::GetHillLevelsList>("Hill"),
    Levels<&DataProviderKVZ::GetOffroadLevelsList>("Offroad"),
    Levels<&DataProviderKVZ::GetCityLevelsList>("City"),
    Levels<&DataProviderKVZ::GetBumpyLevelsList>("Bumpy"),
    Levels<&DataProviderKVZ::GetParkingLevelsList>("Parking"),
};

// GoogleTest finds this through the argument's namespace and prints the list's name instead of the
// raw bytes of the struct.
void PrintTo(const AnyList& l, std::ostream* os) {
    *os << l.Name;
}

class CatalogListTest : public ::testing::TestWithParam<AnyList> {};

} // namespace

TEST_P(CatalogListTest, IdsFollowTheIndexAndOnlyTheFirstStartsUnlocked) {
    const auto rows = GetParam().Rows();
    ASSERT_EQ(static_cast<int>(rows.size()), GetParam().Count);
    // The second value is the lock state, so row 0 must be false and each later row true.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].second, i != 0) << rows[i].first;
}

TEST_P(CatalogListTest, EveryCallMakesNewRecords) {
    // Record 1 is used because record 0 starts unlocked, and unlocking it would show nothing. If
    // the getter handed out shared records, the next line would find record 1 unlocked.
    GetParam().UnlockInFreshList(1);
    EXPECT_TRUE(GetParam().Rows()[1].second) << "a change to one list reached another";
}

INSTANTIATE_TEST_SUITE_P(Lists, CatalogListTest, ::testing::ValuesIn(kLists),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Catalog, AllNamesAreDistinctSoNoTwoRecordsShareALockKey) {
    std::set<std::string> keys;
    int count = 0;
    for (const AnyList& list : kLists) {
        for (const auto& [name, locked] : list.Rows()) {
            // The set drops duplicates while count does not, so two names with one key would leave
            // fewer keys than records. The 84 are 6 tractors, 3 trailers and 5 modes of 15 levels.
            keys.insert(GameUtilsKVZ::LockKey(name));
            ++count;
        }
    }
    EXPECT_EQ(count, 84);
    EXPECT_EQ(keys.size(), 84u);
    EXPECT_TRUE(keys.count("Tractor2IsLocked"));
    EXPECT_TRUE(keys.count("OffLevel3IsLocked"));
}

TEST(Catalog, TractorAndTrailerRows) {
    auto check = [](const CatalogList<TractorItemKVZ>& list, const auto& rows) {
        // An ASSERT in a lambda leaves only the lambda. That is enough to keep the loop from
        // indexing past the expected rows, and the second check still runs.
        ASSERT_EQ(list.Count(), static_cast<int>(std::size(rows)));
        for (int i = 0; i < list.Count(); ++i) {
            const TractorItemKVZ& t = *list[i];
            const catalog_values::MachineRow& r = rows[static_cast<size_t>(i)];
            EXPECT_EQ(t.Name, r.Name);
            EXPECT_EQ(t.Price, r.Price) << r.Name;
            EXPECT_FLOAT_EQ(t.Power, r.Power) << r.Name;
            EXPECT_FLOAT_EQ(t.Suspension, r.Suspension) << r.Name;
            EXPECT_FLOAT_EQ(t.Torque, r.Torque) << r.Name;
            EXPECT_FLOAT_EQ(t.Brakes, r.Brakes) << r.Name;
        }
    };
    check(DataProviderKVZ::GetTractorsList(), catalog_values::kTractorRows);
    check(DataProviderKVZ::GetTrailersList(), catalog_values::kTrailerRows);
}

TEST(Catalog, LevelNamesAndCountdowns) {
    // The order must be that of kModeLevels, because the two are matched by index below.
    const CatalogList<LevelItemKVZ> lists[] = {
        DataProviderKVZ::GetHillLevelsList(), DataProviderKVZ::GetOffroadLevelsList(),
        DataProviderKVZ::GetCityLevelsList(), DataProviderKVZ::GetBumpyLevelsList(),
        DataProviderKVZ::GetParkingLevelsList()};
    // A mode added to the expected values without a list here stops the build instead of going
    // unchecked.
    static_assert(std::size(lists) == catalog_values::kModes);
    for (size_t m = 0; m < std::size(lists); ++m) {
        const catalog_values::ModeLevels& mode = catalog_values::kModeLevels[m];
        ASSERT_EQ(lists[m].Count(), catalog_values::kLevelsPerMode);
        for (int i = 0; i < catalog_values::kLevelsPerMode; ++i) {
            const LevelItemKVZ& level = *lists[m][i];
            // Names count from 1 and indices from 0, so index 2 of Offroad is "OffLevel3".
            EXPECT_EQ(level.Name, mode.Prefix + std::to_string(i + 1));
            EXPECT_EQ(level.TimeSeconds, mode.Seconds[static_cast<size_t>(i)]) << level.Name;
            EXPECT_EQ(level.EarnedStars, 0) << level.Name;
        }
    }
}

// The counts the game is built round, as the code's constants give them.
TEST(Catalog, TheCodesCountsAreTheCatalogs) {
    // The unqualified names are the game's own constants, compared with the separate values the
    // tests keep.
    EXPECT_EQ(kTractorCount, catalog_values::kTractors);
    EXPECT_EQ(kTrailerCount, catalog_values::kTrailers);
    EXPECT_EQ(kLevelModeCount, catalog_values::kModes);
    EXPECT_EQ(kLevelsPerMode, catalog_values::kLevelsPerMode);
}

TEST(Catalog, ListsAreSafeToAskOutsideTheirRange) {
    const auto list = DataProviderKVZ::GetTrailersList();
    // At answers null on either side of the range. With three trailers, 3 is the first index past
    // the end.
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.At(3), nullptr);
    EXPECT_EQ(list.At(2), list[2]);
    EXPECT_EQ(list.IndexOf(list[2].get()), 2);
    // A copy with the same fields at another address, which IndexOf must not take for the list's
    // record.
    const TractorItemKVZ equalButOther = *list[2];
    EXPECT_EQ(list.IndexOf(&equalButOther), -1) << "identity, not equality";
    // Unlike At, the index operator ends the process when out of range. EXPECT_DEATH runs the
    // statement in a child process and looks for the message in its error output.
    EXPECT_DEATH((void)list[3], "catalog index out of range");
}
