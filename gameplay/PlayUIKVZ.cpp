// SPDX-License-Identifier: GPL-3.0-or-later
// The driving HUD: countdown, endings, pause, leaving, cargo loading, hitch instruction, adverts,
// progress saving and the camera and control switches.
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/RunInput.h"

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "gameplay/DriverInput.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/GhostRecorder.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "state/GameLinks.h"
#include "state/GameManager.h"
#include "state/GameUtilsKVZ.h"
#include "state/LevelItemKVZ.h"
#include "state/LevelStars.h"
#include "state/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

// Runs the driving HUD from the engine start to the end of the level. OnStartEngineClick starts
// the run clock and the TimeStart countdown; that countdown, LevelFail and LevelComplete all lead
// to EndLevel, where GameManager's IsGameEnded lets the first ending through and turns later ones
// away. EndLevel stops the run clock, saves a completion, shows the ending's panel and sets the
// time scale to 0. Pausing also sets it to 0, so steps that have to go on behind a panel wait in
// real seconds.
hh::Ref<PlayUIKVZ> PlayUIKVZ::Instance;

namespace {

void Click() {
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonClickSound();
}

void StopReverseBeep() {
    if (SoundManager* sound = SoundManager::instance())
        sound->StopReverseBeep();
}

void MuteEffects() {
    if (SoundManager* sound = SoundManager::instance())
        sound->StopSound();
}

// A float as the default number format shows it: the shortest text that reads back the same,
// without a fraction when it is whole (150, 212.7).
std::string FloatText(float value) {
    // The shortest form of a float fits well within 32 characters. to_chars writes no terminating
    // zero, so the string has to end at result.ptr.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// A replayed run is watched, not played: no advert interrupts it and it earns nothing.
bool ReplayingRun() {
    const RunInput* run = RunInput::Current();
    return run && run->Replaying();
}

// The interstitial contract: start the flow, then wait until the manager says to move on.
void ShowInterstitial() {
    if (ReplayingRun())
        return;
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowInterstitial();
}

// The same for an advert that belongs to a panel: once the panel is gone (resumed, left), none
// shows.
void ShowInterstitialOver(hh::Ref<hh::GameObject> panel) {
    if (ReplayingRun())
        return;
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowInterstitial([panel] {
            const hh::GameObject* p = panel.Get();
            return p && p->ActiveSelf();
        });
}

bool MoveOnAfterAd() {
    if (ReplayingRun())
        return true;
    AdsManager* ads = AdsManager::Instance();
    return !ads || ads->MoveOnAfterAd();
}

// Each level starts in touch-screen mode: the tractor's controls are made afresh with the scene.
void SetControlType(MobileController type) {
    if (DriverInput* input = ActiveDriverInput())
        input->ControlType = type;
}

} // namespace

// The width of two pads but does not cut: 1 and 5 give 01:05, while 125 minutes show as 125:00.
std::string PlayUIKVZ::FormatCountdown(int minutes, int seconds) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", minutes, seconds);
    return buffer;
}

void PlayUIKVZ::Awake() {
    // The countdown's seconds are counted in steps: the ending comes at the same step of a run
    // at every frame rate.
    SetStepClock(true);
    hh::Time::SetTimeScale(1.0);
    Instance = this;
    GameEvents::Listen<CargoLost>(*this, [this](const CargoLost&) { OnCargoLost(); });
    // The ending's jingle, on the group the end's mute of the effects leaves sounding.
    GameEvents::Listen<LevelEnded>(*this, [](const LevelEnded& e) {
        if (SoundManager* sound = SoundManager::instance()) {
            if (e.Completed)
                sound->PlaySuccess();
            else
                sound->PlayFailure();
        }
    });
    GameEvents::Listen<CompletionReward>(*this, [](const CompletionReward& e) {
        // The completion's one save: everything it earned is in the store's memory by now.
        if (GameManager* gm = GameManager::Instance())
            gm->UpdateCurrencyStatus(e.Coins);
        else
            hh::Prefs::Save();
    });
}

void PlayUIKVZ::Start() {
    SetSliderFromStore();
    // The slider was restored without notifying, so no change handler has written the label and it
    // is filled in here.
    if (hh::Slider* slider = CameraFarSlider.Get()) {
        if (hh::Text* label = CameraFarText.Get())
            label->SetText(FloatText(slider->Value()));
    }
}

