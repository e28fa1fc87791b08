// SPDX-License-Identifier: GPL-3.0-or-later
// A run's inputs, step by step. Everything that can change how a run goes reads its input from
// here at the fixed step: the driving controls and the on-foot driver sample the devices once a
// step, and the player's actions (getting in, the engine start, the cargo choice, the gear
// buttons, the end of the cargo loading) pass through here as they happen. Live, each sample and
// action is recorded against its step; replaying, the recorded ones are handed out instead and
// the devices are not read, so the run goes again exactly as it went.
#pragma once

#include "engine/core/Engine.h"
#include "state/LevelMode.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Analogue inputs are kept as whole ten-thousandths, so a replay drives with the very values the
// run was driven with.
inline constexpr int kInputScale = 10000;
int16_t QuantiseInput(float value);
float InputValue(int16_t value);

// The driving controls at one step, as the devices and the HUD hold them (the gearbox's say on
// which pedal is gas comes later, at the step).
struct DriveSample {
    bool Forward = false; // W / Up
    bool Back = false;    // S / Down
    bool Handbrake = false;
    bool ShiftDown = false; // pressed since the last step
    bool ShiftUp = false;
    bool ScreenThrottle = false;
    bool ScreenBrake = false;
    int8_t SteerKeys = 0;    // -1 left, 1 right: keys and touch-screen buttons
    int16_t PadThrottle = 0; // 0..kInputScale
    int16_t PadBrake = 0;
    int16_t PadSteer = 0; // -kInputScale..kInputScale; 0 while the pad is idle
    int16_t Wheel = 0;    // the on-screen steering wheel, in wheel mode
    bool operator==(const DriveSample&) const = default;
};

// The on-foot driver at one step.
struct FootSample {
    int16_t Walk = 0;     // forward / back, -kInputScale..kInputScale
    int16_t Side = 0;     // the pad's side-step
    int16_t Turn = 0;     // turning
    float LookYaw = 0.0f; // degrees turned by the pointer since the last step
    bool operator==(const FootSample&) const = default;
};

enum class RunAction : uint8_t {
    GetIn,       // the Enter button
    StartEngine, // the start-engine button
    Cargo,       // a cargo button; value: its index
    CargoLoaded, // the cargo loading panel gives the HUD back
    Gear,        // a gear button; value: hh::GearDirection
    CargoFail,   // a cargo that touched a fail surface fails the level (a real-time delay)
};
inline constexpr int kRunActionCount = 6;

template <class T> struct RunChange {
    uint32_t Step = 0; // the first step with this sample
    T Sample;
    bool operator==(const RunChange&) const = default;
};

struct RunEvent {
    uint32_t Step = 0; // happens just before this step
    RunAction Action = RunAction::GetIn;
    int32_t Value = 0;
    bool operator==(const RunEvent&) const = default;
};

// What a run was driven with: the samples where they changed, the actions, and its length.
struct RunTrack {
    std::vector<RunChange<DriveSample>> Drive;
    std::vector<RunChange<FootSample>> Foot;
    std::vector<RunEvent> Events;
    uint32_t Steps = 0;
    bool operator==(const RunTrack&) const = default;
};

// How a run ended.
enum class RunEnding : uint8_t { Unfinished, Completed, Failed, TimesUp };

// Which run: the level (and its content, by hash) and the machines.
struct RunInfo {
    LevelMode Mode = LevelMode::Hill;
    int Level = 1;
    int Tractor = 0;
    int Trailer = 0;
    uint64_t LevelHash = 0;
    bool operator==(const RunInfo&) const = default;
};

class RunInput : public hh::System {
public:
    hh::SystemStage Stage() const override { return hh::SystemStage::Input; }
    // The current engine's, or nullptr where none was added (scene tests without one run live).
    static RunInput* Current();

    // The driving scene's run begins: steps are counted from here. A track given to PlayNext
    // is played by this run.
    void BeginRun(const RunInfo& info);
    bool InRun() const { return inRun_; }
    const RunInfo& Info() const { return info_; }
    // Inside a fixed step, the step's number in the run (the first is 1); outside one, the
    // number of the next step.
    uint32_t StepNumber() const;

    // The next run plays `track` instead of reading the devices.
    void PlayNext(RunTrack track);
    bool Replaying() const { return inRun_ && replay_.has_value(); }
    // Replaying, and past the recorded run's last step.
    bool ReplayOver() const;
    const RunTrack& Recorded() const { return recorded_; }
    // The ending of the latest run, with its time (game milliseconds from the engine start) and,
    // for a failure, the reason's name.
    void NoteEnding(RunEnding ending, int timeMs, std::string reason);
    RunEnding Ending() const { return ending_; }
    int EndingMs() const { return endingMs_; }
    const std::string& EndingReason() const { return endingReason_; }

    // This step's samples: live ones are recorded and handed back, replayed ones replace them.
    DriveSample Drive(const DriveSample& live);
    FootSample Foot(const FootSample& live);
    // An action of the player's: true when it is to happen now. Live, it is recorded; replaying,
    // only the replay's own actions pass.
    bool Pass(RunAction action, int value = 0);
    // Does a replayed action; the driving scene sets it.
    std::function<void(RunAction action, int value)> Apply;

    void StepStart() override;
    void SceneUnloading() override;

private:
    template <class T>
    static T At(const std::vector<RunChange<T>>& track, size_t& cursor, uint32_t step);

    bool inRun_ = false;
    RunInfo info_;
    RunEnding ending_ = RunEnding::Unfinished;
    int endingMs_ = 0;
    std::string endingReason_;
    uint64_t base_ = 0;
    RunTrack recorded_;
    std::optional<RunTrack> next_;
    std::optional<RunTrack> replay_;
    size_t driveCursor_ = 0, footCursor_ = 0, eventCursor_ = 0;
    bool applying_ = false;
};
