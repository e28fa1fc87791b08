#include "gameplay/GhostRecorder.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "gameplay/TrailerPathGuide.h"
#include "state/GameManager.h"
#include "state/Settings.h"

#include <cmath>

hh::Ref<GhostRecorder> GhostRecorder::Instance;

void GhostRecorder::Awake() {
    Instance = this;
}

void GhostRecorder::Start() {
    if (Directory.empty())
        Directory = PlayerDataDirectory();
    shown_ = Settings::ShowGhost.GetInRange() != 0;
    if (const GameManager* gm = GameManager::Instance()) {
        if (const auto level = gm->CurrentLevel()) {
            recording_.Level = level->Name;
            best_ = GhostRun::Load(Directory, level->Name);
        }
    }
    // A pose every tenth of a second of a 500 s level, reserved once: no allocation mid-run.
    recording_.Frames.reserve(static_cast<size_t>(GhostRun::kRateHz) * 600);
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
        f.TrailerPosition = f.TractorPosition;
        f.TrailerRotation = f.TractorRotation;
    }
    recording_.Frames.push_back(f);
}

void GhostRecorder::FixedUpdate() {
    const PlayUIKVZ* hud = PlayUIKVZ::Instance.Get();
    if (!hud || finished_ || !hud->RunStarted())
        return;
    // One pose per tenth of a second of the run, the first at its start; a long fixed step (or
    // a late start) catches up with copies of the pose now.
    const double due = hud->RunSeconds() * GhostRun::kRateHz + 1e-6;
    while (static_cast<double>(recording_.Frames.size()) <= due)
        Record();
    if (hud->RunEnded())
        finished_ = true;
}

void GhostRecorder::OnCompleted(const std::string& level, int timeMs, bool isNewBest) {
    finished_ = true;
    Record(); // the pose at the ending itself
    recording_.Level = level;
    recording_.TimeMs = timeMs;
    if (isNewBest)
        recording_.Save(Directory);
}

void GhostRecorder::SetGhostShown(bool shown) {
    shown_ = shown;
    Settings::ShowGhost.Set(shown ? 1 : 0);
    hh::Prefs::Save();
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
    const hh::Quat steer = glm::angleAxis(glm::radians(f.SteerDegrees), hh::Vec3(0, 1, 0));
    for (const auto& w : GhostSteeredWheels) {
        if (hh::GameObject* o = w.Get())
            o->GetTransform().SetLocalRotation(steer);
    }
}

void GhostRecorder::StartReplay() {
    if (recording_.Frames.empty())
        return;
    finished_ = true; // whatever happens now is no part of the run
    replaying_ = true;
    replayTime_ = 0.0;
    SetActive(ReplayCamera, true);
}

void GhostRecorder::StopReplay() {
    replaying_ = false;
    SetActive(ReplayCamera, false);
}

void GhostRecorder::FollowWithCamera(const GhostFrame& f) {
    hh::GameObject* camera = ReplayCamera.Get();
    if (!camera)
        return;
    hh::Vec3 forward = f.TractorRotation * hh::kForward;
    forward.y = 0.0f;
    forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : hh::kForward;
    const hh::Vec3 target = f.TractorPosition + hh::Vec3(0.0f, 1.0f, 0.0f);
    hh::Transform& t = camera->GetTransform();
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
    const PlayUIKVZ* hud = PlayUIKVZ::Instance.Get();
    const bool show = shown_ && best_ && !best_->Frames.empty() && hud && hud->RunStarted();
    SetActive(GhostTractor, show);
    SetActive(GhostTrailer, show);
    if (!show)
        return;
    if (const auto frame = best_->Sample(hud->RunSeconds()))
        Place(*frame);
}

void GhostRecorder::Describe(hh::StateList& out) const {
    out.push_back({"RecordedFrames", static_cast<int>(recording_.Frames.size())});
    out.push_back({"HasBest", best_.has_value()});
    out.push_back({"GhostShown", shown_});
}