// Restoring the slider is not a change by the player: nothing is written back, so a stored
// value is never rewritten by merely opening a level.
void PlayUIKVZ::SetSliderFromStore() {
    if (hh::Slider* slider = CameraFarSlider.Get())
        slider->SetValueWithoutNotify(static_cast<float>(Settings::CameraFar.GetInRange()));
}

// --- engine start, countdown, cargo loading, hitch instruction --------------------------------

void PlayUIKVZ::OnStartEngineClick() {
    if (RunInput* run = RunInput::Current(); run && !run->Pass(RunAction::StartEngine))
        return;
    if (GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get())
        tractor->StartEngine();
    Click();
    // At night the lights come on with the engine (L still switches them).
    if (const LevelHandlerKVZ* level = LevelHandlerKVZ::Instance.Get();
        level && level->IsNight && !IsHeadlightsOn)
        SetHeadlights(true);
    runStartTime_ = hh::Engine::Current().FixedTime();
    runEndTime_ = -1.0;
    StartRoutine("TimeStart", TimeStart());
    GameEvents::Post(EngineStarted{runStartTime_});
}

double PlayUIKVZ::RunSeconds() const {
    if (runStartTime_ < 0.0)
        return 0.0;
    const double end = runEndTime_ >= 0.0 ? runEndTime_ : hh::Engine::Current().FixedTime();
    return end - runStartTime_;
}

// Hiding PlayPanel is what makes this true after the engine start, so the pause and the endings
// need no flag of their own. Code that hides PlayPanel for another reason also holds the rig. A
// panel that does not resolve counts as not holding.
bool PlayUIKVZ::HoldsTheRig() const {
    const hh::GameObject* hud = PlayPanel.Get();
    return RunStarted() && hud && !hud->ActiveSelf();
}

hh::Routine PlayUIKVZ::TimeStart() {
    // Stays 0 when there is no manager or no current level, which makes the first tick end the
    // level as timed out.
    time = 0;
    if (const GameManager* gm = GameManager::Instance()) {
        if (const auto level = gm->CurrentLevel())
            time = level->TimeSeconds;
    }
    // The full time shows from the moment the engine starts; the first second is counted off
    // one second later.
    if (hh::Text* label = TimeLeft.Get()) {
        const int whole = std::max(time, 0);
        label->SetText(FormatCountdown(whole / 60, whole % 60));
    }
    // This wait is in game seconds, unlike the panel routines, so a time scale of 0 holds the
    // countdown. A level of 2 seconds shows 00:02, then 00:01, and ends on 00:00 two seconds after
    // the start.
    co_await hh::WaitForSeconds(1.0);
    for (;;) {
        // Never below zero: a level whose time is missing or not positive shows 00:00 as it ends.
        time = time > 0 ? time - 1 : 0;
        // With 125 seconds left, min becomes 2 and sec 5.
        min = static_cast<int>(std::floor(time / 60.0));
        sec = time - 60 * min;
        if (hh::Text* label = TimeLeft.Get())
            label->SetText(FormatCountdown(min, sec));
        // At or below zero the countdown is over: a level whose time is missing or zero times out
        // instead of counting down for ever.
        if (time <= 0) {
            const GameManager* gm = GameManager::Instance();
            if (!gm || !gm->IsGameEnded)
                EndLevel(Ending::TimesUp);
            co_return;
        }
        co_await hh::WaitForSeconds(1.0);
    }
}

void PlayUIKVZ::LoadingCargo() {
    StartRoutine("CargoLoading", CargoLoading());
}

hh::Routine PlayUIKVZ::CargoLoading() {
    SetActive(LoadingCargoPanel, true);
    co_await hh::WaitForRealSeconds(1.0);
    ShowInterstitial();
    co_await hh::WaitUntil(MoveOnAfterAd);
    co_await hh::WaitForRealSeconds(1.0);
    // How long the loading took (the advert's part) is the player's: it is recorded as when the
    // HUD came back.
    if (RunInput* run = RunInput::Current(); run && !run->Pass(RunAction::CargoLoaded))
        co_return;
    FinishCargoLoading();
}

void PlayUIKVZ::FinishCargoLoading() {
    StopRoutine("CargoLoading");
    SetActive(LoadingCargoPanel, false);
    SetActive(PlayPanel, true);
    SetActive(MobileDragPanel, true);
}

void PlayUIKVZ::AttachTruckInstruction() {
    StartRoutine("AttachTruck", AttachTruck());
}

