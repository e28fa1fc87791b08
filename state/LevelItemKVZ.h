// SPDX-License-Identifier: GPL-3.0-or-later
// One level of one mode in the catalog: its place in the mode's list, its name (also the prefix
// of its lock key), whether it can be chosen yet, its countdown length and its best result.
#pragma once

#include <string>
#include <utility>

class LevelItemKVZ {
public:
    int Id = 0; // list index + 1
    std::string Name;
    bool IsLocked = false;
    int EarnedStars = 0;
    int TimeSeconds = 0;
    int BestTimeMs = 0; // fastest completion; 0 when none
    // A level of the player's own: Name is its content's record key, Id the slot it is played
    // in; completing it unlocks nothing and pays no coins.
    bool PlayerMade = false;

    LevelItemKVZ() = default;
    LevelItemKVZ(int id, std::string name, bool isLocked, int earnedStars, int timeSeconds)
        : Id(id), Name(std::move(name)), IsLocked(isLocked), EarnedStars(earnedStars),
          TimeSeconds(timeSeconds) {}
};
