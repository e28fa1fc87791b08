// SPDX-License-Identifier: GPL-3.0-or-later
// hitchhaul: the game's entry point. Parses the command line, sets up the engine, the stores and
// the scenes, then runs the frame loop in a window or headless on the virtual clock.
#include "ads/AdsSettings.h"
#include "app/LevelStart.h"
#include "app/Options.h"
#include "app/ReplayRun.h"
#include "app/SaveWatch.h"
#include "app/Script.h"
#include "app/StateDump.h"
#include "app/WindowHost.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/DataDirLock.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiScript.h"
#include "gameplay/RunInput.h"
#include "scenes/Scenes.h"
#include "scenes/levels/LevelData.h"
#include "state/Language.h"
#include "state/Settings.h"
#include "tools/autopilot/Autopilot.h"
#include "tools/levelcheck/LevelCheck.h"
#include "tools/levelcheck/PlayerLevelCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

constexpr size_t kMaxScriptBytes = 4 * 1024 * 1024;

PrefList CurrentPrefs() {
    return hh::Prefs::All();
}

// Hands a quit asked of the platform (the menu's exit button) to the frame loop.
class QuitRelay : public hh::System {
public:
    hh::SystemStage Stage() const override { return hh::SystemStage::Input; }
    void FrameEnd() override {
        if (hh::Platform::QuitRequested())
            hh::Engine::Current().RequestQuit();
    }
};

std::optional<std::vector<ScriptStep>> LoadScript(const std::string& path, std::string& error) {
    // A folder would run no step and end as a success; a pipe would hang before the first frame.
    const hh::FileRead read = hh::ReadFile(path, kMaxScriptBytes);
    if (!read) {
        error = "--script needs a file ('" + Printable(path) + "' " + read.Reason + ")";
        return std::nullopt;
    }
    return ParseScript(read.Bytes, error);
}