void PlayUIKVZ::OnCargoLost() {
    if (!IsRoutineRunning("CargoLost"))
        StartRoutine("CargoLost", CargoLostHint());
}

hh::Routine PlayUIKVZ::CargoLostHint() {
    // Without a GameManager the level counts as not ended, and the hint can still show.
    const auto ended = [] {
        const GameManager* gm = GameManager::Instance();
        return gm && gm->IsGameEnded;
    };
    // A load landing on a fail surface has hidden the HUD by then, and ends the level.
    co_await hh::WaitForSeconds(kCargoLostSettleSeconds);
    // Waits for whichever comes first, the ending or the HUD. Watching the ending too lets the
    // routine finish when the HUD does not come back.
    co_await hh::WaitUntil([this, ended] {
        const hh::GameObject* hud = PlayPanel.Get();
        return ended() || (hud && hud->ActiveSelf());
    });
    // The wait above can finish for either reason, so the ending is asked for again before
    // anything is shown.
    if (ended())
        co_return;
    SetActive(CargoLostPanel, true);
    // In real seconds, so a pause during the hint does not keep it on screen longer.
    co_await hh::WaitForRealSeconds(kCargoLostSeconds);
    SetActive(CargoLostPanel, false);
}

hh::Routine PlayUIKVZ::AttachTruck() {
    SetActive(AttachTruckPanel, true);
    co_await hh::WaitForRealSeconds(3.0);
    SetActive(AttachTruckPanel, false);
}

// Both callers set the time scale to 0 right after starting this routine, which is why its closing
// wait uses real seconds.
hh::Routine PlayUIKVZ::ShowAd(hh::Ref<hh::GameObject> panel) {
    ShowInterstitialOver(std::move(panel));
    co_await hh::WaitUntil(MoveOnAfterAd);
    co_await hh::WaitForRealSeconds(1.0);
}

// --- pause, resume, leaving -------------------------------------------------------------------

hh::Phrase PlayUIKVZ::GhostCaption(bool shown) {
    return shown ? hh::Tr("pause", "Ghost: On") : hh::Tr("pause", "Ghost: Off");
}

void PlayUIKVZ::OnGhostClick() {
    GhostRecorder* recorder = GhostRecorder::Instance.Get();
    if (recorder)
        recorder->SetGhostShown(!recorder->GhostShown());
    // The caption is read back from the recorder after the switch, so it shows the state the
    // recorder really holds; with no recorder it says off.
    if (hh::Text* caption = GhostText.Get())
        caption->SetText(GhostCaption(recorder ? recorder->GhostShown() : false));
    Click();
}

void PlayUIKVZ::OnReplayRunClick() {
    GhostRecorder* recorder = GhostRecorder::Instance.Get();
    if (!recorder || recorder->Recording().Frames.empty())
        return;
    for (const auto* panel : {&LevelCompletePanel, &LevelFailPanel, &TimesUpPanel}) {
        if (panel->Get() && (*panel)->ActiveSelf())
            panelBeforeReplay_ = *panel;
    }
    SetActive(panelBeforeReplay_, false);
    recorder->SetReplayTopView(false);
    recorder->SetReplaySpeed(1.0);
    if (hh::Text* t = ReplayViewText.Get())
        t->SetText(hh::Tr("replay", "Top view"));
    if (hh::Text* t = ReplaySpeedText.Get())
        t->SetText("2x");
    recorder->StartReplay();
    SetActive(ReplayPanel, true);
    Click();
}

void PlayUIKVZ::OnReplayViewClick() {
    if (GhostRecorder* recorder = GhostRecorder::Instance.Get()) {
        recorder->SetReplayTopView(!recorder->ReplayTopView());
        // The caption names the view the button turns to.
        if (hh::Text* t = ReplayViewText.Get())
            t->SetText(recorder->ReplayTopView() ? hh::Tr("replay", "Chase view")
                                                 : hh::Tr("replay", "Top view"));
    }
    Click();
}

void PlayUIKVZ::OnReplaySpeedClick() {
    if (GhostRecorder* recorder = GhostRecorder::Instance.Get()) {
        // The limit of 1.5 lies between the two speeds in use, so no exact comparison is needed.
        // At 1.0 the click sets 2.0 and the caption becomes "1x"; the next click reverses both.
        const bool fast = recorder->ReplaySpeed() < 1.5;
        recorder->SetReplaySpeed(fast ? 2.0 : 1.0);
        if (hh::Text* t = ReplaySpeedText.Get())
            t->SetText(fast ? "1x" : "2x");
    }
    Click();
}

