// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog tables. Level 1 of every mode and the first tractor and trailer start unlocked.
#include "state/DataProviderKVZ.h"

#include <array>
#include <memory>
#include <string>

namespace {

constexpr int kLevelsPerMode = 15;
using Countdowns = std::array<int, kLevelsPerMode>;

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

CatalogList<TractorItemKVZ> DataProviderKVZ::GetTractorsList() {
    return {
        std::make_shared<TractorItemKVZ>(1, "Tractor1", false, 0, 0.4f, 0.3f, 0.3f, 0.3f),
        std::make_shared<TractorItemKVZ>(2, "Tractor2", true, 3000, 0.5f, 0.4f, 0.45f, 0.5f),
        std::make_shared<TractorItemKVZ>(3, "Tractor3", true, 7000, 0.6f, 0.5f, 0.65f, 0.7f),
        std::make_shared<TractorItemKVZ>(4, "Tractor4", true, 12000, 0.75f, 0.6f, 0.75f, 0.8f),
        std::make_shared<TractorItemKVZ>(5, "Tractor5", true, 15000, 0.78f, 0.65f, 0.8f, 0.85f),
        std::make_shared<TractorItemKVZ>(6, "Tractor6", true, 18000, 0.82f, 0.7f, 0.85f, 0.9f),
    };
}

CatalogList<TractorItemKVZ> DataProviderKVZ::GetTrailersList() {
    return {
        std::make_shared<TractorItemKVZ>(1, "Trailer1", false, 0, 0.4f, 0.3f, 0.3f, 0.3f),
        std::make_shared<TractorItemKVZ>(2, "Trailer2", true, 3000, 0.4f, 0.3f, 0.3f, 0.3f),
        std::make_shared<TractorItemKVZ>(3, "Trailer3", true, 5000, 0.4f, 0.3f, 0.3f, 0.3f),
    };
}

CatalogList<LevelItemKVZ> DataProviderKVZ::GetHillLevelsList() {
    return Levels("Level",
                  {250, 300, 350, 300, 350, 300, 450, 350, 400, 450, 350, 350, 450, 470, 500});
}

CatalogList<LevelItemKVZ> DataProviderKVZ::GetOffroadLevelsList() {
    return Levels("OffLevel",
                  {250, 350, 300, 300, 300, 330, 300, 350, 250, 270, 270, 350, 350, 350, 400});
}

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
    return {};
}
