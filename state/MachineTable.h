// SPDX-License-Identifier: GPL-3.0-or-later
// Every tractor and trailer in one table: its catalog name and price, the showroom's four
// figures, its weight, how it drives and how it looks. The catalog, the driving scene's builder,
// the handling, the ghost and the art all read it, so a machine is changed in one row.
#pragma once

#include <algorithm>
#include <array>

// The showroom holds six tractors and three trailers.
inline constexpr int kTractorCount = 6;
inline constexpr int kTrailerCount = 3;

// The showroom's four bars, fractions 0..1.
struct MachineStats {
    float Power, Suspension, Torque, Brakes;
};

// How a tractor drives, beyond its weight: what the vehicle controller is set from.
struct HandlingFigures {
    float TopSpeedKmh;
    float WattsPerKg; // the engine's output at its curve's peak, per kilogram of tractor
    float BrakeShare; // brake force as a share of the tractor's weight
    float ShiftTime;  // seconds a gear change takes
    float ShiftDrive; // share of the drive kept while it changes
    float RearGrip;   // wheel friction slip of the driven (rear) wheels
    float FrontGrip;  // and of the front ones
};

// The handling the showroom's figures promise: power gives top speed and quick shifts, torque
// the pull per kilogram, brakes the stopping, suspension the grip.
constexpr HandlingFigures HandlingFromStats(const MachineStats& s) {
    const float power = std::clamp(s.Power, 0.0f, 1.0f);
    const float torque = std::clamp(s.Torque, 0.0f, 1.0f);
    const float brakes = std::clamp(s.Brakes, 0.0f, 1.0f);
    const float grip = std::clamp(s.Suspension, 0.0f, 1.0f);
    return {12.0f + 45.0f * power,       9.0f + 14.0f * torque,
            0.15f + 0.7f * brakes,       0.5f - 0.45f * power * power,
            0.3f + 0.7f * power * power, 1.4f + 0.8f * grip,
            1.1f + 0.8f * grip};
}

// A tractor's wheels as drawn and as driven on: the rig's wheel colliders take these sizes.
struct TractorLook {
    const char* DisplayName; // shown in the showroom
    float RearRadius, RearWidth;
    float FrontRadius, FrontWidth;
    bool RearDuals, FrontDuals;
};

struct TractorFacts {
    const char* Name; // the catalog name, also its lock key's prefix
    int Price;        // coins
    MachineStats Stats;
    float MassKg; // heavier up the range
    HandlingFigures Handling;
    TractorLook Look;
};

struct TrailerFacts {
    const char* Name;
    int Price;
    MachineStats Stats; // carried by the catalog record; no bar shows them for a trailer
    float MassKg;
    const char* DisplayName;
};

namespace machine_table_detail {
constexpr TractorFacts Tractor(const char* name, int price, MachineStats stats, float massKg,
                               TractorLook look) {
    return {name, price, stats, massKg, HandlingFromStats(stats), look};
}
constexpr MachineStats kTrailerStats{0.4f, 0.3f, 0.3f, 0.3f};
} // namespace machine_table_detail

// Catalog order: index = Id - 1. From the compact utility tractor to the articulated giant.
inline constexpr std::array<TractorFacts, kTractorCount> kTractorTable = [] {
    using machine_table_detail::Tractor;
    return std::array<TractorFacts, kTractorCount>{{
        Tractor("Tractor1", 0, {0.4f, 0.3f, 0.3f, 0.3f}, 3800.0f,
                {"Bantam 35", 0.80f, 0.38f, 0.50f, 0.24f, false, false}),
        Tractor("Tractor2", 3000, {0.5f, 0.4f, 0.45f, 0.5f}, 4200.0f,
                {"Heritage 45", 0.78f, 0.30f, 0.45f, 0.16f, false, false}),
        Tractor("Tractor3", 7000, {0.6f, 0.5f, 0.65f, 0.7f}, 4600.0f,
                {"Furrow 90", 0.90f, 0.34f, 0.55f, 0.22f, false, false}),
        Tractor("Tractor4", 12000, {0.75f, 0.6f, 0.75f, 0.8f}, 5000.0f,
                {"Vista 140", 0.92f, 0.46f, 0.62f, 0.34f, false, false}),
        Tractor("Tractor5", 15000, {0.78f, 0.65f, 0.8f, 0.85f}, 5400.0f,
                {"Titan 260", 1.00f, 0.46f, 0.70f, 0.42f, true, false}),
        Tractor("Tractor6", 18000, {0.82f, 0.7f, 0.85f, 0.9f}, 5800.0f,
                {"Colossus 4WD", 0.85f, 0.42f, 0.85f, 0.42f, true, true}),
    }};
}();

inline constexpr std::array<TrailerFacts, kTrailerCount> kTrailerTable = {{
    {"Trailer1", 0, machine_table_detail::kTrailerStats, 1400.0f, "Dropside 4t"},
    {"Trailer2", 3000, machine_table_detail::kTrailerStats, 1600.0f, "Bale Flatbed"},
    {"Trailer3", 5000, machine_table_detail::kTrailerStats, 1800.0f, "Tipper 8t"},
}};

// The row of tractor or trailer `index` (catalog order), or nullptr outside the table.
constexpr const TractorFacts* TractorAt(int index) {
    return index >= 0 && index < kTractorCount ? &kTractorTable[static_cast<size_t>(index)]
                                               : nullptr;
}
constexpr const TrailerFacts* TrailerAt(int index) {
    return index >= 0 && index < kTrailerCount ? &kTrailerTable[static_cast<size_t>(index)]
                                               : nullptr;
}
