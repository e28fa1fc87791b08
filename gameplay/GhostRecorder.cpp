// SPDX-License-Identifier: GPL-3.0-or-later
#include "gameplay/GhostRecorder.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "gameplay/GameEvents.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "gameplay/TrailerPathGuide.h"
#include "state/GameManager.h"
#include "state/Settings.h"

#include <cmath>
#include <memory>

hh::Ref<GhostRecorder> GhostRecorder::Instance;

void GhostRecorder::Awake() {
    Instance = this;
    GameEvents::Listen<EngineStarted>(*this, [this](const EngineStarted& e) {
        runStart_ = e.GameTime;
        runEnd_ = -1.0;
    });
    GameEvents::Listen<LevelEnded>(*this, [this](const LevelEnded& e) {
        if (runStart_ >= 0.0)
            runEnd_ = runStart_ + e.RunSeconds;
        if (e.Completed)
            OnCompleted(e.Level, e.Result.TimeMs, e.Result.IsNewBest);
    });
}

double GhostRecorder::RunSeconds() const {
    if (runStart_ < 0.0)
        return 0.0;
    // The run's clock counts fixed steps, as the engine start's time does.
    return (runEnd_ >= 0.0 ? runEnd_ : hh::Engine::Current().FixedTime()) - runStart_;
}

void GhostRecorder::Start() {
    if (Directory.empty())
        Directory = PlayerDataDirectory();
    shown_ = Settings::ShowGhost.GetInRange() != 0;
    if (const GameManager* gm = GameManager::Instance()) {
        if (const auto level = gm->CurrentLevel()) {
            recording_.Level = level->Name;
            GhostRun::Settle(Directory, level->Name, level->BestTimeMs);
            best_ = GhostRun::Load(Directory, level->Name);
        }
        recording_.Tractor = gm->SelectedTractor ? gm->SelectedTractor->Id - 1 : 0;
        recording_.Trailer = gm->SelectedTrailer ? gm->SelectedTrailer->Id - 1 : 0;
    }
    // Dressed only when there is a best run to show: a level without one builds no ghost.
    if (best_)
        DressAs(*best_);
    // A pose every tenth of a second of the longest level, reserved once: no allocation mid-run.
    recording_.Frames.reserve(GhostRun::kMaxFrames);
    SetActive(GhostTractor, false);
    SetActive(GhostTrailer, false);
}

void GhostRecorder::Record() {
    const GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    if (!tractor)
        return;
    GhostFrame f;
    const hh::Transform& t = tractor->GetTransform();
    f.TractorPosition = t.Position();
    f.TractorRotation = t.Rotation();
    f.SteerDegrees = SteerDegreesOf(tractor->Owner());
    const TrailerAttachPointKVZ* hitch = TrailerAttachPointKVZ::Instance.Get();
    const hh::Rigidbody* trailer = hitch ? hitch->RootRigidbody.Get() : nullptr;
    if (trailer) {
        f.TrailerPosition = trailer->GetTransform().Position();
        f.TrailerRotation = trailer->GetTransform().Rotation();
    } else {
        // With no trailer body the tractor's pose stands in, so each frame has both poses filled.
        f.TrailerPosition = f.TractorPosition;
        f.TrailerRotation = f.TractorRotation;
    }
    recording_.Frames.push_back(f);
}

void GhostRecorder::FixedUpdate() {
    if (finished_ || runStart_ < 0.0)
        return;
    // One pose per tenth of a second of the run, the first at its start; a long fixed step (or
    // a late start) catches up with copies of the pose now.
    const double due = RunSeconds() * GhostRun::kRateHz + 1e-6;
    while (static_cast<double>(recording_.Frames.size()) <= due)
        Record();
    if (runEnd_ >= 0.0)
        finished_ = true;
}

