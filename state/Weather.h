// SPDX-License-Identifier: GPL-3.0-or-later
// The four weathers a level is dressed for by its number, and what each one means: the sky, the
// sun and its shadows, the ground set (green or snow textures on terrain, rock and roads), the
// trees, rain with its lightning, and the lamps. The level set-up, the weather's look and the
// Demo all dress from this one table.
#pragma once

#include "state/LevelMode.h"

#include <array>

enum class Weather { Green, Snow, Rain, Night };
inline constexpr int kWeatherCount = 4;

enum class GroundSet { Green, Snow };
enum class TreeSet { Green, Snow, Rain };

struct WeatherFacts {
    const char* Name;   // as the Demo's label shows it
    float SunIntensity; // as the set-up leaves it (rain's lightning takes over at once)
    bool SoftShadows;   // soft, or none
    GroundSet Ground;   // terrain layers and the shared rock and road textures
    TreeSet Trees;      // the tree set switched on
    bool Rain;          // rain falls and the lightning flickers
    bool SnowCover;     // roofs and ground lie under snow
    bool Lamps;         // street lamps and shop windows are lit
};

// By Weather.
inline constexpr std::array<WeatherFacts, kWeatherCount> kWeatherTable = {{
    {"Green day", 1.0f, true, GroundSet::Green, TreeSet::Green, false, false, false},
    {"Snow", 1.0f, true, GroundSet::Snow, TreeSet::Snow, false, true, false},
    {"Rain", 0.1f, false, GroundSet::Green, TreeSet::Rain, true, false, true},
    {"Night", 0.0f, false, GroundSet::Snow, TreeSet::Snow, false, true, true},
}};

constexpr const WeatherFacts& FactsOf(Weather weather) {
    return kWeatherTable[static_cast<size_t>(weather)];
}

// The sun between lightning flashes on a rain level: the flicker's last, long step.
inline constexpr float kRainDimIntensity = 0.3f;

// The four places levels are played in. Hill and Offroad share one terrain; City and Parking
// each have their own ground.
enum class LevelEnvironmentKind { HillAndOffroad, City, Bumpy, Parking };
constexpr LevelEnvironmentKind EnvironmentFor(LevelMode mode) {
    switch (mode) {
    case LevelMode::Hill:
    case LevelMode::Offroad:
        return LevelEnvironmentKind::HillAndOffroad;
    case LevelMode::City:
        return LevelEnvironmentKind::City;
    case LevelMode::Bumpy:
        return LevelEnvironmentKind::Bumpy;
    case LevelMode::Parking:
        return LevelEnvironmentKind::Parking;
    }
    return LevelEnvironmentKind::HillAndOffroad;
}

// The weather of level `levelId` (1-based) in `environment`: City and Parking levels are green
// (odd) or rain (even); the others go round green, snow, rain, night.
constexpr Weather WeatherFor(LevelEnvironmentKind environment, int levelId) {
    if (environment == LevelEnvironmentKind::City || environment == LevelEnvironmentKind::Parking)
        return levelId % 2 == 1 ? Weather::Green : Weather::Rain;
    const int step = (levelId - 1) % 4;
    return step == 0   ? Weather::Green
           : step == 1 ? Weather::Snow
           : step == 2 ? Weather::Rain
                       : Weather::Night;
}
