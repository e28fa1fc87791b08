// SPDX-License-Identifier: GPL-3.0-or-later
// The game's fixed catalog, built in code: six tractors, three trailers and fifteen levels for
// each of the five modes. Every call makes a new list of new records.
#pragma once

#include "state/CatalogList.h"
#include "state/LevelItemKVZ.h"
#include "state/LevelMode.h"
#include "state/TractorItemKVZ.h"

class DataProviderKVZ {
public:
    DataProviderKVZ() = default;

    static CatalogList<TractorItemKVZ> GetTractorsList();
    static CatalogList<TractorItemKVZ> GetTrailersList();
    static CatalogList<LevelItemKVZ> GetHillLevelsList();
    static CatalogList<LevelItemKVZ> GetOffroadLevelsList();
    static CatalogList<LevelItemKVZ> GetCityLevelsList();
    static CatalogList<LevelItemKVZ> GetBumpyLevelsList();
    static CatalogList<LevelItemKVZ> GetParkingLevelsList();
    // The list of `mode`, by the factory above that makes it.
    static CatalogList<LevelItemKVZ> GetLevelsList(LevelMode mode);
};
