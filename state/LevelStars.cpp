// SPDX-License-Identifier: GPL-3.0-or-later
// Star rating and best results of completed levels.
#include "state/LevelStars.h"

#include "state/LevelItemKVZ.h"
#include "state/Settings.h"

#include <algorithm>
#include <climits>
#include <cstdio>

// Scores a completion by the countdown it left, merges it into the level's record and the settings
// store, and formats times and stars as text. RecordCompletion compares with the record rather
// than the store, so LoadStoredResult must have filled the record first, or a better stored result
// would be overwritten.
int StarsForTimeLeft(long long timeLeftMs, long long countdownMs) {
    if (countdownMs <= 0 || timeLeftMs <= 0)
        return 0;
    int stars = 0;
    for (int percent : kStarSharesPercent) {
        // Multiplying both sides avoids rounding: with 24000 of 60000 ms left, 2400000 meets 40 *
        // 60000 exactly and earns the second star.
        if (timeLeftMs * 100 >= percent * countdownMs)
            ++stars;
    }
    return stars;
}

LevelResult RecordCompletion(LevelItemKVZ& level, long long elapsedMs) {
    // A time beyond the int range cannot be stored; no real run comes near 24 days.
    const int timeMs = static_cast<int>(std::clamp<long long>(elapsedMs, 1, INT_MAX));
    LevelResult result;
    result.TimeMs = timeMs;
    const long long countdownMs = static_cast<long long>(level.TimeSeconds) * 1000;
    // An overrun makes the time left negative, which earns no star; the time can still become the
    // best.
    result.Stars = StarsForTimeLeft(countdownMs - timeMs, countdownMs);
    result.IsNewBest = level.BestTimeMs <= 0 || timeMs < level.BestTimeMs;
    if (result.IsNewBest) {
        level.BestTimeMs = timeMs;
        Settings::StoreBestTimeMs(level.Name, timeMs);
    }
    if (result.Stars > level.EarnedStars) {
        level.EarnedStars = result.Stars;
        Settings::StoreStars(level.Name, result.Stars);
    }
    return result;
}

void LoadStoredResult(LevelItemKVZ& level) {
    level.EarnedStars = Settings::StoredStars(level.Name);
    level.BestTimeMs = Settings::StoredBestTimeMs(level.Name);
}

std::string FormatRunTime(int milliseconds) {
    if (milliseconds <= 0)
        return "--:--";
    // 65300 ms gives 653 tenths, printed as 1:05.3; the rest below a tenth is dropped.
    const int tenths = milliseconds / 100;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
    return buffer;
}

std::string StarRow(int stars) {
    std::string row;
    for (int i = 0; i < Settings::kMaxStars; ++i)
        row += i < stars ? "\u2605" : "\u2606";
    return row;
}
