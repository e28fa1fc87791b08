// SPDX-License-Identifier: GPL-3.0-or-later
// The driving scene's HUD and level flow: the countdown, the three endings under one latch,
// pause and resume, leaving the level, the cargo loading and hitch instruction, the advert at
// each pause and ending, progress saving on completion, and the camera, headlight, steering and
// view-distance switches.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include "gameplay/GameEvents.h"

#include <optional>
#include <string>

class LevelItemKVZ;
template <class T> class CatalogList;

// The panel's sentence for the reason, in the player's words.
hh::Phrase FailReasonText(FailReason reason);
// A short name for logs and state dumps ("hurdle", "water", ...).
const char* FailReasonName(FailReason reason);

class PlayUIKVZ : public hh::Component {
public:
    static hh::Ref<PlayUIKVZ> Instance;

    hh::Ref<hh::GameObject> ChaseCameraObject;
    hh::Ref<hh::GameObject> PlayPanel;
    hh::Ref<hh::GameObject> PausePanel;
    hh::Ref<hh::GameObject> TimesUpPanel;
    hh::Ref<hh::GameObject> LevelFailPanel;
    hh::Ref<hh::GameObject> LevelCompletePanel;
    hh::Ref<hh::GameObject> LoadingCargoPanel;
    hh::Ref<hh::GameObject> AttachTruckPanel;
    // The hint that the load has fallen off (on ordinary ground the level goes on).
    hh::Ref<hh::GameObject> CargoLostPanel;
    hh::Ref<hh::GameObject> MobileDragPanel;
    hh::Ref<hh::GameObject> MinimapBG;
    hh::Ref<hh::GameObject> MinimapObj;
    hh::Ref<hh::Text> TimeLeft;
    hh::Ref<hh::Text> RewardText;
    // The pause panel's switch for the best run's ghost, and its caption.
    hh::Ref<hh::Text> GhostText;
    hh::Ref<hh::GameObject> Arrow;         // shown in steering-wheel mode
    hh::Ref<hh::GameObject> Steer;         // shown in touch-screen mode
    hh::Ref<hh::GameObject> HeadlightsOn;  // shown while the headlights are off
    hh::Ref<hh::GameObject> HeadlightsOff; // shown while they are on
    hh::Ref<hh::Slider> CameraFarSlider;
    hh::Ref<hh::Text> CameraFarText;
    // The sentences on the fail and time's-up panels saying what ended the level.
    hh::Ref<hh::Text> FailReasonLabel;
    hh::Ref<hh::Text> TimesUpReasonLabel;

    void OnStartEngineClick();
    void LoadingCargo();
    // The end of the cargo loading: the loading panel gives the HUD back.
    void FinishCargoLoading();
    void AttachTruckInstruction();
    // The load has left the trailer (heard as an event). Once it has landed, unless the level is
    // ending for it (a fail surface) or otherwise, CargoLostPanel shows for kCargoLostSeconds,
    // waiting for the driving HUD to be back if a panel is up.
    void OnCargoLost();
    static constexpr double kCargoLostSettleSeconds = 1.0;
    static constexpr double kCargoLostSeconds = 4.0;
    void OnPauseClick();
    void OnResumeClick();
    void OnReplay();
    void OnHomeClick();
    void OnNextLevel();
    // Opens the game's store listing, the settings file's address.
    void RateUs();
    void LevelFail();
    // Fails the level for `reason`, lost at `where` (world position), which the level's end
    // event carries to whoever marks it.
    void LevelFail(FailReason reason, hh::Vec3 where);
    void LevelComplete();
    FailReason LastFailReason() const { return failReason_; }

    // Cameras and controls.
    void ChangeCamera();
    void SetCameraValues();
    void OnHeadlightsButtonClick();
    void SetHeadlights(bool on);
    void SwitchBtweenArrowSteer();
    void OnCameraFarValueChange();
    // Shows or hides the best run's ghost, and says which on the pause panel's switch.
    void OnGhostClick();
    // The end panels' "Replay Run": the run just ended plays back over the panel, which
    // comes back when the replay is closed.
    void OnReplayRunClick();
    void OnReplayViewClick();  // chase and top view in turn
    void OnReplaySpeedClick(); // normal and double speed in turn
    void OnReplayCloseClick();
    hh::Ref<hh::GameObject> ReplayPanel; // the replay's own buttons
    hh::Ref<hh::Text> ReplayViewText;
    hh::Ref<hh::Text> ReplaySpeedText;
    static hh::Phrase GhostCaption(bool shown);

    // Read-only views of the private state, for state dumps and tests.
    int TimeRemaining() const { return time; }
    bool MainCameraOn() const { return IsMainCameraOn; }
    bool TopCameraOn() const { return IsTopCameraOn; }
    bool DriverCameraOn() const { return IsDriverCameraOn; }
    bool BodyCameraOn() const { return IsBodyCameraOn; }
    bool HeadlightsAreOn() const { return IsHeadlightsOn; }
    bool TouchOn() const { return IsTouchOn; }
    int NextLevel() const { return NextLevelIndex; }
    // Game time since the engine was started (the countdown's start); 0 before it.
    double RunSeconds() const;
    bool RunStarted() const { return runStartTime_ >= 0.0; }
    bool RunEnded() const { return runEndTime_ >= 0.0; }
    // After the engine start, a panel stands in for the driving HUD (the cargo choice and its
    // loading, the pause, an ending): the player has no controls, so nothing drives the tractor
    // and its brakes hold the rig where it stands.
    bool HoldsTheRig() const;

    // "{00:00}:{01:00}": both parts zero-padded to at least two digits.
    static std::string FormatCountdown(int minutes, int seconds);

    void Awake() override;
    void Start() override;
    void Describe(hh::StateList& out) const override;

private:
    enum class Ending { Failure, TimesUp, Completion };
    void EndLevel(Ending ending);
    void SaveGameStatus(const std::shared_ptr<LevelItemKVZ>& selected,
                        const CatalogList<LevelItemKVZ>& levels);
    void SetSliderFromStore();

    hh::Routine TimeStart();
    hh::Routine CargoLoading();
    hh::Routine AttachTruck();
    hh::Routine CargoLostHint();
    // The advert step; the advert shows only while `panel` (the pause or the ending's panel) is
    // up, so one that comes late never covers play or the next scene.
    hh::Routine ShowAd(hh::Ref<hh::GameObject> panel);

    int time = 0;
    bool IsTouchOn = true;
    bool IsMainCameraOn = true;
    bool IsTopCameraOn = false;
    bool IsDriverCameraOn = false;
    bool IsBodyCameraOn = false;
    bool IsHeadlightsOn = false;
    int min = 0;
    int sec = 0;
    int NextLevelIndex = 0;
    FailReason failReason_ = FailReason::Unknown;
    std::optional<hh::Vec3> failWhere_;
    int reward_ = 0;             // the completion's coins, credited once the ending has been heard
    double runStartTime_ = -1.0; // game time of the engine start; negative before it
    double runEndTime_ = -1.0;   // game time of the ending; negative while running
    hh::Ref<hh::GameObject> panelBeforeReplay_;
};
