// Choosing what the driving scene plays, for the command line's --level, the autopilot and tests:
// sets the game manager's mode flag and the mode's selected level as the level page would, and a
// system that takes the game straight into that level.
#pragma once

#include "engine/core/Engine.h"
#include "scenes/levels/LevelData.h"

#include <optional>
#include <string_view>

struct LevelChoice {
    LevelMode Mode = LevelMode::Hill;
    int Number = 1;
};

// "MODE:N" (mode name as in the level folders, N from 1 to 15); nothing for anything else.
std::optional<LevelChoice> ParseLevelChoice(std::string_view text);

// Selects `choice` on the live game manager (exactly one mode flag on, that mode's level record,
// tractor and trailer by list index). False without a game manager or for an unknown level.
bool SelectLevelForPlay(const LevelChoice& choice, int tractorIndex = 0, int trailerIndex = 0);

// Once the game manager exists (the first scene made it), selects the level and loads the
// driving scene, once.
class LevelLauncher : public hh::System {
public:
    explicit LevelLauncher(LevelChoice choice) : choice_(choice) {}
    void FrameEnd() override;
    bool Launched() const { return launched_; }

private:
    LevelChoice choice_;
    bool launched_ = false;
};
