// SPDX-License-Identifier: GPL-3.0-or-later
// The autopilot: plays the driving scene's current level with the player's own inputs only
// (keys through hh::Input, buttons clicked through the UI toolkit). It walks the driver into the
// get-in zone, presses Enter, starts the engine, shifts to reverse and backs onto the hitch,
// picks a cargo, drives the level's route by pure pursuit and stops in the parking volume, then
// reports how the level ended and how long it took.
#pragma once

#include "engine/core/Engine.h"
#include "scenes/levels/LevelData.h"
#include "tools/autopilot/RouteFollower.h"

#include <memory>
#include <optional>
#include <string>

enum class AutopilotOutcome { Playing, Completed, Failed, TimesUp, Stuck };
std::string_view AutopilotOutcomeName(AutopilotOutcome outcome);

class LevelHandlerKVZ;

struct AutopilotReport {
    AutopilotOutcome Outcome = AutopilotOutcome::Playing;
    std::string Level;        // "city 2"
    double Seconds = 0.0;     // game seconds from the engine start to the ending
    int CountdownSeconds = 0; // the level's countdown
    std::string Phase;        // where it was when it ended (for a failure)
};

class Autopilot : public hh::System {
public:
    hh::SystemStage Stage() const override { return hh::SystemStage::Input; }
    // Gives up when nothing moves forward for this long (game seconds).
    double StuckSeconds = 40.0;
    // Ends the run when the level ends (the program's --autopilot does; tests read the report).
    bool QuitWhenDone = false;
    // Plays every driving scene that loads, not only the first: a script that leaves a level and
    // enters another gets the autopilot again. The report is the latest level's.
    bool EveryLevel = false;

    Autopilot();
    ~Autopilot() override;

    void FrameStart(double unscaledDt) override;
    void SceneUnloading() override;

    bool Done() const { return report_.Outcome != AutopilotOutcome::Playing; }
    const AutopilotReport& Report() const { return report_; }
    // "Autopilot: completed city 2 in 123.4 s of 150 s"
    std::string Summary() const;

private:
    enum class Phase {
        WaitScene,
        Walk,
        Enter,
        StartEngine,
        ShiftReverse,
        Reverse,
        ShiftDrive,
        WaitCargoPanel,
        PickCargo,
        WaitLoading,
        Drive,
        Park,
        Ended
    };
    static const char* PhaseName(Phase p);

    // The stages of a frame: the level's start, what interrupts the plan, and the plan's phases.
    void Next(Phase p);
    void BeginLevel();
    bool Interrupted();
    hh::GameObject* AdCloseButton();
    void GetIn(LevelHandlerKVZ& handler);
    void Couple();
    void LoadCargo(LevelHandlerKVZ& handler);

    void ReleaseAll();
    void Hold(hh::Key key, bool down);
    void Tap(hh::Key key); // pressed this frame, released the next
    bool CheckEnding();
    void Finish(AutopilotOutcome outcome);
    void Walk();
    void Reverse();
    void Drive(bool parking);
    void WatchProgress(float progress);
    std::string Whereabouts() const;

    Phase phase_ = Phase::WaitScene;
    AutopilotReport report_;
    const LevelData* level_ = nullptr;
    std::unique_ptr<RouteFollower> follower_;
    double engineStart_ = 0.0;
    double phaseStart_ = 0.0;
    double lastProgressTime_ = 0.0;
    float bestProgress_ = -1.0f;
    std::optional<hh::Key> tapped_;
    hh::Ref<hh::GameObject> adOverlay_;
    bool overlaySought_ = false; // since the last scene load
};
