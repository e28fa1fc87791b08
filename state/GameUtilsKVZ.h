// SPDX-License-Identifier: GPL-3.0-or-later
// The game's names for the shared preference keys (entries of state/Settings.h) and the coin
// amounts it credits.
#pragma once

#include "state/Settings.h"

#include <string>
#include <string_view>

class GameUtilsKVZ {
public:
    GameUtilsKVZ() = delete;

    static constexpr const char* TAG_CURRENCY = Settings::Currency.Key; // "Curreny", as stored
    static constexpr const char* SELECTED_TRUCK = Settings::SelectedTruck.Key;
    static constexpr const char* SELECTED_TRAILER = Settings::SelectedTrailer.Key;
    static constexpr const char* PLAYER_CONTROL = Settings::PlayerControl.Key;
    static constexpr const char* TAG_IS_LOCKED = Settings::kLockSuffix;
    static constexpr int START_CURRENCY = 100;
    static constexpr int VIDEO_AD_REWARD = 100;

    // The key of a record's lock state: its name followed by "IsLocked" (0 = unlocked).
    static std::string LockKey(std::string_view recordName) {
        return Settings::LockKey(recordName);
    }
};
