// SPDX-License-Identifier: GPL-3.0-or-later
// Each level is played in a child process of its own: the engine and its systems are made for
// one game at a time, and separate processes let the levels run side by side.
#include "tools/levelcheck/LevelCheck.h"

#include "engine/adsdk/AdSdk.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "scenes/GamePlayScene.h"
#include "scenes/Scenes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Game seconds the autopilot gets past any countdown before the run is called off.
constexpr double kPlayLimitSeconds = 900.0;
// 50 steps to a game second, so the 900-second limit is about 45,000 steps.
constexpr double kStep = 0.02;

// One line a child writes for its parent: outcome, seconds, countdown, phase.
std::string Encode(const AutopilotReport& r) {
    // The phase goes last and outside the buffer because it may hold spaces and be of any length.
    // A run of 110.4 s on a 150 s countdown gives the outcome's number, then "110.400 150 " and
    // the phase.
    char head[64];
    std::snprintf(head, sizeof head, "%d %.3f %d ", static_cast<int>(r.Outcome), r.Seconds,
                  r.CountdownSeconds);
    return head + r.Phase;
}

// Reads back what Encode wrote. A child that died early leaves empty text, sscanf then matches
// fewer than three fields, and the run counts as stuck. %n is not counted among the three; it
// gives the offset where the phase begins. The range check before the cast takes Stuck as the
// highest outcome.
AutopilotReport Decode(const std::string& text) {
    AutopilotReport r;
    int outcome = 0, consumed = 0;
    if (std::sscanf(text.c_str(), "%d %lf %d %n", &outcome, &r.Seconds, &r.CountdownSeconds,
                    &consumed) >= 3 &&
        outcome >= 0 && outcome <= static_cast<int>(AutopilotOutcome::Stuck)) {
        r.Outcome = static_cast<AutopilotOutcome>(outcome);
        r.Phase = text.substr(static_cast<size_t>(consumed));
    } else {
        r.Outcome = AutopilotOutcome::Stuck;
        r.Phase = "the level's run ended without a report";
    }
    return r;
}

// A running child: the read end of its pipe, and the index of the row its report belongs to, since
// the report itself does not name the level.
struct Child {
    pid_t Pid = -1;
    int Pipe = -1;
    size_t Row = 0;
};

