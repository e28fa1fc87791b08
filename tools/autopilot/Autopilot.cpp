// SPDX-License-Identifier: GPL-3.0-or-later
// The autopilot's phases, one small step per frame. It reads the scene (where the driver and the
// tractor are, which panel shows) as a player sees the screen, and acts only through keys and
// button clicks.
#include "tools/autopilot/Autopilot.h"

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/UiScript.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/FirstPersonKVZ.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "scenes/levels/LevelGeometry.h"
#include "state/GameManager.h"

#include <cmath>
#include <cstdio>

using hh::GameObject;
using hh::Input;
using hh::Key;

namespace {

// The tractor rig's rear axle, behind its origin: the point pure pursuit steers.
constexpr float kRearAxleZ = -0.9f;
constexpr float kWheelbase = 2.35f;
// How far ahead along the trailer's axis the reversing tractor aims its rear axle.
constexpr float kReverseLookahead = 2.5f;

bool Active(const hh::Ref<hh::GameObject>& o) {
    return o && o->ActiveInHierarchy();
}

hh::Vec2 Flat(hh::Vec3 v) {
    return {v.x, v.z};
}

// Signed angle (degrees) from `forward` to `to` on the ground plane; positive to the right.
float AngleTo(hh::Vec2 forward, hh::Vec2 to) {
    const float cross = to.x * forward.y - to.y * forward.x;
    return glm::degrees(std::atan2(cross, glm::dot(forward, to)));
}

// The selected trailer's eye (its hitch collider), while the level has one.
hh::Transform* TrailerEye() {
    LevelHandlerKVZ* handler = LevelHandlerKVZ::Instance.Get();
    if (!handler || handler->SelectedTrailer < 0 ||
        handler->SelectedTrailer >= static_cast<int>(handler->Trailers.size()))
        return nullptr;
    GameObject* trailer = handler->Trailers[static_cast<size_t>(handler->SelectedTrailer)].Get();
    return trailer ? trailer->GetTransform().FindDeep("HitchPoint") : nullptr;
}

// The way the drawbar points, out of the trailer (the eye's parent), on the ground plane.
hh::Vec2 DrawbarAxis(const hh::Transform& eye) {
    const hh::Transform* trailer = eye.Parent() ? eye.Parent() : &eye;
    return glm::normalize(Flat(trailer->Forward()) + hh::Vec2(1e-6f, 0.0f));
}

int Countdown(const GameManager& gm, LevelMode mode) {
    const auto& level = gm.Progress(mode).SelectedLevel;
    return level ? level->TimeSeconds : 0;
}

} // namespace

std::string_view AutopilotOutcomeName(AutopilotOutcome outcome) {
    switch (outcome) {
    case AutopilotOutcome::Playing:
        return "playing";
    case AutopilotOutcome::Completed:
        return "completed";
    case AutopilotOutcome::Failed:
        return "failed";
    case AutopilotOutcome::TimesUp:
        return "timed out on";
    case AutopilotOutcome::Stuck:
        return "got stuck on";
    }
    return "playing";
}

const char* Autopilot::PhaseName(Phase p) {
    switch (p) {
    case Phase::WaitScene:
        return "waiting for the level";
    case Phase::Walk:
        return "walking to the tractor";
    case Phase::Enter:
        return "getting in";
    case Phase::StartEngine:
        return "starting the engine";
    case Phase::ShiftReverse:
        return "shifting to reverse";
    case Phase::Reverse:
        return "reversing onto the hitch";
    case Phase::ShiftDrive:
        return "shifting to drive";
    case Phase::WaitCargoPanel:
        return "waiting for the cargo choice";
    case Phase::PickCargo:
        return "picking a cargo";
    case Phase::WaitLoading:
        return "waiting for the loading";
    case Phase::Drive:
        return "driving the route";
    case Phase::Park:
        return "parking";
    case Phase::Ended:
        return "ended";
    }
    return "";
}