int RunHeadless(hh::Engine& engine, const AppOptions& options, const std::function<bool()>& stop) {
    const double dt = 1.0 / options.Fps;
    while (!engine.QuitRequested()) {
        engine.Step(dt);
        if (options.Seconds > 0.0 && engine.RealTime() + 1e-9 >= options.Seconds)
            break;
        if (stop())
            break;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const double launchTime = SteadySeconds();
    std::string error;
    const auto options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::cerr << "hitchhaul: " << error << "\n";
        return 2;
    }
    if (options->Help || options->Version) {
        std::cout << (options->Help ? UsageText() : VersionText());
        return 0;
    }
    // An ending signal leaves through the clean exit below, which saves; SDL is kept from
    // taking the signals over when the window opens.
    hh::Platform::CatchEndSignals();
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    if (options->Seed)
        hh::Random::Seed(*options->Seed);
    if (options->CheckLevels) {
        const unsigned cores = std::thread::hardware_concurrency();
        const std::vector<LevelCheckRow> rows = CheckLevels(std::clamp<int>(cores / 2, 1, 8));
        std::cout << FormatLevelCheck(rows);
        return std::all_of(rows.begin(), rows.end(), LevelCheckPassed) ? 0 : 1;
    }

    std::optional<std::vector<ScriptStep>> steps;
    if (!options->ScriptPath.empty()) {
        steps = LoadScript(options->ScriptPath, error);
        if (!steps) {
            std::cerr << "hitchhaul: " << error << "\n";
            return 2;
        }
    }

    std::error_code ec;
    if (!options->SettingsPath.empty() &&
        !std::filesystem::is_regular_file(options->SettingsPath, ec)) {
        std::cerr << "hitchhaul: --settings needs a file ('" << Printable(options->SettingsPath)
                  << "' is none)\n";
        return 2;
    }
    // Nothing runs without the game's own data: one message that names the folder and the loss.
    if (const hh::DataFolder& data = hh::GameData(); !data) {
        std::cerr << "hitchhaul: " << data.Error << "\n";
        return 1;
    }

    // A replay plays its own level with its own machines; one that does not fit this game (its
    // version, the level's content, the settings) is refused, never played wrong.
    const bool verifying = !options->VerifyReplayPath.empty();
    std::optional<Replay> replay;
    if (verifying || !options->ReplayPath.empty()) {
        ReplayRead read =
            LoadReplayToPlay(verifying ? options->VerifyReplayPath : options->ReplayPath);
        if (!read) {
            if (verifying)
                std::cout << "refused: " << read.Why << "\n";
            else
                std::cerr << "hitchhaul: replay refused: " << read.Why << "\n";
            return 2;
        }
        replay = std::move(read.Run);
        if (replay->Header.Seed)
            hh::Random::Seed(*replay->Header.Seed);
    }

    if (!options->CheckLevelPath.empty()) {
        const PlayerLevelCheck check = CheckPlayerLevelFile(options->CheckLevelPath);
        std::cout << check.Line << "\n";
        return static_cast<int>(check.Verdict);
    }
    hh::Platform::SetHeadless(options->Headless);
    if (!options->SettingsPath.empty())
        setenv("HH_SETTINGS", options->SettingsPath.c_str(), 1);
    // The shipped house-ad network, configured from the settings file.
    AdsSettings::Parse(ReadSettingsDocument(AdsSettings::DefaultPath(), UserSettingsPath()))
        .InstallHouseNetwork();
    // Two games on one folder would overwrite each other's progress. The lock lives until the
    // process ends; a lock that cannot be taken, for whatever reason, could not keep a second
    // copy out either, so the game does not start.
    hh::DataDirLock dataLock;
    if (verifying) {
        // Checking a replay touches nothing of the player's, and runs beside a game in play.
        hh::Prefs::OpenInMemory();
    } else {
        std::string lockMessage;
        if (dataLock.Acquire(options->DataDir, lockMessage) != hh::DataDirLock::Result::Locked) {
            std::cerr << "hitchhaul: " << lockMessage << "\n";
            return 1;
        }
        // A store that cannot be opened falls back to memory with a log line; the game runs.
        hh::Prefs::Open(options->DataDir);
    }
    // An import writes into the player's folder, so it waits for the lock like a game would.
    if (!options->ImportPath.empty()) {
        const PlayerLevelImport import = ImportPlayerLevel(
            options->ImportPath, std::filesystem::path(options->DataDir) / "levels");
        (import.Verdict == PlayerLevelVerdict::Completed ? std::cout : std::cerr)
            << import.Message << "\n";
        return static_cast<int>(import.Verdict);
    }
    ApplyStoredLanguage();
    // The stored graphics quality holds from the first frame, whichever scene comes first.
    if (const int quality = Settings::Quality.Get(); Settings::Quality.Contains(quality))
        hh::Platform::SetQualityLevel(quality);

    std::optional<LevelChoice> level;
    if (replay) {
        level = LevelChoice{};
        level->Mode = replay->Header.Run.Mode;
        level->Number = replay->Header.Run.Level;
    } else if (!options->Level.empty()) {
        level = ParseLevelChoice(options->Level, error);
        if (!level) {
            std::cerr << "hitchhaul: " << error << "\n";
            return 2;
        }
    }

    // A level whose file is missing or broken is not started (its fault is in the log).
    if (level && !level->PlayerStem.empty()) {
        if (!LoadPlayerLevelChoice(*level, error)) {
            std::cerr << "hitchhaul: " << error << "\n";
            return 2;
        }
    } else if (level && !LevelPlayable(level->Mode, level->Number)) {
        std::cerr << "hitchhaul: level "
                  << (replay ? std::string(LevelModeName(level->Mode)) + ":" +
                                   std::to_string(level->Number)
                             : options->Level)
                  << " cannot be played: its file is missing or broken\n";
        return 2;
    }

    int exitCode = 0;
    {
        hh::Engine engine;
        engine.AddSystem<QuitRelay>();
        engine.AddSystem<SaveWatch>();
        InstallSystems(engine, SetupOptions{options->Headless, !options->Headless});
        RegisterScenes(engine);

        ScriptRunner* script = nullptr;
        if (steps) {
            ScriptHooks hooks;
            hooks.Dump = [](const std::string& file) {
                std::string why;
                WriteStateDump(file, CurrentPrefs(), &why);
                return why;
            };
            hooks.Click = [](hh::GameObject& o) { return hh::ClickElement(o); };
            hooks.Down = [](hh::GameObject& o) { return hh::PointerDownOn(o); };
            hooks.Up = [](hh::GameObject& o) { return hh::PointerUpOn(o); };
            script = &engine.AddSystem<ScriptRunner>(std::move(*steps), std::move(hooks));
        }

        // The autopilot plays the driving scene once it is loaded (with --level, at once) and
        // ends the run when the level ends.
        Autopilot* autopilot = nullptr;
        if (options->Autopilot) {
            autopilot = &engine.AddSystem<Autopilot>();
            // Beside a script, the script says when the run ends and which levels are entered.
            autopilot->QuitWhenDone = script == nullptr;
            autopilot->EveryLevel = script != nullptr;
        }

        const std::string first = !options->Scene.empty() ? options->Scene : "LoadingKVZ";
        if (!engine.HasScene(first)) {
            std::cerr << "hitchhaul: no scene named '" << Printable(first) << "'\n";
            return 2;
        }
        if (options->Quality >= 0)
            hh::Platform::SetQualityLevel(options->Quality);
        double setupStart = SteadySeconds();
        engine.LoadSceneNow(first);
        if (level) {
            // The first scene brings the persistent managers; one frame starts them, then the
            // level is chosen as the menu would and the driving scene replaces the first one.
            engine.Step(1.0 / options->Fps);
            if (!ApplyLevelChoice(*level, error) || (replay && !ArmReplay(*replay, error))) {
                std::cerr << "hitchhaul: " << error << "\n";
                return 2;
            }
        }
        // The driving scene is built in the open window when there is one, as it is when the
        // level is chosen in the menu.
        auto buildLevel = [&] {
            if (level) {
                setupStart = SteadySeconds();
                engine.LoadSceneNow("GamePlayKVZ");
            }
            if (options->Frames > 0)
                std::printf("set-up of '%s': %.0f ms\n",
                            level ? options->Level.c_str() : first.c_str(),
                            (SteadySeconds() - setupStart) * 1000.0);
            return setupStart;
        };

        // A script without a time limit ends the run when its last step is done.
        // A replay run headless ends with its level (or, if it never ends, a while after its
        // recorded inputs run out).
        const double replayCap = replay_file::kMaxSteps * hh::Engine::kFixedStep + 120.0;
        auto replayDone = [&] {
            const RunInput* run = RunInput::Current();
            if (!replay || !options->Headless || !run)
                return false;
            return run->Ending() != RunEnding::Unfinished || engine.RealTime() > replayCap ||
                   (run->ReplayOver() && run->StepNumber() > replay->Track.Steps + 250);
        };
        auto stop = [&] {
            return replayDone() ||
                   (script && (script->Failed() || (script->Finished() && options->Seconds <= 0)));
        };
        if (options->Headless) {
            buildLevel();
            exitCode = RunHeadless(engine, *options, stop);
        } else {
            WindowOptions w;
            w.Width = options->Width;
            w.Height = options->Height;
            w.Fullscreen = options->Fullscreen;
            UseRememberedWindow(options->SizeGiven, w);
            w.Seconds = options->Seconds;
            w.ScreenshotPath = options->ScreenshotPath;
            w.ShouldStop = stop;
            w.ReportFrames = options->Frames;
            w.ReportPasses = options->Passes;
            w.RenderScale = options->RenderScale;
            // A frame report measures what frames cost, so it runs unlimited unless asked.
            w.MaxFps = options->MaxFps >= 0 ? options->MaxFps : options->Frames > 0 ? 0 : -1;
            w.LaunchTime = launchTime;
            w.SetupStart = setupStart;
            w.Prepare = buildLevel;
            exitCode = RunWindowed(engine, w);
        }
        if (verifying) {
            bool ok = false;
            std::cout << VerifyLine(*replay, ok) << "\n";
            exitCode = exitCode ? exitCode : (ok ? 0 : 1);
        }
        if (!options->RecordPath.empty()) {
            std::string why;
            const std::optional<Replay> recorded = RecordedReplay(options->Seed);
            if (!recorded) {
                std::cerr << "hitchhaul: --record: no run was played, nothing written\n";
                exitCode = exitCode ? exitCode : 1;
            } else if (!WriteReplayFile(options->RecordPath, *recorded, &why)) {
                std::cerr << "hitchhaul: --record: " << why << "\n";
                exitCode = exitCode ? exitCode : 1;
            }
        }
        if (autopilot) {
            std::cout << autopilot->Summary() << "\n";
            if (!script && autopilot->Report().Outcome != AutopilotOutcome::Completed)
                exitCode = exitCode ? exitCode : 1;
        }
        if (script && script->Failed()) {
            std::cerr << "hitchhaul: " << script->Error() << "\n";
            exitCode = 1;
        }
        if (!options->DumpStatePath.empty() &&
            !WriteStateDump(options->DumpStatePath, CurrentPrefs()))
            exitCode = exitCode ? exitCode : 1;
    }
    if (const int signal = hh::Platform::EndSignal())
        std::cerr << "hitchhaul: ended by signal " << signal << " (" << strsignal(signal)
                  << "), leaving through the clean exit\n";
    // A clean exit saves; progress lost there must not pass for a good run.
    std::string saveProblem;
    if (!hh::Prefs::Close(&saveProblem)) {
        std::cerr << "hitchhaul: " << saveProblem << "\n";
        exitCode = exitCode ? exitCode : 1;
    }
    return exitCode;
}
