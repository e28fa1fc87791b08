// SPDX-License-Identifier: GPL-3.0-or-later
// Records every run of the driving scene (tractor, trailer and front-wheel steer at a fixed rate
// in game time, from the engine start to the ending, and which machines drove it), keeps a
// completed run that beats the level's best as its ghost file, and plays the stored best run
// back beside the player's as a translucent rig of the machines that drove it, without
// colliders, its front wheels steering and all wheels rolling as recorded. The ghost can be
// hidden from the pause panel.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "gameplay/GhostRun.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

// A wheel of a ghost rig's looks: its object turns about its own X axis as the rig rolls, and
// about Y as well when it steers.
struct GhostWheel {
    hh::Ref<hh::GameObject> Visual;
    float Radius = 0.5f;
    bool Steered = false;
    bool OnTrailer = false;
};
// Puts the looks of tractor `tractor` and trailer `trailer` (catalog indices, known to be in the
// catalog) under the two ghost roots, see-through and without colliders, and gives their wheels.
using GhostDresser = std::function<std::vector<GhostWheel>(
    hh::GameObject& tractorRoot, int tractor, hh::GameObject& trailerRoot, int trailer)>;

class GhostRecorder : public hh::Component {
public:
    static hh::Ref<GhostRecorder> Instance;

    hh::Ref<hh::GameObject> GhostTractor; // looks only: no collider, no body
    hh::Ref<hh::GameObject> GhostTrailer;
    // Dresses the two roots as the machines of the run shown; the scene's builder gives it.
    GhostDresser Dress;
    // Where ghost files go; the player's data directory when left empty at Start.
    std::filesystem::path Directory;

    const GhostRun& Recording() const { return recording_; }
    const std::optional<GhostRun>& Best() const { return best_; }
    bool GhostShown() const { return shown_; }
    // The machines the ghost is dressed as (catalog indices); -1 before it is dressed.
    int DressedTractor() const { return dressedTractor_; }
    int DressedTrailer() const { return dressedTrailer_; }
    const std::vector<GhostWheel>& Wheels() const { return wheels_; }

    // Game time of the run so far (from the engine start to the ending), as the level's events
    // told it; 0 before the engine start.
    double RunSeconds() const;

    // Called with the completed run's result: a new best becomes the level's ghost file.
    void OnCompleted(const std::string& level, int timeMs, bool isNewBest);
    // Shows or hides the ghost and stores the choice.
    void SetGhostShown(bool shown);

    // Replay of the run just ended, on real time (the level's ending stops game time): the
    // translucent rig drives the recording again and `ReplayCamera` follows it from behind
    // (chase) or above (top), at normal or double speed. The ghost of the best run rests
    // meanwhile.
    hh::Ref<hh::GameObject> ReplayCamera; // carries a camera drawn over the others
    void StartReplay();
    void StopReplay();
    void SetReplayTopView(bool top) { replayTop_ = top; }
    void SetReplaySpeed(double speed) { replaySpeed_ = speed; }
    bool Replaying() const { return replaying_; }
    bool ReplayTopView() const { return replayTop_; }
    double ReplaySpeed() const { return replaySpeed_; }
    double ReplayTime() const { return replayTime_; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void Describe(hh::StateList& out) const override;

private:
    void Record();
    void Place(const GhostFrame& frame);
    // Dresses the ghost as `run`'s machines, or the player's own where it does not name them.
    void DressAs(const GhostRun& run);

    GhostRun recording_;
    std::optional<GhostRun> best_;
    bool shown_ = true;
    bool finished_ = false;
    double runStart_ = -1.0; // game time of the engine start; negative before it
    double runEnd_ = -1.0;   // game time of the ending; negative while running
    bool replaying_ = false;
    bool replayTop_ = false;
    double replaySpeed_ = 1.0;
    double replayTime_ = 0.0;
    int dressedTractor_ = -1, dressedTrailer_ = -1;
    std::vector<GhostWheel> wheels_;
    std::vector<float> roll_; // each wheel's turn about its axle, radians
    std::optional<GhostFrame> placed_;
    void FollowWithCamera(const GhostFrame& frame);
};
