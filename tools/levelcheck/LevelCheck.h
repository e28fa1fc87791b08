// SPDX-License-Identifier: GPL-3.0-or-later
// The level checker: reads every level file of every mode, reports each that cannot be loaded
// with its file and field, plays each loadable one headless with the autopilot and prints a
// table of level, countdown, time used, time left and result.
#pragma once

#include "scenes/GamePlayScene.h"
#include "scenes/levels/LevelData.h"
#include "tools/autopilot/Autopilot.h"

#include <iosfwd>
#include <string>
#include <vector>

struct LevelCheckRow {
    LevelMode Mode = LevelMode::Hill;
    int Number = 1;
    int CountdownSeconds = 0; // the catalog's
    std::string FileError;    // why the file cannot be loaded; empty when it loads
    AutopilotReport Play;     // the autopilot's run, when the file loads
    bool Played = false;
};

// A level passes when its file loads and the autopilot completes it with at least a fifth of
// the countdown left.
bool LevelCheckPassed(const LevelCheckRow& row);

// The countdown the catalog gives a level, 0 for a level the catalog does not have.
int CatalogCountdown(LevelMode mode, int number);

// Plays one level in this process on a fresh headless engine (preferences in memory, no ads),
// with the tractor and trailer at these list indices, and returns the autopilot's report.
// The program linking this must link the scenes (hh_scenes) too.
AutopilotReport PlayLevelHeadless(LevelMode mode, int number, int tractorIndex = 0,
                                  int trailerIndex = 0);
// The same for any choice, a kept player's level included.
AutopilotReport PlayChoiceHeadless(const PlayChoice& choice, int tractorIndex, int trailerIndex);

// Checks levels 1 to 15 of every mode: loads each file and plays those that load, `jobs` at a
// time in child processes. Rows come back in mode and level order.
std::vector<LevelCheckRow> CheckLevels(int jobs);

// The table's words for how a run ended ("completed", "time ran out", ...).
const char* RunOutcomeName(AutopilotOutcome outcome);
// "110.4 s": seconds of a run as the table and the one-line checks write them.
std::string RunSeconds(double s);

// The table and, above it, one line per file that cannot be loaded.
std::string FormatLevelCheck(const std::vector<LevelCheckRow>& rows);
