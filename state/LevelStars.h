// SPDX-License-Identifier: GPL-3.0-or-later
// Stars and best times of completed levels: how many stars a completion earns by the share of
// the countdown it left, and how a completion updates the level's best result.
#pragma once

#include <array>
#include <string>

class LevelItemKVZ;

// The share of the countdown (in percent) a completion must leave for each star, lowest first.
// A completion that leaves less than the first share earns no star but still records its time.
inline constexpr std::array<int, 3> kStarSharesPercent = {20, 40, 60};

// Stars earned by completing with `timeLeftMs` of a `countdownMs` countdown left. Exact in whole
// milliseconds, so a completion right on a threshold earns its star. 0 for a countdown that is
// not positive.
int StarsForTimeLeft(long long timeLeftMs, long long countdownMs);

// What one completion earned and whether it beat the level's best.
struct LevelResult {
    int Stars = 0;
    int TimeMs = 0;
    bool IsNewBest = false; // the fastest completion so far (the first one always is)
};

// Scores a completion of `level` taking `elapsedMs` of its countdown and keeps the best of it
// in the record and the store (unsaved: the caller saves with the rest of the completion).
// Stars never go down; the best time only falls.
LevelResult RecordCompletion(LevelItemKVZ& level, long long elapsedMs);

// Reads the stored stars and best time of `level` into its record.
void LoadStoredResult(LevelItemKVZ& level);

// "1:05.3": minutes, seconds and tenths of a completion time; "--:--" for none.
std::string FormatRunTime(int milliseconds);
// "★★☆" as a row of filled and empty stars, kMaxStars long.
std::string StarRow(int stars);
