// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a player's level file as the game would play it: the loader's checks, then the
// autopilot with the weakest tractor and the heaviest trailer; and importing one into the
// player's folder only once it has passed both.
#pragma once

#include "scenes/levels/PlayerLevels.h"
#include "tools/autopilot/Autopilot.h"

#include <filesystem>
#include <string>

// The exit codes of --check-level and --import.
enum class PlayerLevelVerdict { Completed = 0, NotCompleted = 1, Broken = 2 };

struct PlayerLevelCheck {
    PlayerLevelVerdict Verdict = PlayerLevelVerdict::Broken;
    PlayerLevelLoad Load;
    AutopilotReport Play;
    // One line: the countdown, the time used and the time left, then the outcome, or the
    // loader's message for a broken file.
    std::string Line;
    // The countdown the check proposes: the time used plus 40 %, in whole seconds.
    int ProposedCountdownSeconds = 0;
};

// The machines a check drives: the weakest tractor and the heaviest trailer, by list index.
int CheckTractorIndex();
int CheckTrailerIndex();

// Plays a loaded player's level headless in this process (preferences in memory: the player's
// own progress is never touched) and judges it.
PlayerLevelCheck CheckPlayerLevel(PlayerLevelLoad load);
// Reads the file, then checks it.
PlayerLevelCheck CheckPlayerLevelFile(const std::filesystem::path& file);

struct PlayerLevelImport {
    PlayerLevelVerdict Verdict = PlayerLevelVerdict::Broken;
    std::string Message; // what was done, or why not
    std::filesystem::path Written;
};
// Checks `file` and, when the autopilot completes it, copies it as it is into `folder` (made
// when missing) under its own file name, or the level's name when that is no safe name, with a
// number added when another level holds that name.
PlayerLevelImport ImportPlayerLevel(const std::filesystem::path& file,
                                    const std::filesystem::path& folder);
