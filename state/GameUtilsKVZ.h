// Names of the preference keys the game shares and the coin amounts it credits.
#pragma once

#include <string>
#include <string_view>

class GameUtilsKVZ {
public:
    GameUtilsKVZ() = delete;

    static constexpr const char* TAG_CURRENCY = "Curreny"; // spelt as the stored key has it
    static constexpr const char* SELECTED_TRUCK = "SelectedTruck";
    static constexpr const char* SELECTED_TRAILER = "SelectedTrailer";
    static constexpr const char* PLAYER_CONTROL = "PlayerControl";
    static constexpr const char* TAG_IS_LOCKED = "IsLocked";
    static constexpr int START_CURRENCY = 100;
    static constexpr int VIDEO_AD_REWARD = 100;

    // The key of a record's lock state: its name followed by "IsLocked" (0 = unlocked).
    static std::string LockKey(std::string_view recordName) {
        return std::string(recordName) + TAG_IS_LOCKED;
    }
};