void PlayUIKVZ::OnReplayCloseClick() {
    if (GhostRecorder* recorder = GhostRecorder::Instance.Get())
        recorder->StopReplay();
    SetActive(ReplayPanel, false);
    SetActive(panelBeforeReplay_, true);
    Click();
}

void PlayUIKVZ::OnPauseClick() {
    // The caption is refreshed at each pause, since its text is otherwise set only by a click on
    // the switch.
    if (hh::Text* caption = GhostText.Get()) {
        const GhostRecorder* recorder = GhostRecorder::Instance.Get();
        caption->SetText(GhostCaption(recorder && recorder->GhostShown()));
    }
    SetActive(PlayPanel, false);
    SetActive(MobileDragPanel, false);
    SetActive(PausePanel, true);
    SetSliderFromStore();
    // PausePanel has to be on before this, because the advert's condition asks whether it is
    // active. Resuming switches the panel off and so turns away an advert that comes late.
    StartRoutine(ShowAd(PausePanel));
    hh::Time::SetTimeScale(0.0);
    Click();
    MuteEffects();
}

void PlayUIKVZ::OnResumeClick() {
    hh::Time::SetTimeScale(1.0);
    // With PlayPanel back, HoldsTheRig is false again and the player has the tractor.
    SetActive(PlayPanel, true);
    SetActive(PausePanel, false);
    SetActive(MobileDragPanel, true);
    if (SoundManager* sound = SoundManager::instance())
        sound->ResumeSound();
    Click();
}

void PlayUIKVZ::OnReplay() {
    Click();
    StopReverseBeep();
    if (AdsManager* ads = AdsManager::Instance())
        ads->BeginLevelCycle();
    hh::SceneManager::LoadScene("GamePlayKVZ");
}

void PlayUIKVZ::OnHomeClick() {
    StopReverseBeep();
    Click();
    hh::SceneManager::LoadScene("LoadingKVZ");
}

void PlayUIKVZ::OnNextLevel() {
    StopReverseBeep();
    // Set before the load is asked for, so the flag is already up when the menu scene starts.
    if (GameManager* gm = GameManager::Instance())
        gm->IsNextLevelButtonClick = true;
    hh::SceneManager::LoadScene("MainMenuKVZ");
}

void PlayUIKVZ::RateUs() {
    Click();
    hh::Platform::OpenURL(GameLinks::Current().StoreListingUrl);
}

// --- endings ----------------------------------------------------------------------------------

hh::Phrase FailReasonText(FailReason reason) {
    switch (reason) {
    case FailReason::Hurdle:
        return hh::Tr("fail reason", "You hit a hurdle.");
    case FailReason::Water:
        return hh::Tr("fail reason", "The tractor drove into the water.");
    case FailReason::Cargo:
        return hh::Tr("fail reason", "The cargo fell onto the ground.");
    case FailReason::Edge:
        return hh::Tr("fail reason", "You drove off the edge of the field.");
    case FailReason::Time:
        return hh::Tr("fail reason", "Time ran out before you parked.");
    case FailReason::Unknown:
        break;
    }
    return {};
}

// These words go into both the failure log line and the FailReason entry of Describe, so changing
// one changes both outputs.
const char* FailReasonName(FailReason reason) {
    switch (reason) {
    case FailReason::Hurdle:
        return "hurdle";
    case FailReason::Water:
        return "water";
    case FailReason::Cargo:
        return "cargo";
    case FailReason::Edge:
        return "edge";
    case FailReason::Time:
        return "time";
    case FailReason::Unknown:
        break;
    }
    return "unknown";
}

// Gives no reason of its own: the panel and the log use whatever failReason_ holds, which is
// Unknown unless something has set it.
void PlayUIKVZ::LevelFail() {
    EndLevel(Ending::Failure);
}

void PlayUIKVZ::LevelFail(FailReason reason, hh::Vec3 where) {
    const GameManager* gm = GameManager::Instance();
    if (gm && gm->IsGameEnded)
        return; // the first ending wins, with its own reason
    failReason_ = reason;
    failWhere_ = where;
    EndLevel(Ending::Failure);
}
void PlayUIKVZ::LevelComplete() {
    EndLevel(Ending::Completion);
}

