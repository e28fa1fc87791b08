// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog's side of a level check, apart from the playing so that the file checks can use
// it without the scenes.
#include "state/DataProviderKVZ.h"
#include "tools/levelcheck/LevelCheck.h"

int CatalogCountdown(LevelMode mode, int number) {
    CatalogList<LevelItemKVZ> list;
    switch (mode) {
    case LevelMode::Hill:
        list = DataProviderKVZ::GetHillLevelsList();
        break;
    case LevelMode::Offroad:
        list = DataProviderKVZ::GetOffroadLevelsList();
        break;
    case LevelMode::City:
        list = DataProviderKVZ::GetCityLevelsList();
        break;
    case LevelMode::Bumpy:
        list = DataProviderKVZ::GetBumpyLevelsList();
        break;
    case LevelMode::Parking:
        list = DataProviderKVZ::GetParkingLevelsList();
        break;
    }
    auto record = list.At(number - 1);
    return record ? record->TimeSeconds : 0;
}
