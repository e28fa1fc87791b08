// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing what the driving scene plays, for tests, benchmarks and the autopilot's runs: sets the
// game manager's mode flag and the mode's selected level as the level page would.
#pragma once

#include "engine/core/Engine.h"
#include "scenes/levels/LevelData.h"

#include <optional>

// A level to play, for tests and tools that start the driving scene themselves.
struct PlayChoice {
    LevelMode Mode = LevelMode::Hill;
    int Number = 1;
};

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
