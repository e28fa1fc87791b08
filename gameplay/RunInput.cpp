// SPDX-License-Identifier: GPL-3.0-or-later
// A run's inputs, step by step; see the header.
#include "gameplay/RunInput.h"

#include <algorithm>
#include <cmath>

// Stands between the live controls and the game, either recording a run's inputs or replacing them
// with a recorded track. PlayNext queues a track and the following BeginRun takes it up; without
// one, the run is recorded. Drive and Foot then return the live or the recorded sample for the
// current step, Pass decides whether an action may happen, and StepStart applies recorded actions.
// Outside a run, inputs go through untouched.
int16_t QuantiseInput(float value) {
    if (!std::isfinite(value))
        return 0;
    const float v = std::clamp(value, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(v * static_cast<float>(kInputScale)));
}

float InputValue(int16_t value) {
    return static_cast<float>(value) / static_cast<float>(kInputScale);
}

RunInput* RunInput::Current() {
    hh::Engine* e = hh::Engine::TryCurrent();
    return e ? e->GetSystem<RunInput>() : nullptr;
}

void RunInput::BeginRun(const RunInfo& info) {
    inRun_ = true;
    info_ = info;
    ending_ = RunEnding::Unfinished;
    endingMs_ = 0;
    endingReason_.clear();
    hh::Engine& e = hh::Engine::Current();
    e.RestartStepPhase();
    base_ = e.FixedStepCount();
    recorded_ = RunTrack{};
    // A moved-from optional still counts as holding a value, so without the reset after this the
    // next run would be a replay too.
    replay_ = std::move(next_);
    next_.reset();
    driveCursor_ = footCursor_ = eventCursor_ = 0;
}

// Counts from 1 since BeginRun. With base_ 1000 and a count of 1003 it is 3 inside a step and 4
// between steps.
uint32_t RunInput::StepNumber() const {
    const hh::Engine& e = hh::Engine::Current();
    // Inside a step the count already holds it; outside, the next one is meant.
    const uint64_t n = e.FixedStepCount() - base_ + (e.InFixedStepUpdate() ? 0 : 1);
    return static_cast<uint32_t>(std::min<uint64_t>(n, UINT32_MAX));
}

void RunInput::PlayNext(RunTrack track) {
    next_ = std::move(track);
}

bool RunInput::ReplayOver() const {
    return Replaying() && StepNumber() > replay_->Steps;
}

// Gives the latest change at or before the step, or a default sample before the first. With
// changes at 5 and 9, steps 5 to 8 get the first. Each track needs its own cursor, set back to
// zero for a new run.
template <class T>
T RunInput::At(const std::vector<RunChange<T>>& track, size_t& cursor, uint32_t step) {
    // Steps only go forward; the cursor keeps the lookup constant-time.
    while (cursor + 1 < track.size() && track[cursor + 1].Step <= step)
        ++cursor;
    if (cursor < track.size() && track[cursor].Step <= step)
        return track[cursor].Sample;
    return T{};
}

namespace {
// Keeps changes only: A, A, B at steps 1, 2, 3 are stored as A at 1 and B at 3. If a step is
// sampled twice, the later value replaces the earlier.
template <class T> void Note(std::vector<RunChange<T>>& track, uint32_t step, const T& sample) {
    if (!track.empty() && track.back().Sample == sample)
        return;
    if (track.empty() && sample == T{})
        return; // what a replay assumes before the first change
    if (!track.empty() && track.back().Step == step)
        track.back().Sample = sample;
    else
        track.push_back({step, sample});
}
} // namespace

DriveSample RunInput::Drive(const DriveSample& live) {
    if (!inRun_)
        return live;
    const uint32_t step = StepNumber();
    if (replay_)
        return At(replay_->Drive, driveCursor_, step);
    Note(recorded_.Drive, step, live);
    recorded_.Steps = std::max(recorded_.Steps, step);
    return live;
}

FootSample RunInput::Foot(const FootSample& live) {
    if (!inRun_)
        return live;
    const uint32_t step = StepNumber();
    if (replay_)
        return At(replay_->Foot, footCursor_, step);
    Note(recorded_.Foot, step, live);
    recorded_.Steps = std::max(recorded_.Steps, step);
    return live;
}

bool RunInput::Pass(RunAction action, int value) {
    if (!inRun_)
        return true;
    // In a replay only actions issued by StepStart pass; live ones are turned away.
    if (replay_)
        return applying_;
    recorded_.Events.push_back({StepNumber(), action, value});
    return true;
}

void RunInput::NoteEnding(RunEnding ending, int timeMs, std::string reason) {
    // The first ending reported stands; later ones are ignored.
    if (!inRun_ || ending_ != RunEnding::Unfinished)
        return;
    ending_ = ending;
    endingMs_ = timeMs;
    endingReason_ = std::move(reason);
}

void RunInput::StepStart() {
    if (!inRun_)
        return;
    const uint32_t step = StepNumber();
    if (replay_) {
        const std::vector<RunEvent>& events = replay_->Events;
        while (eventCursor_ < events.size() && events[eventCursor_].Step <= step) {
            const RunEvent e = events[eventCursor_++];
            if (e.Step < step || !Apply)
                continue; // a replay never does late what it could not do on time
            // Lets the action through Pass while Apply carries it out.
            applying_ = true;
            Apply(e.Action, e.Value);
            applying_ = false;
        }
    } else {
        // Counts steps in which no input was sampled as well, so the recorded length covers them.
        recorded_.Steps = std::max(recorded_.Steps, step);
    }
}

// next_ is left alone, so a track queued before a scene change is still there for the next
// BeginRun. Apply has to be set again.
void RunInput::SceneUnloading() {
    inRun_ = false;
    replay_.reset();
    Apply = nullptr;
}
