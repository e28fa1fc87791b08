// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's replays; see the header.
#include "app/ReplayRun.h"

#include "engine/platform/Version.h"
#include "gameplay/RunInput.h"
#include "scenes/levels/LevelData.h"
#include "state/GameManager.h"

#include <cstdio>

// Connects replay files with the run being played. LoadReplayToPlay reads a file and checks it
// against this game, and ArmReplay sets the machines and hands the track to the current RunInput.
// After a run, RecordedReplay builds a Replay from that same RunInput, and VerifyLine compares its
// ending with the header. So ArmReplay belongs before the run it is meant for, and VerifyLine
// after the run has ended.
ReplayRead LoadReplayToPlay(const std::filesystem::path& file) {
    ReplayRead read = ReadReplayFile(file);
    if (!read)
        return read;
    const RunInfo& run = read.Run->Header.Run;
    // The level number comes from the file, so its range is checked before the lookup. A level
    // that is not found is passed on as hash 0. `run` refers into `read` and is not used once
    // `read` is moved from.
    const LevelData* level =
        run.Level >= 1 && run.Level <= kLevelsPerMode ? PlayedLevel(run.Mode, run.Level) : nullptr;
    return CheckReplayFits(std::move(read), hh::GameVersion(), level ? level->ContentHash : 0,
                           CurrentSimSettings());
}

bool ArmReplay(const Replay& replay, std::string& error) {
    GameManager* gm = GameManager::Instance();
    RunInput* run = RunInput::Current();
    const RunInfo& info = replay.Header.Run;
    if (!gm || !run) {
        error = "the game is not ready to play a replay";
        return false;
    }
    // Both machines are looked up before anything changes, so a refused replay leaves the
    // selection as it was and hands over no track.
    auto tractor = gm->TractorsList.At(info.Tractor);
    auto trailer = gm->TrailersList.At(info.Trailer);
    if (!tractor || !trailer) {
        error = "the replay names a tractor or trailer this game does not have";
        return false;
    }
    // In memory only: watching a replay never changes the player's own choice.
    gm->SelectedTractor = tractor;
    gm->SelectedTrailer = trailer;
    run->PlayNext(replay.Track);
    return true;
}

std::optional<Replay> RecordedReplay(std::optional<uint32_t> seed) {
    const RunInput* run = RunInput::Current();
    if (!run || run->Recorded().Steps == 0)
        return std::nullopt;
    Replay r;
    r.Header.GameVersion = hh::GameVersion();
    r.Header.Run = run->Info();
    r.Header.Seed = seed;
    r.Header.Settings = CurrentSimSettings();
    r.Header.Outcome = run->Ending();
    r.Header.TimeMs = run->EndingMs();
    r.Track = run->Recorded();
    // The header repeats the value of the last Cargo event; without one it keeps its default.
    for (const RunEvent& e : r.Track.Events) {
        if (e.Action == RunAction::Cargo)
            r.Header.Cargo = e.Value;
    }
    return r;
}

namespace {
std::string Seconds(int ms) {
    char buffer[32];
    // The padding keeps the zeros of the fraction: 61005 ms gives "61.005 s", not "61.5 s".
    std::snprintf(buffer, sizeof buffer, "%d.%03d s", ms / 1000, ms % 1000);
    return buffer;
}
} // namespace

// `ok` becomes true only at the very end. A replay recorded as failed that fails again in the same
// way still leaves it false, because only a completed run counts.
std::string VerifyLine(const Replay& replay, bool& ok) {
    const RunInput* run = RunInput::Current();
    const ReplayHeader& h = replay.Header;
    ok = false;
    if (!run || run->Ending() == RunEnding::Unfinished)
        return "failed: the run did not end (" + Seconds(static_cast<int>(h.TimeMs)) + " recorded)";
    const int ms = run->EndingMs();
    std::string line;
    if (run->Ending() == RunEnding::Completed)
        line = "completed in " + Seconds(ms);
    else
        line = std::string("failed: ") +
               (run->Ending() == RunEnding::TimesUp ? "time's up" : run->EndingReason().c_str()) +
               " after " + Seconds(ms);
    // A recording that says how it ended must end so again, to the millisecond.
    if (h.Outcome != RunEnding::Unfinished && (h.Outcome != run->Ending() || h.TimeMs != ms)) {
        line += std::string(", but it was recorded as ") + ReplayOutcomeName(h.Outcome) + " in " +
                Seconds(h.TimeMs);
        return line;
    }
    // A header marked Unfinished skips the comparison above, so for such a recording completing is
    // enough.
    ok = run->Ending() == RunEnding::Completed;
    return line;
}