// Where the rig is, for the report of a run that did not finish.
std::string Autopilot::Whereabouts() const {
    GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    if (!tractor)
        return "";
    const hh::Vec3 p = tractor->GetTransform().Position();
    char text[160];
    if (phase_ == Phase::Reverse) {
        const hh::Transform* eye = TrailerEye();
        const hh::Vec3 hitch = tractor->GetTransform().TransformPoint({0.0f, -0.35f, -1.75f});
        if (eye) {
            const hh::Vec3 e = eye->Position();
            std::snprintf(text, sizeof text, ": hitch %.2f m from the eye, %.2f m above it",
                          glm::distance(Flat(hitch), Flat(e)), hitch.y - e.y);
            return text;
        }
    }
    std::snprintf(text, sizeof text, ": at %.1f, %.1f, %.0f of %.0f m", p.x, p.z,
                  follower_ ? follower_->Progress() : 0.0f, follower_ ? follower_->Length() : 0.0f);
    return text;
}

Autopilot::Autopilot() = default;
Autopilot::~Autopilot() = default;

std::string Autopilot::Summary() const {
    double elapsed = report_.Seconds;
    if (!Done() && engineStart_ > 0.0) {
        if (hh::Engine* engine = hh::Engine::TryCurrent())
            elapsed = engine->GameTime() - engineStart_;
    }
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%.1f s of %d s", elapsed, report_.CountdownSeconds);
    std::string line = "Autopilot: " + std::string(AutopilotOutcomeName(report_.Outcome)) + " " +
                       report_.Level + " in " + seconds;
    if (!Done())
        line += " (" + std::string(PhaseName(phase_)) + ")";
    else if (report_.Outcome != AutopilotOutcome::Completed)
        line += " (" + report_.Phase + ")";
    return line;
}

void Autopilot::ReleaseAll() {
    for (Key k : {Key::W, Key::A, Key::S, Key::D, Key::Q, Key::E, Key::Space})
        Input::SetKey(k, false);
}

void Autopilot::Hold(Key key, bool down) {
    Input::SetKey(key, down);
}

void Autopilot::Tap(Key key) {
    // Every other frame, so each press is a fresh key-down.
    if (tapped_ == key) {
        tapped_.reset();
        return;
    }
    Input::SetKey(key, true);
    tapped_ = key;
}

void Autopilot::SceneUnloading() {
    overlaySought_ = false;
    // A scene change mid-play (replay, home) ends this run.
    if (phase_ != Phase::WaitScene && phase_ != Phase::Ended && !Done())
        Finish(AutopilotOutcome::Stuck);
    if (EveryLevel && phase_ == Phase::Ended) {
        phase_ = Phase::WaitScene;
        report_ = AutopilotReport{};
        level_ = nullptr;
        follower_.reset();
        engineStart_ = phaseStart_ = lastProgressTime_ = 0.0;
        bestProgress_ = -1.0f;
    }
}

void Autopilot::Finish(AutopilotOutcome outcome) {
    report_.Outcome = outcome;
    report_.Phase = PhaseName(phase_) + Whereabouts();
    hh::Engine& engine = hh::Engine::Current();
    if (engineStart_ > 0.0)
        report_.Seconds = engine.GameTime() - engineStart_;
    phase_ = Phase::Ended;
    ReleaseAll();
    hh::Log::Write(Summary());
    if (QuitWhenDone)
        engine.RequestQuit();
}

bool Autopilot::CheckEnding() {
    const GameManager* gm = GameManager::Instance();
    PlayUIKVZ* hud = PlayUIKVZ::Instance.Get();
    if (!gm || !hud || !gm->IsGameEnded)
        return false;
    if (Active(hud->LevelCompletePanel))
        Finish(AutopilotOutcome::Completed);
    else if (Active(hud->TimesUpPanel))
        Finish(AutopilotOutcome::TimesUp);
    else if (Active(hud->LevelFailPanel))
        Finish(AutopilotOutcome::Failed);
    return Done();
}

void Autopilot::WatchProgress(float progress) {
    hh::Engine& engine = hh::Engine::Current();
    if (progress > bestProgress_ + 1.0f) {
        bestProgress_ = progress;
        lastProgressTime_ = engine.GameTime();
    } else if (engine.GameTime() - lastProgressTime_ > StuckSeconds) {
        Finish(AutopilotOutcome::Stuck);
    }
}