void GhostRecorder::OnCompleted(const std::string& level, int timeMs, bool isNewBest) {
    finished_ = true;
    Record(); // the pose at the ending itself
    recording_.Level = level;
    recording_.TimeMs = timeMs;
    if (!isNewBest)
        return;
    // The file is written now and put in place only once the store holds the best time it
    // goes with: a crash in between leaves either both or neither (GhostRun::Settle at the next
    // start finishes or drops what was staged).
    auto staged = std::make_shared<hh::StagedFile>(recording_.Stage(Directory));
    if (!*staged)
        return;
    hh::Prefs::WhenSaved([staged] {
        std::string why;
        if (!staged->Commit(&why))
            hh::Log::Warning("Ghost: " + why);
    });
}

void GhostRecorder::SetGhostShown(bool shown) {
    shown_ = shown;
    Settings::ShowGhost.Set(shown ? 1 : 0);
    hh::Prefs::Save();
}

void GhostRecorder::DressAs(const GhostRun& run) {
    const GameManager* gm = GameManager::Instance();
    const int tractors = gm ? gm->TractorsList.Count() : 0;
    const int trailers = gm ? gm->TrailersList.Count() : 0;
    int tractor = run.Tractor, trailer = run.Trailer;
    // One index outside the catalog drops both, so the ghost is never half the recorded rig and
    // half the player's. An unnamed machine (-1) passes this test and is filled in on its own
    // below.
    if (tractor >= tractors || trailer >= trailers) {
        hh::Log::Warning("Ghost: the run of " + run.Level +
                         " names machines the catalog does not have; showing yours");
        tractor = trailer = -1;
    }
    // A file that does not say (version 1) was driven, as far as anyone knows, with these.
    if (tractor < 0)
        tractor = recording_.Tractor;
    if (trailer < 0)
        trailer = recording_.Trailer;
    hh::GameObject* tractorRoot = GhostTractor.Get();
    hh::GameObject* trailerRoot = GhostTrailer.Get();
    // Dressing again as the same pair is skipped, which keeps the present wheels and their roll.
    if (!Dress || !tractorRoot || !trailerRoot || tractor < 0 || trailer < 0 ||
        (tractor == dressedTractor_ && trailer == dressedTrailer_))
        return;
    // The old looks go first, or the new ones would be added on top of them.
    for (hh::GameObject* root : {tractorRoot, trailerRoot}) {
        for (hh::Transform* c : root->GetTransform().Children())
            hh::GameObject::Destroy(&c->Owner());
    }
    wheels_ = Dress(*tractorRoot, tractor, *trailerRoot, trailer);
    // roll_ runs parallel to wheels_ and must have the same length, since Place indexes both with
    // one counter.
    roll_.assign(wheels_.size(), 0.0f);
    // Forgetting the last pose keeps the new wheels from rolling by the distance between two
    // unrelated poses.
    placed_.reset();
    dressedTractor_ = tractor;
    dressedTrailer_ = trailer;
}

void GhostRecorder::Place(const GhostFrame& f) {
    if (hh::GameObject* o = GhostTractor.Get()) {
        o->GetTransform().SetPosition(f.TractorPosition);
        o->GetTransform().SetRotation(f.TractorRotation);
    }
    if (hh::GameObject* o = GhostTrailer.Get()) {
        o->GetTransform().SetPosition(f.TrailerPosition);
        o->GetTransform().SetRotation(f.TrailerRotation);
    }
    // Each wheel rolls by the ground its body covered since the last pose (backwards too).
    float travel[2] = {0.0f, 0.0f};
    // Only movement along the body's own forward axis counts, so sliding sideways turns no wheel
    // and reversing gives a negative distance. The first pose after dressing gives none.
    if (placed_) {
        travel[0] = glm::dot(f.TractorPosition - placed_->TractorPosition,
                             f.TractorRotation * hh::kForward);
        travel[1] = glm::dot(f.TrailerPosition - placed_->TrailerPosition,
                             f.TrailerRotation * hh::kForward);
    }
    placed_ = f;
    const hh::Quat steer = glm::angleAxis(glm::radians(f.SteerDegrees), hh::Vec3(0, 1, 0));
    for (size_t i = 0; i < wheels_.size(); ++i) {
        const GhostWheel& w = wheels_[i];
        hh::GameObject* o = w.Visual.Get();
        if (!o)
            continue;
        // Distance over radius is the turn in radians: 1 m on a 0.5 m wheel adds 2. The remainder
        // keeps the angle within one turn, so it does not lose precision as it grows, and the
        // least radius prevents division by zero.
        roll_[i] = std::fmod(roll_[i] + travel[w.OnTrailer ? 1 : 0] / std::max(w.Radius, 0.05f),
                             6.2831853f);
        const hh::Quat roll = glm::angleAxis(roll_[i], hh::Vec3(1, 0, 0));
        // The roll is applied first and the steer after it, so the axle swings about the upright
        // axis. The other way round, the steering axis would tumble with the wheel.
        o->GetTransform().SetLocalRotation(w.Steered ? steer * roll : roll);
    }
}

