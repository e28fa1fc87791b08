// SPDX-License-Identifier: GPL-3.0-or-later
// --level MODE:N: straight into the driving scene on that level, with the stored tractor and
// trailer, as the menu's level page would send the player there.
#pragma once

#include "state/LevelMode.h"

#include <optional>
#include <string>

struct LevelChoice {
    LevelMode Mode = LevelMode::Hill; // written hill, offroad, city, bumpy or parking
    int Number = 1;                   // 1..15
};

// "city:2" -> {city, 2}; nothing (and a reason) for anything else.
std::optional<LevelChoice> ParseLevelChoice(const std::string& text, std::string& error);

// Makes the choice's mode current and selects its level on the game manager, with the stored
// tractor and trailer. False (and a reason) when
// there is no live game manager yet.
bool ApplyLevelChoice(const LevelChoice& choice, std::string& error);
