// SPDX-License-Identifier: GPL-3.0-or-later
// Stars and best times of completed levels: the three stars a completion can earn (time left,
// a careful park, a clean run), the reward they bring, and how a completion updates the level's
// best result.
#pragma once

#include <string>

class LevelItemKVZ;

// The time star: at least this share of the countdown (in percent) left at completion.
inline constexpr int kTimeStarSharePercent = 40;
// The parking star: tractor and trailer each within this distance of the bay's centre line and
// this angle of its axis (either way along it), the rig slower than this as the count completes.
inline constexpr float kParkStarOffsetM = 0.5f;
inline constexpr float kParkStarAngleDeg = 10.0f;
inline constexpr float kParkStarSpeedKmh = 3.0f;
// The clean star: no knock to the trailer or its load above this, and no hurdle brushed by the
// trailer.
inline constexpr float kCleanStarKnockG = 0.6f;

// True when `timeLeftMs` of a `countdownMs` countdown earns the time star. Exact in whole
// milliseconds, so a completion right on the share earns it. False for a countdown that is not
// positive.
bool TimeStarEarned(long long timeLeftMs, long long countdownMs);

// How the rig stood in its bay as the count completed: the worse of tractor and trailer.
struct ParkingFit {
    bool Measured = false; // false: nothing measured, no parking star
    float OffsetM = 0.0f;  // sideways from the bay's centre line
    float AngleDeg = 0.0f; // off the bay's axis, 0 to 90
    float SpeedKmh = 0.0f;
};

// What the run did besides its time.
struct RunCare {
    ParkingFit Parking;
    float PeakKnockG = 0.0f; // the hardest knock to the trailer or its load
    bool TrailerBrushedHurdle = false;
};

// The three stars, each earned or not.
struct StarGrade {
    bool Time = false, Parking = false, Clean = false;
    int Count() const { return int(Time) + int(Parking) + int(Clean); }
};
StarGrade GradeRun(long long timeLeftMs, long long countdownMs, const RunCare& care);

// The panel's line for each star, in the order time, parking, clean: what earned or missed it,
// with the figures ("Parked 0.3 m off the line, 4° off the axis, at 1.2 km/h").
struct StarReasons {
    std::string Time, Parking, Clean;
};
StarReasons ExplainGrade(const StarGrade& grade, long long timeLeftMs, long long countdownMs,
                         const RunCare& care);

// The level's reward plus half of it again for each star.
int RewardForStars(int levelReward, int stars);

// What one completion earned and whether it beat the level's best.
struct LevelResult {
    int Stars = 0;
    StarGrade Grade;
    StarReasons Why; // the panel's line for each star
    int TimeMs = 0;
    bool IsNewBest = false; // the fastest completion so far (the first one always is)
};

// Scores a completion of `level` taking `elapsedMs` of its countdown with `care`, and keeps the
// best of it in the record and the store (unsaved: the caller saves with the rest of the
// completion). Stars never go down; the best time only falls.
LevelResult RecordCompletion(LevelItemKVZ& level, long long elapsedMs, const RunCare& care);

// Reads the stored stars and best time of `level` into its record.
void LoadStoredResult(LevelItemKVZ& level);

// "1:05.3": minutes, seconds and tenths of a completion time; "--:--" for none.
std::string FormatRunTime(int milliseconds);
// "★★☆" as a row of filled and empty stars, kMaxStars long.
std::string StarRow(int stars);
