// SPDX-License-Identifier: GPL-3.0-or-later
// A recorded run of one level: the rig's poses (tractor, trailer, front wheels' steer) at a
// fixed rate in game time, and its compact file. The file is versioned and checksummed; one
// that is cut short, altered, of another version or of another level is refused, never trusted.
#pragma once

#include "engine/core/Files.h"
#include "engine/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct GhostFrame {
    hh::Vec3 TractorPosition{0.0f};
    hh::Quat TractorRotation{1.0f, 0.0f, 0.0f, 0.0f};
    hh::Vec3 TrailerPosition{0.0f};
    hh::Quat TrailerRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float SteerDegrees = 0.0f;
};

struct GhostRun {
    static constexpr int kRateHz = 10; // frames per second of game time
    // 2 adds the machines; a version 1 file still reads, as a run of the player's own machines.
    static constexpr uint16_t kVersion = 2;
    static constexpr const char* kFolder = "ghosts"; // under the player's data directory
    // No run lasts longer than the longest countdown of the catalog; a file holds that, with a
    // fifth more for a late last pose, and anything larger is refused unread.
    static constexpr int kLongestRunSeconds = 500;
    static constexpr size_t kMaxFrames = static_cast<size_t>(kRateHz) * kLongestRunSeconds * 6 / 5;
    static size_t MaxFileBytes();

    std::string Level; // the catalog name of the level ("CityLevel3")
    int TimeMs = 0;    // the run's completion time
    // The catalog indices of the tractor and trailer that drove it; -1 when the file does not
    // say (a version 1 file), and the ghost then takes the player's own.
    int Tractor = -1;
    int Trailer = -1;
    std::vector<GhostFrame> Frames;

    double Duration() const { return Frames.empty() ? 0.0 : (Frames.size() - 1.0) / kRateHz; }
    // The pose at `seconds` of game time since the run's start, between the two frames around
    // it; the last frame after the end. Empty for a run without frames.
    std::optional<GhostFrame> Sample(double seconds) const;

    // The file's bytes. Positions are kept to the centimetre and rotations to about a tenth of
    // a degree, so what is read back is what was played within those steps.
    std::vector<uint8_t> Encode() const;
    // The run in `bytes`, or empty (with the reason in `why`) when they are no sound run of
    // `level`.
    static std::optional<GhostRun> Decode(const std::vector<uint8_t>& bytes,
                                          const std::string& level, std::string* why = nullptr);

    // `<directory>/ghosts/<level>.ghost`.
    static std::filesystem::path FileFor(const std::filesystem::path& directory,
                                         const std::string& level);
    // Writes through a temporary file and a rename, so a crash never leaves half a best run.
    bool Save(const std::filesystem::path& directory) const;
    // Writes the file under its staged name, to be put in place once the store holds the best
    // time it goes with (hh::Prefs::WhenSaved). Empty, with a log line, when it cannot be.
    hh::StagedFile Stage(const std::filesystem::path& directory) const;
    // Brings the ghost folder of `level` in line with its stored best time `bestTimeMs` (0: no
    // best time) before the level is played: a staged run a crash left behind is put in place
    // when it is the run of that time and removed otherwise, and a ghost without a best time
    // beside it (its completion never reached the store) is dropped, each with a log line.
    static void Settle(const std::filesystem::path& directory, const std::string& level,
                       int bestTimeMs);
    // The stored best run of `level`; empty, with one log line, when the file is missing, damaged
    // or foreign.
    static std::optional<GhostRun> Load(const std::filesystem::path& directory,
                                        const std::string& level);
};

// The player's data directory, where the preferences are kept; empty when they live in memory.
std::filesystem::path PlayerDataDirectory();
