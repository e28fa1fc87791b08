// SPDX-License-Identifier: GPL-3.0-or-later
// Star rating and best results of completed levels.
#include "state/LevelStars.h"

#include "state/LevelItemKVZ.h"
#include "state/Settings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

bool TimeStarEarned(long long timeLeftMs, long long countdownMs) {
    if (countdownMs <= 0 || timeLeftMs <= 0)
        return false;
    return timeLeftMs * 100 >= kTimeStarSharePercent * countdownMs;
}

StarGrade GradeRun(long long timeLeftMs, long long countdownMs, const RunCare& care) {
    StarGrade grade;
    grade.Time = TimeStarEarned(timeLeftMs, countdownMs);
    const ParkingFit& p = care.Parking;
    // NaN from a broken measure earns nothing: every comparison below is false for it.
    grade.Parking = p.Measured && p.OffsetM <= kParkStarOffsetM &&
                    p.AngleDeg <= kParkStarAngleDeg && p.SpeedKmh < kParkStarSpeedKmh;
    grade.Clean = !care.TrailerBrushedHurdle && care.PeakKnockG <= kCleanStarKnockG;
    return grade;
}

namespace {

std::string Printf(const char* format, double a, double b = 0.0, double c = 0.0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return buffer;
}

} // namespace

StarReasons ExplainGrade(const StarGrade& grade, long long timeLeftMs, long long countdownMs,
                         const RunCare& care) {
    StarReasons r;
    const double share = countdownMs > 0
                             ? 100.0 * std::max(0LL, timeLeftMs) / static_cast<double>(countdownMs)
                             : 0.0;
    r.Time =
        (grade.Time ? "\u2605 " : "\u2606 ") + Printf("%.0f %% of the time left (%.0f %% needed)",
                                                      std::floor(share), kTimeStarSharePercent);
    const ParkingFit& p = care.Parking;
    if (!p.Measured)
        r.Parking = "\u2606 Not parked in the bay";
    else
        r.Parking =
            (grade.Parking ? "\u2605 " : "\u2606 ") +
            Printf("Parked %.2f m off the line, %.0f\u00b0 off the axis, ", p.OffsetM, p.AngleDeg) +
            Printf("at %.1f km/h", p.SpeedKmh);
    if (care.TrailerBrushedHurdle)
        r.Clean = "\u2606 The trailer brushed a hurdle";
    else
        r.Clean =
            (grade.Clean ? "\u2605 " : "\u2606 ") +
            Printf("Hardest knock %.2f g (%.1f g allowed)", care.PeakKnockG, kCleanStarKnockG);
    return r;
}

int RewardForStars(int levelReward, int stars) {
    const int s = std::clamp(stars, 0, Settings::kMaxStars);
    return levelReward + levelReward * s / 2;
}

LevelResult RecordCompletion(LevelItemKVZ& level, long long elapsedMs, const RunCare& care) {
    // A time beyond the int range cannot be stored; no real run comes near 24 days.
    const int timeMs = static_cast<int>(std::clamp<long long>(elapsedMs, 1, INT_MAX));
    LevelResult result;
    result.TimeMs = timeMs;
    const long long countdownMs = static_cast<long long>(level.TimeSeconds) * 1000;
    result.Grade = GradeRun(countdownMs - timeMs, countdownMs, care);
    result.Stars = result.Grade.Count();
    result.Why = ExplainGrade(result.Grade, countdownMs - timeMs, countdownMs, care);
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
