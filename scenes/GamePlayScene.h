// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing what the driving scene plays, for tests, benchmarks and the autopilot's runs: sets the
// game manager's mode flag and the mode's selected level as the level page would.
#pragma once

#include "engine/core/Engine.h"
#include "scenes/levels/LevelData.h"
#include "scenes/levels/PlayerLevels.h"

#include <optional>
#include <string>
#include <utility>

// A level to play, for tests and tools that start the driving scene themselves.
struct PlayChoice {
    PlayChoice() = default;
    PlayChoice(LevelMode mode, int number, std::string playerRecord = {})
        : Mode(mode), Number(number), PlayerRecord(std::move(playerRecord)) {}
    LevelMode Mode = LevelMode::Hill;
    int Number = 1;
    // A player's own level kept by KeepPlayerLevel, by its record name: played instead of the
    // shipped level (Mode and Number are then the player level's own).
    std::string PlayerRecord;
};

// A choice that plays a kept player's level.
PlayChoice PlayerLevelChoice(const PlayerLevelLoad& kept);
// Selects a kept player's level on the live game manager as the level to play, with its stored
// stars and best time; the current mode becomes its mode. False without a game manager.
bool SelectPlayerLevelForPlay(const PlayerLevelLoad& kept);

// Selects `choice` on the live game manager (exactly one mode flag on, that mode's level record,
// tractor and trailer by list index, lent: owned in memory for the run). False without a game
// manager or for an unknown level.
bool SelectLevelForPlay(const PlayChoice& choice, int tractorIndex = 0, int trailerIndex = 0);

// Once the game manager exists (the first scene made it), selects the level and loads the
// driving scene, once.
class LevelLauncher : public hh::System {
public:
    explicit LevelLauncher(PlayChoice choice, int tractorIndex = 0, int trailerIndex = 0)
        : choice_(choice), tractor_(tractorIndex), trailer_(trailerIndex) {}
    hh::SystemStage Stage() const override { return hh::SystemStage::Input; }
    void FrameEnd() override;
    bool Launched() const { return launched_; }

private:
    PlayChoice choice_;
    int tractor_ = 0;
    int trailer_ = 0;
    bool launched_ = false;
};
