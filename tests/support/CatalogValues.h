// SPDX-License-Identifier: GPL-3.0-or-later
// The catalog as the game is meant to have it, written once for every test that checks the
// code's tables against it: the tractors' and trailers' names, prices and showroom figures, the
// levels' countdowns, and the counts.
#pragma once

#include <array>

namespace catalog_values {

inline constexpr int kTractors = 6;
inline constexpr int kTrailers = 3;
inline constexpr int kModes = 5;
inline constexpr int kLevelsPerMode = 15;

struct MachineRow {
    const char* Name;
    int Price;
    float Power, Suspension, Torque, Brakes;
};

inline constexpr std::array<MachineRow, kTractors> kTractorRows = {{
    {"Tractor1", 0, 0.4f, 0.3f, 0.3f, 0.3f},
    {"Tractor2", 3000, 0.5f, 0.4f, 0.45f, 0.5f},
    {"Tractor3", 7000, 0.6f, 0.5f, 0.65f, 0.7f},
    {"Tractor4", 12000, 0.75f, 0.6f, 0.75f, 0.8f},
    {"Tractor5", 15000, 0.78f, 0.65f, 0.8f, 0.85f},
    {"Tractor6", 18000, 0.82f, 0.7f, 0.85f, 0.9f},
}};

// Every trailer carries the stats 0.4, 0.3, 0.3, 0.3.
inline constexpr std::array<MachineRow, kTrailers> kTrailerRows = {{
    {"Trailer1", 0, 0.4f, 0.3f, 0.3f, 0.3f},
    {"Trailer2", 3000, 0.4f, 0.3f, 0.3f, 0.3f},
    {"Trailer3", 5000, 0.4f, 0.3f, 0.3f, 0.3f},
}};

struct ModeLevels {
    const char* Prefix; // the level's name is the prefix and its Id
    std::array<int, kLevelsPerMode> Seconds;
};

// Catalog order: Hill, Offroad, City, Bumpy, Parking.
inline constexpr std::array<ModeLevels, kModes> kModeLevels = {{
    {"Level", {250, 300, 350, 300, 350, 300, 450, 350, 400, 450, 350, 350, 450, 470, 500}},
    {"OffLevel", {250, 350, 300, 300, 300, 330, 300, 350, 250, 270, 270, 350, 350, 350, 400}},
    {"CityLevel", {150, 150, 200, 170, 160, 200, 200, 170, 200, 200, 200, 170, 180, 190, 300}},
    {"BumpyLevel", {300, 350, 300, 370, 260, 280, 300, 270, 350, 300, 300, 290, 300, 300, 300}},
    {"ParkingLevel", {150, 150, 200, 170, 160, 200, 200, 170, 200, 200, 200, 170, 180, 190, 300}},
}};

} // namespace catalog_values
