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
    // user:NAME: the player's level NAME.json in the player's levels folder. Its mode and slot
    // are known once the file is read.
    std::string PlayerStem;
    std::string PlayerRecord; // its record name, once LoadPlayerLevelChoice has read it
};

// "city:2" -> {city, 2}, "user:my farm" -> the player's "my farm.json"; nothing (and a reason)
// for anything else, a name that could reach outside the folder included.
std::optional<LevelChoice> ParseLevelChoice(const std::string& text, std::string& error);

// Makes the choice's mode current and selects its level on the game manager, with the stored
// tractor and trailer. False (and a reason) when
// there is no live game manager yet.
bool ApplyLevelChoice(const LevelChoice& choice, std::string& error);

// Reads a player's level choice from the player's folder and keeps it for the run, filling in
// its mode and slot. False, with the loader's message, when it cannot be played.
bool LoadPlayerLevelChoice(LevelChoice& choice, std::string& error);