void PlayUIKVZ::EndLevel(Ending ending) {
    GameManager* gm = GameManager::Instance();
    if (gm) {
        if (gm->IsGameEnded)
            return;
        gm->IsGameEnded = true;
    }
    if (runStartTime_ >= 0.0)
        runEndTime_ = hh::Engine::Current().FixedTime();
    MuteEffects();
    SetActive(PlayPanel, false);
    SetActive(MobileDragPanel, false);
    hh::Ref<hh::GameObject> panel;
    LevelEnded told;
    told.Reason = failReason_;
    told.Where = failWhere_;
    told.RunSeconds = RunSeconds();
    switch (ending) {
    case Ending::Failure:
        panel = LevelFailPanel;
        if (hh::Text* label = FailReasonLabel.Get())
            label->SetText(FailReasonText(failReason_));
        hh::Log::Write(std::string("Level failed: ") + FailReasonName(failReason_));
        break;
    case Ending::TimesUp:
        failReason_ = FailReason::Time;
        told.Reason = failReason_;
        panel = TimesUpPanel;
        if (hh::Text* label = TimesUpReasonLabel.Get())
            label->SetText(FailReasonText(failReason_));
        hh::Log::Write("Level failed: time");
        break;
    case Ending::Completion: {
        // A player's own level unlocks nothing and pays nothing; its records are its own.
        const auto played = gm ? gm->CurrentLevel() : nullptr;
        const bool playerMade = played && played->PlayerMade;
        if (gm && gm->CurrentMode() && !ReplayingRun()) {
            const ModeProgress& progress = gm->Progress(*gm->CurrentMode());
            if (!playerMade)
                SaveGameStatus(progress.SelectedLevel, progress.Levels);
            // The run's stars and best time go to the store beside the unlock.
            if (LevelItemKVZ* level = progress.SelectedLevel.get()) {
                told.Level = level->Name;
                told.Result = RecordCompletion(*level, std::llround(RunSeconds() * 1000.0));
            }
        }
        const LevelHandlerKVZ* handler = LevelHandlerKVZ::Instance.Get();
        const int reward = handler && !playerMade ? handler->RewardAmount : 0;
        if (hh::Text* label = RewardText.Get())
            label->SetText(std::to_string(reward));
        // Unlock, stars, best time and coins commit together in the credit's one save, once
        // the ending's listeners have staged the best run's file (it goes in place after it).
        reward_ = reward;
        panel = LevelCompletePanel;
        told.Reason = FailReason::Unknown;
        told.Where.reset();
        told.Completed = true;
        break;
    }
    }
    SetActive(panel, true);
    if (RunInput* run = RunInput::Current()) {
        const int ms = static_cast<int>(std::lround(RunSeconds() * 1000.0));
        run->NoteEnding(ending == Ending::Completion ? RunEnding::Completed
                        : ending == Ending::TimesUp  ? RunEnding::TimesUp
                                                     : RunEnding::Failed,
                        ms, ending == Ending::Completion ? "" : FailReasonName(failReason_));
    }
    StartRoutine(ShowAd(panel));
    hh::Time::SetTimeScale(0.0);
    const bool completed = told.Completed;
    GameEvents::Post(std::move(told));
    if (completed && !ReplayingRun()) // a replay earns and saves nothing
        GameEvents::Post(CompletionReward{reward_});
}

// --- progress saving --------------------------------------------------------------------------

void PlayUIKVZ::SaveGameStatus(const std::shared_ptr<LevelItemKVZ>& selected,
                               const CatalogList<LevelItemKVZ>& levels) {
    if (!selected)
        return;
    // A level's Id is its 1-based place, so it is the list index of the level after it.
    NextLevelIndex = selected->Id;
    if (NextLevelIndex < 0 || NextLevelIndex >= levels.Count())
        return;
    const std::shared_ptr<LevelItemKVZ>& next = levels[NextLevelIndex];
    if (Settings::StoredLock(next->Name) == Settings::kLocked) {
        Settings::StoreUnlocked(next->Name);
        hh::Log::Write("Unlocked");
    }
    next->IsLocked = false;
    // Saved with the rest of the completion, by the reward's credit.
}

// --- cameras and controls ---------------------------------------------------------------------

