// SPDX-License-Identifier: GPL-3.0-or-later
// A run's replay file: a header naming everything the run depends on (the game's version, the
// level and its content's hash, the machines, the cargo, the seed and the settings that change
// the simulation), the run's inputs step by step (changes only) and a checksum. Replay files come
// from anywhere (a friend, a download): every field is checked and the sizes are capped, and a
// file that does not fit this game and level is refused with the reason, never played wrong.
#pragma once

#include "gameplay/RunInput.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The settings that change how a run goes, by name: a replay recorded with other values is
// refused. (The step length is one; add a setting here when it changes the simulation.)
using SimSettings = std::vector<std::pair<std::string, int>>;
SimSettings CurrentSimSettings();

using ReplayOutcome = RunEnding;
const char* ReplayOutcomeName(ReplayOutcome outcome);

struct ReplayHeader {
    std::string GameVersion;
    RunInfo Run;
    int Cargo = -1; // the cargo chosen; -1 when none was
    std::optional<uint32_t> Seed;
    SimSettings Settings;
    std::string Owner; // the player's name, when the file carries one
    // How the recorded run ended, and when (game milliseconds from the engine start).
    ReplayOutcome Outcome = ReplayOutcome::Unfinished;
    int TimeMs = 0;
    bool operator==(const ReplayHeader&) const = default;
};

struct Replay {
    ReplayHeader Header;
    RunTrack Track;
    bool operator==(const Replay&) const = default;
};

// Why a file is refused: 2 is the exit code of --verify-replay for each.
enum class ReplayRefusal { None, Damaged, Version, Level, Settings };

struct ReplayRead {
    std::optional<Replay> Run;
    ReplayRefusal Refusal = ReplayRefusal::None;
    std::string Why; // one line naming what differs or what is wrong
    explicit operator bool() const { return Run.has_value(); }
};

namespace replay_file {
inline constexpr uint16_t kFormat = 1;
// The longest countdown of any level is 500 s; a run may also walk and wait before the engine
// starts. Nothing longer is a run of this game.
inline constexpr int kLongestCountdownSeconds = 500;
inline constexpr int kBeforeEngineSeconds = 600;
inline constexpr uint32_t kMaxSteps =
    static_cast<uint32_t>((kLongestCountdownSeconds + kBeforeEngineSeconds) * 50);
inline constexpr size_t kMaxEvents = 256;
inline constexpr size_t kMaxText = 64;
inline constexpr size_t kMaxSettings = 32;
// Every step changing both samples, with room for the header and the actions.
inline constexpr size_t kMaxBytes = size_t{kMaxSteps} * 2 * 24 + 64 * 1024;
} // namespace replay_file

std::vector<uint8_t> EncodeReplay(const Replay& replay);
// The replay in `bytes`, or the reason it is damaged. Says nothing yet of whether it fits.
ReplayRead DecodeReplay(const std::vector<uint8_t>& bytes);
// Whether a sound replay fits this game: its version, the level's content (`levelHash`, 0 when
// the level has no file here) and the simulation's settings.
ReplayRead CheckReplayFits(ReplayRead read, const std::string& gameVersion, uint64_t levelHash,
                           const SimSettings& settings);

// Files: read with the size capped, written through a temporary file and a rename.
ReplayRead ReadReplayFile(const std::filesystem::path& file);
bool WriteReplayFile(const std::filesystem::path& file, const Replay& replay, std::string* why);
