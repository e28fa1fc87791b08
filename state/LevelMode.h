// SPDX-License-Identifier: GPL-3.0-or-later
// The five driving modes: the one mode type of the game. The catalog, the level files and the
// menu's panels list the modes in catalog order; readers that act on "the current mode" ask in
// the fixed order Offroad, Hill, City, Bumpy, Parking.
#pragma once

#include "engine/core/Translate.h"

#include <array>
#include <optional>
#include <string_view>

enum class LevelMode { Hill, Offroad, City, Bumpy, Parking };

inline constexpr int kLevelModeCount = 5;
// Every mode has fifteen levels.
inline constexpr int kLevelsPerMode = 15;
// Catalog order: the order of the lists, the level folders and the menu's mode buttons.
inline constexpr std::array<LevelMode, kLevelModeCount> kAllLevelModes = {
    LevelMode::Hill, LevelMode::Offroad, LevelMode::City, LevelMode::Bumpy, LevelMode::Parking};
// The order in which mode-dependent readers test the mode flags; the first set one wins.
inline constexpr std::array<LevelMode, kLevelModeCount> kModeTestOrder = {
    LevelMode::Offroad, LevelMode::Hill, LevelMode::City, LevelMode::Bumpy, LevelMode::Parking};

// Position in catalog order, for arrays indexed by mode.
constexpr int ModeIndex(LevelMode mode) {
    return static_cast<int>(mode);
}

// "hill", "offroad", "city", "bumpy", "parking": the folder name under assets/levels/ and the
// MODE of --level.
std::string_view LevelModeName(LevelMode mode);
// "Hill", "Offroad", ...: the word inside the game's field and object names (HillLevelsList).
std::string_view LevelModeTitle(LevelMode mode);
// The mode's name as the player reads it, in the language in force.
hh::Phrase LevelModeLabel(LevelMode mode);
// Case-insensitive inverse of LevelModeName.
std::optional<LevelMode> LevelModeFromName(std::string_view name);