void PlayUIKVZ::ChangeCamera() {
    GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    // One click moves one step: main, top, driver, body, then main again. The else-if chain
    // matters, because each step sets the flag that the next branch tests. The flags advance even
    // without a tractor, so the cycle cannot get stuck.
    if (IsMainCameraOn) {
        IsMainCameraOn = false;
        SetActive(ChaseCameraObject, false);
        IsTopCameraOn = true;
        if (tractor)
            SetActive(tractor->TopCamera, true);
    } else if (IsTopCameraOn) {
        IsTopCameraOn = false;
        if (tractor) {
            SetActive(tractor->TopCamera, false);
            SetActive(tractor->DriverCamera, true);
        }
        IsDriverCameraOn = true;
    } else if (IsDriverCameraOn) {
        IsDriverCameraOn = false;
        if (tractor)
            SetActive(tractor->DriverCamera, false);
        // The body view has no camera object of its own: it uses the chase camera's, and
        // SetBodyCamera or SetMainCamera tells the tractor which of the two views is wanted.
        SetActive(ChaseCameraObject, true);
        if (tractor)
            tractor->SetBodyCamera();
        IsBodyCameraOn = true;
    } else if (IsBodyCameraOn) {
        IsMainCameraOn = true;
        IsBodyCameraOn = false;
        SetActive(ChaseCameraObject, true);
        if (tractor)
            tractor->SetMainCamera();
    }
    Click();
}

// Brings the cycle to its body step from whichever view was on, so the next ChangeCamera goes to
// the main view. Both tractor cameras are switched off because either may have been the active
// one.
void PlayUIKVZ::SetCameraValues() {
    IsMainCameraOn = false;
    IsTopCameraOn = false;
    IsDriverCameraOn = false;
    IsBodyCameraOn = true;
    if (GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get()) {
        SetActive(tractor->TopCamera, false);
        SetActive(tractor->DriverCamera, false);
    }
    SetActive(ChaseCameraObject, true);
}

void PlayUIKVZ::OnHeadlightsButtonClick() {
    SetHeadlights(!IsHeadlightsOn);
    Click();
}

void PlayUIKVZ::SetHeadlights(bool on) {
    IsHeadlightsOn = on;
    if (GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get())
        SetActive(tractor->Headlights, IsHeadlightsOn);
    SetActive(HeadlightsOn, !IsHeadlightsOn);
    SetActive(HeadlightsOff, IsHeadlightsOn);
}

void PlayUIKVZ::SwitchBtweenArrowSteer() {
    // IsTouchOn starts true to match the touch-screen mode of a new scene. The flag, the input's
    // control type and the two objects have to change together, or the next click would switch the
    // wrong way.
    if (IsTouchOn) {
        SetControlType(MobileController::SteeringWheel);
        SetActive(Arrow, true);
        SetActive(Steer, false);
        IsTouchOn = false;
    } else {
        SetControlType(MobileController::TouchScreen);
        SetActive(Arrow, false);
        SetActive(Steer, true);
        IsTouchOn = true;
    }
    Click();
}

void PlayUIKVZ::OnCameraFarValueChange() {
    hh::Slider* slider = CameraFarSlider.Get();
    if (!slider)
        return;
    const float value = slider->Value();
    // Stored first, because the handler's SetCameraFar takes its distance from this setting. The
    // fraction is dropped for the store but kept in the label: 212.7 is saved as 212 and shown as
    // 212.7.
    Settings::CameraFar.Set(static_cast<int>(std::floor(value)));
    if (hh::Text* label = CameraFarText.Get())
        label->SetText(FloatText(value));
    if (LevelHandlerKVZ* handler = LevelHandlerKVZ::Instance.Get())
        handler->SetCameraFar();
    if (GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get())
        tractor->SetCameraFar();
}

void PlayUIKVZ::Describe(hh::StateList& out) const {
    out.push_back({"time", time});
    out.push_back({"IsMainCameraOn", IsMainCameraOn});
    out.push_back({"IsTopCameraOn", IsTopCameraOn});
    out.push_back({"IsDriverCameraOn", IsDriverCameraOn});
    out.push_back({"IsBodyCameraOn", IsBodyCameraOn});
    out.push_back({"IsHeadlightsOn", IsHeadlightsOn});
    out.push_back({"IsTouchOn", IsTouchOn});
    out.push_back({"FailReason", std::string(FailReasonName(failReason_))});
    out.push_back({"RunSeconds", RunSeconds()});
}
