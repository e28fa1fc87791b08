// --level MODE:N: straight into the driving scene on that level, with the stored tractor and
// trailer, as the menu's level page would send the player there.
#pragma once

#include <optional>
#include <string>

struct LevelChoice {
    std::string Mode; // hill, offroad, city, bumpy, parking
    int Number = 1;   // 1..15
};

// "city:2" -> {city, 2}; nothing (and a reason) for anything else.
std::optional<LevelChoice> ParseLevelChoice(const std::string& text, std::string& error);

// Sets the game manager's mode flags and selections for the choice. False (and a reason) when
// there is no live game manager yet.
bool ApplyLevelChoice(const LevelChoice& choice, std::string& error);