// Reads everything the child wrote and waits for it.
std::string Collect(const Child& child) {
    std::string text;
    char buffer[512];
    ssize_t n;
    // Reading goes on until every write end is closed, and only then is the child waited for.
    // Waiting first could hang on a child blocked on a full pipe.
    while ((n = read(child.Pipe, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(child.Pipe);
    int status = 0;
    waitpid(child.Pid, &status, 0);
    return text;
}

} // namespace

const char* RunOutcomeName(AutopilotOutcome outcome) {
    switch (outcome) {
    case AutopilotOutcome::Completed:
        return "completed";
    case AutopilotOutcome::Failed:
        return "failed";
    case AutopilotOutcome::TimesUp:
        return "time ran out";
    case AutopilotOutcome::Stuck:
        return "stuck";
    case AutopilotOutcome::Playing:
        break;
    }
    return "not finished";
}

std::string RunSeconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", s);
    return text;
}

// With a 150 s countdown the limit is 0.8 * 150 = 120 s, so a finish at 119 s passes and one at
// 125 s does not. A level missing from the catalog has countdown 0 and cannot pass.
bool LevelCheckPassed(const LevelCheckRow& row) {
    return row.FileError.empty() && row.Played && row.Play.Outcome == AutopilotOutcome::Completed &&
           row.CountdownSeconds > 0 && row.Play.Seconds <= 0.8 * row.CountdownSeconds;
}

AutopilotReport PlayLevelHeadless(LevelMode mode, int number, int tractorIndex, int trailerIndex) {
    return PlayChoiceHeadless(PlayChoice{mode, number}, tractorIndex, trailerIndex);
}

AutopilotReport PlayChoiceHeadless(const PlayChoice& choice, int tractorIndex, int trailerIndex) {
    hh::Log::SetEcho(false);
    // A fixed seed starts each run from the same random sequence.
    hh::Random::Seed(1234);
    hh::Platform::Reset();
    hh::Platform::SetHeadless(true);
    // The player's own progress is never touched by a check.
    hh::Prefs::OpenInMemory();
    AutopilotReport report;
    {
        // The inner block ends the engine, and the pilot it holds, before the ads are reset; the
        // report is copied out first.
        hh::Engine engine;
        InstallSystems(engine, SetupOptions{true, false});
        RegisterScenes(engine);
        Autopilot& pilot = engine.AddSystem<Autopilot>();
        engine.AddSystem<LevelLauncher>(choice, tractorIndex, trailerIndex);
        engine.LoadSceneNow("LoadingKVZ");
        while (!pilot.Done() && engine.RealTime() < kPlayLimitSeconds)
            engine.Step(kStep);
        report = pilot.Report();
        // Reached by running out of time: outcome and phase are replaced, the report's other
        // fields stay as the pilot left them.
        if (!pilot.Done()) {
            report.Outcome = AutopilotOutcome::Stuck;
            report.Phase = "still playing after " + RunSeconds(kPlayLimitSeconds);
        }
    }
    hh::MobileAds::Reset();
    return report;
}

// All rows are made before the first child starts, so the indices children carry stay valid and
// the order does not depend on who finishes first.
std::vector<LevelCheckRow> CheckLevels(int jobs) {
    std::vector<LevelCheckRow> rows;
    for (LevelMode mode : kAllLevelModes) {
        for (int n = 1; n <= kLevelsPerMode; ++n) {
            LevelCheckRow row;
            row.Mode = mode;
            row.Number = n;
            row.CountdownSeconds = CatalogCountdown(mode, n);
            // The played level's own reading, so the check sees what the game would.
            hh::Log::Clear();
            if (!LevelPlayable(mode, n)) {
                const auto& lines = hh::Log::Lines();
                // The log was cleared just before this level was read, so its last line belongs to
                // this level.
                row.FileError = lines.empty() ? "cannot be loaded" : lines.back();
                // FormatLevelCheck writes "Level file " itself, so the prefix is cut off here to
                // avoid printing it twice.
                const std::string prefix = "Error: Level file ";
                if (row.FileError.rfind(prefix, 0) == 0)
                    row.FileError = row.FileError.substr(prefix.size());
            }
            rows.push_back(row);
        }
    }
    // With 0 jobs the loop below would reap from an empty list.
    jobs = std::max(1, jobs);
    std::vector<Child> running;
    // Takes the oldest child and blocks until it has finished, even if a later one is done
    // already.
    auto reap = [&] {
        Child child = running.front();
        running.erase(running.begin());
        rows[child.Row].Play = Decode(Collect(child));
        rows[child.Row].Played = true;
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].FileError.empty())
            continue;
        if (static_cast<int>(running.size()) >= jobs)
            reap();
        int fds[2];
        // A run that cannot start is still marked as played, so the table shows it as stuck with
        // this reason.
        if (pipe(fds) != 0) {
            rows[i].Play.Outcome = AutopilotOutcome::Stuck;
            rows[i].Play.Phase = "could not start its run";
            rows[i].Played = true;
            continue;
        }
        // Output still buffered at the fork would be copied into the child and could be printed
        // twice.
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const std::string line = Encode(PlayLevelHeadless(rows[i].Mode, rows[i].Number));
            (void)!write(fds[1], line.data(), line.size());
            close(fds[1]);
            // Leaves without running the exit handlers and static destructors copied from the
            // parent.
            _exit(0);
        }
        // The parent's copy of the write end must go, or Collect would never see the end of the
        // pipe. Closing it now also keeps later children from inheriting it.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            rows[i].Play.Outcome = AutopilotOutcome::Stuck;
            rows[i].Play.Phase = "could not start its run";
            rows[i].Played = true;
            continue;
        }
        running.push_back({pid, fds[0], i});
    }
    while (!running.empty())
        reap();
    return rows;
}

std::string FormatLevelCheck(const std::vector<LevelCheckRow>& rows) {
    std::string out;
    for (const LevelCheckRow& row : rows) {
        if (!row.FileError.empty())
            out += "Level file " + row.FileError + "\n";
    }
    // The widths match the rows below: "%7d s" fills the same nine columns as "%9s".
    char line[256];
    std::snprintf(line, sizeof line, "%-11s %9s %10s %10s  %s\n", "level", "countdown", "time used",
                  "time left", "result");
    out += line;
    int passed = 0;
    for (const LevelCheckRow& row : rows) {
        const std::string name =
            std::string(LevelModeName(row.Mode)) + " " + std::to_string(row.Number);
        std::string used = "-", left = "-", result;
        if (!row.FileError.empty()) {
            result = "not loaded";
        } else {
            used = RunSeconds(row.Play.Seconds);
            // Countdown 150 and 110.4 s used leave "39.6 s"; a run longer than the countdown shows
            // a negative time.
            left = RunSeconds(row.CountdownSeconds - row.Play.Seconds);
            result = RunOutcomeName(row.Play.Outcome);
            // The file loaded and the run was completed, so what is left to fail on is the time.
            if (row.Play.Outcome == AutopilotOutcome::Completed && !LevelCheckPassed(row))
                result += ", under a fifth of the countdown left";
            else if (row.Play.Outcome != AutopilotOutcome::Completed && !row.Play.Phase.empty())
                result += " (" + row.Play.Phase + ")";
        }
        passed += LevelCheckPassed(row) ? 1 : 0;
        std::snprintf(line, sizeof line, "%-11s %7d s %10s %10s  ", name.c_str(),
                      row.CountdownSeconds, used.c_str(), left.c_str());
        // The result is added outside the fixed buffer, as a phase can be long.
        out += line + result + "\n";
    }
    out += std::to_string(passed) + " of " + std::to_string(rows.size()) + " levels pass\n";
    return out;
}