// Once a frame, before the game's updates: what the player would press now.
void Autopilot::FrameStart(double) {
    if (phase_ == Phase::Ended)
        return;
    ReleaseAll();
    if (tapped_)
        Input::SetKey(*tapped_, false);
    if (phase_ == Phase::WaitScene) {
        BeginLevel();
        return;
    }
    LevelHandlerKVZ* handler = LevelHandlerKVZ::Instance.Get();
    if (!handler || !GameManager::Instance()) {
        Finish(AutopilotOutcome::Stuck);
        return;
    }
    if (Interrupted())
        return;
    switch (phase_) {
    case Phase::Walk:
    case Phase::Enter:
    case Phase::StartEngine:
        GetIn(*handler);
        return;
    case Phase::ShiftReverse:
    case Phase::Reverse:
    case Phase::ShiftDrive:
        Couple();
        return;
    case Phase::WaitCargoPanel:
    case Phase::PickCargo:
    case Phase::WaitLoading:
        LoadCargo(*handler);
        return;
    case Phase::Drive:
        Drive(false);
        return;
    case Phase::Park:
        Drive(true);
        return;
    case Phase::WaitScene:
    case Phase::Ended:
        return;
    }
}

void Autopilot::Next(Phase p) {
    phase_ = p;
    phaseStart_ = lastProgressTime_ = hh::Engine::Current().GameTime();
}

// The driving scene is up: which level it plays, its route and countdown.
void Autopilot::BeginLevel() {
    hh::Engine& engine = hh::Engine::Current();
    LevelHandlerKVZ* handler = LevelHandlerKVZ::Instance.Get();
    GameManager* gm = GameManager::Instance();
    if (engine.ActiveSceneName() != "GamePlayKVZ" || !handler || !gm)
        return;
    const std::optional<LevelMode> mode = gm->CurrentMode();
    if (!mode)
        return;
    const int number = handler->SelectedLevel + 1;
    level_ = PlayedLevel(*mode, number);
    report_.Level = std::string(LevelModeName(*mode)) + " " + std::to_string(number);
    report_.CountdownSeconds = Countdown(*gm, *mode);
    if (!level_) {
        Finish(AutopilotOutcome::Stuck);
        return;
    }
    FollowerSettings settings;
    settings.Wheelbase = kWheelbase;
    if (*mode == LevelMode::Parking)
        settings.CruiseKmh = 7.0f;
    follower_ = std::make_unique<RouteFollower>(GroundPoints(level_->Route), settings);
    Next(Phase::Walk);
}

// True when this frame goes to something other than the plan: the level ended, an advert waits
// for its close button (as it would for a player), or a phase has lasted far too long.
bool Autopilot::Interrupted() {
    hh::Engine& engine = hh::Engine::Current();
    if (engineStart_ > 0.0 && CheckEnding())
        return true;
    if (GameObject* close = AdCloseButton()) {
        hh::ClickElement(*close);
        return true;
    }
    if (phase_ != Phase::Drive && phase_ != Phase::Park &&
        engine.GameTime() - phaseStart_ > StuckSeconds * 2) {
        Finish(AutopilotOutcome::Stuck);
        return true;
    }
    return false;
}

// The house ads' close button. It lives on their overlay canvas, which stays for the whole run:
// searched there, the scene's thousands of objects are not walked every frame. Without the
// overlay (another ad network) the whole scene is searched, as it has to be.
GameObject* Autopilot::AdCloseButton() {
    hh::Engine& engine = hh::Engine::Current();
    // The ads manager makes the overlay before any level: one look per scene is enough.
    if (!adOverlay_ && !overlaySought_) {
        overlaySought_ = true;
        for (GameObject* root : engine.RootObjects()) {
            if (root->Name == "HouseAdOverlay") {
                adOverlay_ = root;
                break;
            }
        }
    }
    GameObject* overlay = adOverlay_.Get();
    if (!overlay)
        return engine.Find("AdCloseButton", false);
    if (!overlay->ActiveInHierarchy())
        return nullptr;
    std::vector<hh::Transform*> open{&overlay->GetTransform()};
    while (!open.empty()) {
        hh::Transform* t = open.back();
        open.pop_back();
        if (!t->Owner().ActiveInHierarchy())
            continue;
        if (t->Owner().Name == "AdCloseButton")
            return &t->Owner();
        // Depth first in child order, as a search by name goes.
        const auto& children = t->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            open.push_back(*it);
    }
    return nullptr;
}

