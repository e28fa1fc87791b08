// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog: exact tables, the list invariants every reader relies on, and fresh records on
// every call.
#include "state/DataProviderKVZ.h"
#include "state/GameUtilsKVZ.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

struct AnyList {
    const char* Name;
    int Count;
    // Per record: name and lock state, plus a way to flip the lock of record i.
    std::function<std::vector<std::pair<std::string, bool>>()> Rows;
    std::function<void(int)> UnlockInFreshList;
};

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

template <CatalogList<TractorItemKVZ> (*F)()> AnyList Tractors(const char* name, int count) {
    return {name, count, [] { return RowsOf(F()); }, [](int i) { F()[i]->IsLocked = false; }};
}
template <CatalogList<LevelItemKVZ> (*F)()> AnyList Levels(const char* name) {
    return {name, 15, [] { return RowsOf(F()); }, [](int i) { F()[i]->IsLocked = false; }};
}

const AnyList kLists[] = {
    Tractors<&DataProviderKVZ::GetTractorsList>("Tractors", 6),
    Tractors<&DataProviderKVZ::GetTrailersList>("Trailers", 3),
    Levels<&DataProviderKVZ::GetHillLevelsList>("Hill"),
    Levels<&DataProviderKVZ::GetOffroadLevelsList>("Offroad"),
    Levels<&DataProviderKVZ::GetCityLevelsList>("City"),
    Levels<&DataProviderKVZ::GetBumpyLevelsList>("Bumpy"),
    Levels<&DataProviderKVZ::GetParkingLevelsList>("Parking"),
};

void PrintTo(const AnyList& l, std::ostream* os) {
    *os << l.Name;
}

class CatalogListTest : public ::testing::TestWithParam<AnyList> {};

} // namespace

TEST_P(CatalogListTest, IdsFollowTheIndexAndOnlyTheFirstStartsUnlocked) {
    const auto rows = GetParam().Rows();
    ASSERT_EQ(static_cast<int>(rows.size()), GetParam().Count);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].second, i != 0) << rows[i].first;
}

TEST_P(CatalogListTest, EveryCallMakesNewRecords) {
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
    struct Row {
        const char* Name;
        int Price;
        float Power, Suspension, Torque, Brakes;
    };
    const Row tractors[] = {
        {"Tractor1", 0, 0.4f, 0.3f, 0.3f, 0.3f},
        {"Tractor2", 3000, 0.5f, 0.4f, 0.45f, 0.5f},
        {"Tractor3", 7000, 0.6f, 0.5f, 0.65f, 0.7f},
        {"Tractor4", 12000, 0.75f, 0.6f, 0.75f, 0.8f},
        {"Tractor5", 15000, 0.78f, 0.65f, 0.8f, 0.85f},
        {"Tractor6", 18000, 0.82f, 0.7f, 0.85f, 0.9f},
    };
    const Row trailers[] = {
        {"Trailer1", 0, 0.4f, 0.3f, 0.3f, 0.3f},
        {"Trailer2", 3000, 0.4f, 0.3f, 0.3f, 0.3f},
        {"Trailer3", 5000, 0.4f, 0.3f, 0.3f, 0.3f},
    };
    auto check = [](const CatalogList<TractorItemKVZ>& list, const auto& rows) {
        ASSERT_EQ(list.Count(), static_cast<int>(std::size(rows)));
        for (int i = 0; i < list.Count(); ++i) {
            const TractorItemKVZ& t = *list[i];
            const Row& r = rows[i];
            EXPECT_EQ(t.Name, r.Name);
            EXPECT_EQ(t.Price, r.Price) << r.Name;
            EXPECT_FLOAT_EQ(t.Power, r.Power) << r.Name;
            EXPECT_FLOAT_EQ(t.Suspension, r.Suspension) << r.Name;
            EXPECT_FLOAT_EQ(t.Torque, r.Torque) << r.Name;
            EXPECT_FLOAT_EQ(t.Brakes, r.Brakes) << r.Name;
        }
    };
    check(DataProviderKVZ::GetTractorsList(), tractors);
    check(DataProviderKVZ::GetTrailersList(), trailers);
}

TEST(Catalog, LevelNamesAndCountdowns) {
    struct Mode {
        CatalogList<LevelItemKVZ> List;
        const char* Prefix;
        int Seconds[15];
    };
    const Mode modes[] = {
        {DataProviderKVZ::GetHillLevelsList(),
         "Level",
         {250, 300, 350, 300, 350, 300, 450, 350, 400, 450, 350, 350, 450, 470, 500}},
        {DataProviderKVZ::GetOffroadLevelsList(),
         "OffLevel",
         {250, 350, 300, 300, 300, 330, 300, 350, 250, 270, 270, 350, 350, 350, 400}},
        {DataProviderKVZ::GetCityLevelsList(),
         "CityLevel",
         {150, 150, 200, 170, 160, 200, 200, 170, 200, 200, 200, 170, 180, 190, 300}},
        {DataProviderKVZ::GetBumpyLevelsList(),
         "BumpyLevel",
         {300, 350, 300, 370, 260, 280, 300, 270, 350, 300, 300, 290, 300, 300, 300}},
        {DataProviderKVZ::GetParkingLevelsList(),
         "ParkingLevel",
         {150, 150, 200, 170, 160, 200, 200, 170, 200, 200, 200, 170, 180, 190, 300}},
    };
    for (const Mode& m : modes) {
        ASSERT_EQ(m.List.Count(), 15);
        for (int i = 0; i < 15; ++i) {
            const LevelItemKVZ& level = *m.List[i];
            EXPECT_EQ(level.Name, m.Prefix + std::to_string(i + 1));
            EXPECT_EQ(level.TimeSeconds, m.Seconds[i]) << level.Name;
            EXPECT_EQ(level.EarnedStars, 0) << level.Name;
        }
    }
}

TEST(Catalog, ListsAreSafeToAskOutsideTheirRange) {
    const auto list = DataProviderKVZ::GetTrailersList();
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.At(3), nullptr);
    EXPECT_EQ(list.At(2), list[2]);
    EXPECT_EQ(list.IndexOf(list[2].get()), 2);
    const TractorItemKVZ equalButOther = *list[2];
    EXPECT_EQ(list.IndexOf(&equalButOther), -1) << "identity, not equality";
    EXPECT_DEATH((void)list[3], "catalog index out of range");
}
