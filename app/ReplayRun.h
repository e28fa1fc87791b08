// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's replays: --record writes the run's inputs at exit, --replay plays a file,
// --verify-replay simulates one headless and says in one line how it went.
#pragma once

#include "gameplay/ReplayFile.h"

#include <filesystem>
#include <optional>
#include <string>

// Reads `file` and checks that it fits this game: its version, the level's content here and
// the simulation's settings. Refused files come back with the reason.
ReplayRead LoadReplayToPlay(const std::filesystem::path& file);

// Selects the replay's machines (by catalog place, owned or not: a replay is watched, not
// bought) and hands its track to the next run. False, with a reason, when this game has no such
// machine.
bool ArmReplay(const Replay& replay, std::string& error);

// The latest run as a replay file's contents; empty before any run.
std::optional<Replay> RecordedReplay(std::optional<uint32_t> seed);

// "completed in 110.24 s", "failed: water after 40.12 s", "did not end"; `ok` is whether the
// run completed as recorded (same ending, same time to the millisecond).
std::string VerifyLine(const Replay& replay, bool& ok);
