// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog tables. Level 1 of every mode and the first tractor and trailer start unlocked.
#include "state/DataProviderKVZ.h"

#include "state/LevelMode.h"
#include "state/MachineTable.h"

#include <array>
#include <memory>
#include <string>

namespace {

using Countdowns = std::array<int, kLevelsPerMode>;

// Entry i of `seconds` belongs to level i + 1, so with prefix "OffLevel" the pass at i = 2 makes
// "OffLevel3" with 300 seconds. GameManager looks up stored unlocks by this name, so changing a
// prefix or the numbering would detach players' saved progress from its levels.
CatalogList<LevelItemKVZ> Levels(const char* prefix, const Countdowns& seconds) {
    CatalogList<LevelItemKVZ> list;
    for (int i = 0; i < kLevelsPerMode; ++i) {
        const int id = i + 1;
        list.Add(std::make_shared<LevelItemKVZ>(id, prefix + std::to_string(id), id != 1, 0,
                                                seconds[static_cast<size_t>(i)]));
    }
    return list;
}

// City and Parking share their countdowns.
constexpr Countdowns kCitySeconds = {150, 150, 200, 170, 160, 200, 200, 170,
                                     200, 200, 200, 170, 180, 190, 300};

} // namespace

namespace {
// The machine table's rows as catalog records; the first of each list starts owned.
template <class Facts, size_t N>
CatalogList<TractorItemKVZ> Machines(const std::array<Facts, N>& table) {
    // The record's number counts from 1, while the selection the game stores is the list position,
    // counting from 0. Inserting or reordering table rows would therefore make a stored selection
    // point at another machine. Row 0 starts unlocked whatever its price.
    CatalogList<TractorItemKVZ> list;
    for (size_t i = 0; i < N; ++i) {
        const Facts& f = table[i];
        list.Add(std::make_shared<TractorItemKVZ>(static_cast<int>(i) + 1, f.Name, i != 0, f.Price,
                                                  f.Stats.Power, f.Stats.Suspension, f.Stats.Torque,
                                                  f.Stats.Brakes));
    }
    return list;
}
} // namespace

CatalogList<TractorItemKVZ> DataProviderKVZ::GetTractorsList() {
    return Machines(kTractorTable);
}

CatalogList<TractorItemKVZ> DataProviderKVZ::GetTrailersList() {
    return Machines(kTrailerTable);
}

// The braces fill a fixed array of kLevelsPerMode entries: one value too many does not compile,
// but a missing one silently becomes a countdown of 0.
CatalogList<LevelItemKVZ> DataProviderKVZ::GetHillLevelsList() {
    return Levels("Level",
                  {250, 300, 350, 300, 350, 300, 450, 350, 400, 450, 350, 350, 450, 470, 500});
}

CatalogList<LevelItemKVZ> DataProviderKVZ::GetOffroadLevelsList() {
    return Levels("OffLevel",
                  {250, 350, 300, 300, 300, 330, 300, 350, 250, 270, 270, 350, 350, 350, 400});
}

// The countdowns are shared with Parking but the prefix is not, which keeps "CityLevel2" and
// "ParkingLevel2" apart in the store.
CatalogList<LevelItemKVZ> DataProviderKVZ::GetCityLevelsList() {
    return Levels("CityLevel", kCitySeconds);
}

CatalogList<LevelItemKVZ> DataProviderKVZ::GetBumpyLevelsList() {
    return Levels("BumpyLevel",
                  {300, 350, 300, 370, 260, 280, 300, 270, 350, 300, 300, 290, 300, 300, 300});
}

CatalogList<LevelItemKVZ> DataProviderKVZ::GetParkingLevelsList() {
    return Levels("ParkingLevel", kCitySeconds);
}

CatalogList<LevelItemKVZ> DataProviderKVZ::GetLevelsList(LevelMode mode) {
    switch (mode) {
    case LevelMode::Hill:
        return GetHillLevelsList();
    case LevelMode::Offroad:
        return GetOffroadLevelsList();
    case LevelMode::City:
        return GetCityLevelsList();
    case LevelMode::Bumpy:
        return GetBumpyLevelsList();
    case LevelMode::Parking:
        return GetParkingLevelsList();
    }
    // Reached only by a value that is none of the enumerators above. With an empty list,
    // GameManager::SelectLevel finds no record and returns false.
    return {};
}