void GhostRecorder::StartReplay() {
    if (recording_.Frames.empty())
        return;
    finished_ = true;    // whatever happens now is no part of the run
    DressAs(recording_); // the run just ended is the player's, in the player's machines
    replaying_ = true;
    replayTime_ = 0.0;
    // It sees as far as the player's other cameras: the stored view distance.
    if (hh::GameObject* o = ReplayCamera.Get()) {
        if (auto* camera = o->GetComponent<hh::Camera>())
            camera->FarClip = static_cast<float>(Settings::CameraFar.GetInRange());
    }
    SetActive(ReplayCamera, true);
}

void GhostRecorder::StopReplay() {
    replaying_ = false;
    // The rig may be wearing the machines of the replayed run, so it is dressed as the best run's
    // again.
    if (best_)
        DressAs(*best_);
    SetActive(ReplayCamera, false);
}

void GhostRecorder::FollowWithCamera(const GhostFrame& f) {
    hh::GameObject* camera = ReplayCamera.Get();
    if (!camera)
        return;
    hh::Vec3 forward = f.TractorRotation * hh::kForward;
    // Flattening the heading keeps the camera level when the tractor pitches on a slope. If it
    // points almost straight up or down, too little heading is left to normalise and the world's
    // forward is used.
    forward.y = 0.0f;
    forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : hh::kForward;
    const hh::Vec3 target = f.TractorPosition + hh::Vec3(0.0f, 1.0f, 0.0f);
    hh::Transform& t = camera->GetTransform();
    // The top view sits 6 m behind as well as 30 m above the target, so the line of sight is not
    // quite vertical and the tractor's heading still orients the picture.
    if (replayTop_)
        t.SetPosition(target + hh::Vec3(0.0f, 30.0f, 0.0f) - forward * 6.0f);
    else
        t.SetPosition(target + hh::Vec3(0.0f, 4.5f, 0.0f) - forward * 12.0f);
    t.LookAt(target);
}

void GhostRecorder::LateUpdate() {
    if (replaying_) {
        // Real time: the ending has stopped game time, and the replay must still run.
        replayTime_ += hh::Time::UnscaledDeltaTime() * replaySpeed_;
        if (replayTime_ > recording_.Duration())
            replayTime_ = 0.0; // round again until closed
        SetActive(GhostTractor, true);
        SetActive(GhostTrailer, true);
        if (const auto frame = recording_.Sample(replayTime_)) {
            Place(*frame);
            FollowWithCamera(*frame);
        }
        return;
    }
    const bool show = shown_ && best_ && !best_->Frames.empty() && runStart_ >= 0.0;
    SetActive(GhostTractor, show);
    SetActive(GhostTrailer, show);
    if (!show)
        return;
    if (const auto frame = best_->Sample(RunSeconds()))
        Place(*frame);
}

void GhostRecorder::Describe(hh::StateList& out) const {
    out.push_back({"RecordedFrames", static_cast<int>(recording_.Frames.size())});
    out.push_back({"HasBest", best_.has_value()});
    out.push_back({"GhostShown", shown_});
}