// Walk to the tractor, press Enter in its zone, start the engine.
void Autopilot::GetIn(LevelHandlerKVZ& handler) {
    GameObject* driver = handler.FirstPersonCharacter.Get();
    FirstPersonKVZ* foot = driver ? driver->GetComponent<FirstPersonKVZ>() : nullptr;
    switch (phase_) {
    case Phase::Walk:
        if (foot && Active(foot->EnterButton))
            Next(Phase::Enter);
        else
            Walk();
        return;
    case Phase::Enter:
        if (foot && foot->EnterButton)
            hh::ClickElement(*foot->EnterButton.Get());
        Next(Phase::StartEngine);
        return;
    case Phase::StartEngine:
        if (GameObject* start = hh::Engine::Current().Find("StartEngineButton", false)) {
            if (hh::ClickElement(*start).empty()) {
                engineStart_ = hh::Engine::Current().GameTime();
                Next(Phase::ShiftReverse);
            }
        }
        return;
    default:
        return;
    }
}

// Shift to reverse, back onto the hitch, shift to drive while holding the brake.
void Autopilot::Couple() {
    GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    hh::VehicleController* vehicle =
        tractor ? tractor->Owner().GetComponent<hh::VehicleController>() : nullptr;
    switch (phase_) {
    case Phase::ShiftReverse:
        if (vehicle && vehicle->Direction() == hh::GearDirection::Reverse)
            Next(Phase::Reverse);
        else
            Tap(Key::Q);
        return;
    case Phase::Reverse:
        if (tractor && tractor->IsTrailerConnected)
            Next(Phase::ShiftDrive);
        else
            Reverse();
        return;
    case Phase::ShiftDrive:
        if (vehicle && vehicle->Direction() == hh::GearDirection::Drive)
            Next(Phase::WaitCargoPanel);
        else
            Tap(Key::E);
        // The handbrake holds the rig: S held at a standstill would select reverse again.
        Hold(Key::Space, true);
        return;
    default:
        return;
    }
}

// Wait for the cargo choice (on the handbrake), pick the first cargo, wait for the loading.
void Autopilot::LoadCargo(LevelHandlerKVZ& handler) {
    const auto panels = {&handler.CargoSelectionPanel1, &handler.CargoSelectionPanel2,
                         &handler.CargoSelectionPanel3};
    switch (phase_) {
    case Phase::WaitCargoPanel:
        Hold(Key::Space, true);
        for (const auto* panel : panels) {
            if (Active(*panel)) {
                Next(Phase::PickCargo);
                return;
            }
        }
        return;
    case Phase::PickCargo:
        for (const auto* panel : panels) {
            if (!Active(*panel))
                continue;
            if (hh::Transform* button = (*panel)->GetTransform().Find("Cargo1Button"))
                hh::ClickElement(button->Owner());
        }
        Next(Phase::WaitLoading);
        return;
    case Phase::WaitLoading: {
        Hold(Key::Space, true);
        PlayUIKVZ* hud = PlayUIKVZ::Instance.Get();
        if (hud && Active(hud->PlayPanel) && !Active(hud->LoadingCargoPanel))
            Next(Phase::Drive);
        return;
    }
    default:
        return;
    }
}

void Autopilot::Walk() {
    LevelHandlerKVZ* handler = LevelHandlerKVZ::Instance.Get();
    GameObject* driver = handler ? handler->FirstPersonCharacter.Get() : nullptr;
    if (!driver || !driver->ActiveInHierarchy() || !level_)
        return;
    const hh::Transform& t = driver->GetTransform();
    const hh::Vec2 to = Ground(level_->GetInZone.Center) - Flat(t.Position());
    const hh::Vec2 forward = glm::normalize(Flat(t.Forward()) + hh::Vec2(1e-6f, 0.0f));
    const float error = AngleTo(forward, to);
    if (error > 8.0f)
        Hold(Key::D, true);
    else if (error < -8.0f)
        Hold(Key::A, true);
    if (std::fabs(error) < 40.0f)
        Hold(Key::W, true);
}

void Autopilot::Reverse() {
    GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    auto* vehicle = tractor ? tractor->Owner().GetComponent<hh::VehicleController>() : nullptr;
    if (!vehicle)
        return;
    // Creep back: in reverse S is the throttle and W the brake; throttle below walking pace,
    // brake above it (downhill).
    const float speed = std::fabs(vehicle->SpeedKmh());
    if (speed < 2.0f)
        Hold(Key::S, true);
    else if (speed > 3.0f)
        Hold(Key::W, true);
    // Steer the tow point onto the trailer's eye, as a player watching the mirror does: the
    // tractor starts on the trailer's axis, but a cross slope or a settling tractor puts it off
    // by a few tenths of a metre over the run back, and a hitch that meets the eye off centre
    // only pushes against its side.
    float wanted = 0.0f;
    if (const hh::Transform* eye = TrailerEye()) {
        const hh::Transform& t = tractor->GetTransform();
        const hh::Vec2 axle = Flat(t.TransformPoint({0.0f, 0.0f, kRearAxleZ}));
        // Pure pursuit along the line out of the eye in the drawbar's direction, driven
        // backwards: the rear axle leads, and steering right sends it to the tractor's right,
        // which is the left of the way it goes.
        const hh::Vec2 at = Flat(eye->Position());
        const hh::Vec2 axis = DrawbarAxis(*eye);
        const float along = glm::dot(axle - at, axis);
        const hh::Vec2 target = at + axis * (along - kReverseLookahead);
        const hh::Vec2 to = target - axle;
        const float ld = std::max(glm::length(to), 1e-3f);
        const hh::Vec2 back = -glm::normalize(Flat(t.Forward()) + hh::Vec2(1e-6f, 0.0f));
        const float sinAlpha = std::sin(glm::radians(AngleTo(back, to)));
        const float angle = glm::degrees(std::atan(2.0f * kWheelbase * sinAlpha / ld));
        wanted = hh::Clamp(-angle / std::max(vehicle->MaxSteerAngle, 1.0f), -1.0f, 1.0f);
    }
    const float steer = vehicle->SteerInput();
    if (wanted > steer + 0.04f)
        Hold(Key::D, true);
    else if (wanted < steer - 0.04f)
        Hold(Key::A, true);
}

void Autopilot::Drive(bool parking) {
    GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    auto* vehicle = tractor ? tractor->Owner().GetComponent<hh::VehicleController>() : nullptr;
    if (!vehicle || !follower_)
        return;
    const hh::Transform& t = tractor->GetTransform();
    const hh::Vec2 axle = Flat(t.TransformPoint({0.0f, 0.0f, kRearAxleZ}));
    const hh::Vec2 heading = Flat(t.Forward());
    const float speed = vehicle->SpeedKmh() / 3.6f;
    const FollowerCommand command = follower_->Update(axle, heading, std::max(speed, 0.0f));

    if (parking || (command.Finished && speed < 0.3f)) {
        if (!parking) {
            phase_ = Phase::Park;
            phaseStart_ = hh::Engine::Current().GameTime();
        }
        Hold(Key::Space, true);
        // Brake only while rolling: S held at a standstill would select reverse.
        if (speed > 0.3f)
            Hold(Key::S, true);
        if (hh::Engine::Current().GameTime() - phaseStart_ > 15.0)
            Finish(AutopilotOutcome::Stuck);
        return;
    }
    WatchProgress(follower_->Progress());

    // The keyboard steers by ramping; the lock shrinks with speed, so ask for more at speed.
    const float lock =
        hh::Lerp(1.0f, vehicle->SteerAtTopSpeed,
                 std::fabs(vehicle->SpeedKmh()) / std::max(vehicle->TopSpeedKmh, 1.0f));
    const float wanted = hh::Clamp(command.Steer / std::max(lock, 0.2f), -1.0f, 1.0f);
    const float steer = vehicle->SteerInput();
    if (wanted > steer + 0.04f)
        Hold(Key::D, true);
    else if (wanted < steer - 0.04f)
        Hold(Key::A, true);

    if (speed < command.TargetSpeed - 0.2f)
        Hold(Key::W, true);
    else if (speed > command.TargetSpeed + 0.6f)
        Hold(Key::S, true);
}
