// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu's controller: sliding panels and pop-ups, notifications, back navigation, the
// arrival from a finished level, the way into the driving scene, the showroom (tractor and
// trailer pages), mode and level selection, settings and the reward video offer. Its behaviour
// is split by stage: MainMenuKVZ.cpp (shell and navigation), MainMenuShowroom.cpp,
// MainMenuLevels.cpp and MainMenuSettings.cpp.
#pragma once

#include "ads/AdsManager.h"
#include "ads/CPPopUpAd.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/sound/AudioMixer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "state/LevelMode.h"

#include <array>
#include <string>
#include <vector>

class LevelItemKVZ;

class MainMenuKVZ : public hh::Component, public AdsMenu {
public:
    // One mode's level page.
    struct LevelPage {
        hh::Ref<hh::GameObject> Panel; // "<Mode>LevelsPanelKVZ"
        // Level buttons in level order; each has a child "Glow".
        std::vector<hh::Ref<hh::GameObject>> Buttons;
        // Each level's stars and best time, in level order beside Buttons: filled as the page
        // is prepared, empty for a locked level.
        // Each button's row of three stars ("Stars", children "Star1".."Star3").
        std::vector<hh::Ref<hh::GameObject>> StarSlots;
        std::vector<hh::Ref<hh::Text>> BestTimeTexts;
        hh::Ref<hh::GameObject> PlayButton; // "<Mode>PlayButton": Enter goes on to it
        // Index of the highest unlocked level, found as the page is prepared.
        int MaxUnlockedIndex = 0;
    };
    // Where a back button leads from; the values are the ones the scene's buttons were bound
    // with.
    enum class BackFrom {
        TractorSelection = 1,
        Settings = 2,
        TrailerSelection = 4,
        ModeSelection = 5,
        LevelSelection = 6,
    };

    // The controller of the loaded menu scene; reads empty once that scene is gone.
    static hh::Ref<MainMenuKVZ> Instance;

    // Page motion.
    hh::Ease EaseInwards = hh::Ease::OutCubic;
    hh::Ease EaseOutwards = hh::Ease::InCubic;
    float InTime = 1.0f; // seconds of each slide

    // Pages, in the order the player meets them; the level pages are in LevelPages.
    hh::Ref<hh::GameObject> MainMenuPanelKVZ;
    hh::Ref<hh::GameObject> TractorSelectionPanelKVZ;
    hh::Ref<hh::GameObject> TrailerSelectionPanelKVZ;
    hh::Ref<hh::GameObject> ModeSelectionPanelKVZ;
    hh::Ref<hh::GameObject> LoadingPanelKVZ;
    // Cameras behind the pages: the farmyard sweep and the orbit around the stand.
    hh::Ref<hh::GameObject> AnimatedCameraKVZ;
    hh::Ref<hh::GameObject> RotatingCameraKVZ;

    // Showroom: the stand's models in catalog order (not the game manager's catalog lists), the
    // shown indices, each page's NEXT and UNLOCK buttons, and the tractor's stat bars.
    std::vector<hh::Ref<hh::GameObject>> TractorsList;
    std::vector<hh::Ref<hh::GameObject>> TrailersList;
    int SelectedTractorIndex = 0;
    int SelectedTrailerIndex = 0;
    hh::Ref<hh::GameObject> PlayButtonOnTractorSelectionKVZ;
    hh::Ref<hh::GameObject> BuyButtonOnTractorSelectionKVZ;
    hh::Ref<hh::Text> TractorPriceTextKVZ;
    hh::Ref<hh::GameObject> PlayButtonOnTrailerSelectionKVZ;
    hh::Ref<hh::GameObject> BuyButtonOnTrailerSelectionKVZ;
    hh::Ref<hh::Text> TrailerPriceTextKVZ;
    hh::Ref<hh::Image> PowerFillBarKVZ;
    hh::Ref<hh::Image> BrakesFillBarKVZ;
    hh::Ref<hh::Image> SuspensionFillBarKVZ;
    hh::Ref<hh::Image> TorqueFillBarKVZ;

    // Mode and level pages.
    std::array<LevelPage, kLevelModeCount> LevelPages; // by ModeIndex

    // Top bar.
    hh::Ref<hh::Text> TotalCashKVZ;
    hh::Ref<hh::GameObject> WatchAdButtonKVZ;

    // Settings pop-up.
    hh::Ref<hh::GameObject> SettingsPanelKVZ;
    hh::AudioMixer AudioManagerKVZ;
    hh::Ref<hh::Button> FastKVZ;
    hh::Ref<hh::Button> GoodKVZ;
    hh::Ref<hh::Button> BeautifulKVZ;
    hh::Ref<hh::Slider> SfxSliderKVZ;
    hh::Ref<hh::Slider> CameraFarSliderKVZ;
    hh::Ref<hh::Text> CameraFarTextKVZ;
    // The caption of the switch for the trailer's path while reversing coupled.
    hh::Ref<hh::Text> ReversingAidText;
    hh::Ref<hh::Text> LanguageText; // the language button's caption
    hh::Ref<hh::Text> ColourSafeText;
    // The sound box's sliders, in percent: master, music, effects, engine.
    static constexpr int kVolumeCount = 4;
    hh::Ref<hh::Slider> VolumeSliders[kVolumeCount];

    // Privacy pop-up.
    hh::Ref<hh::GameObject> GdprPanelKVZ;

    // Messages, shown over everything for a moment.
    hh::Ref<hh::GameObject> NotificationsPanelKVZ;
    hh::Ref<hh::GameObject> NoAdAvailableMsgKVZ;
    hh::Ref<hh::GameObject> NoCashMsgKVZ;
    hh::Ref<hh::GameObject> EarnedCashMsgKVZ;
    hh::Ref<hh::GameObject> NewTractorUnlockMsgKVZ;
    hh::Ref<hh::GameObject> NewTrailerUnlockMsgKVZ;

    // The cross-promotion pop-up; skipped while missing.
    hh::Ref<CPPopUpAd> cppopUpAd;
    // It has been opened during this menu visit.
    bool IsPopUpAdShown = false;

    static constexpr float kOnScreenX = 0.0f;
    static constexpr float kOffScreenX = -4000.0f;
    static constexpr double kNotificationSeconds = 2.0;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void Describe(hh::StateList& out) const override;

    // Shell and navigation.
    void SetData();
    void SetViewContents();
    void AdjustPanel(hh::GameObject* InObj, hh::GameObject* OutObj);
    // The sliding pages: main, showroom, mode, loading and every level page.
    std::vector<hh::GameObject*> SlidingPages() const;
    // A page's buttons act only while it stands on its place and is not moving: a tap on a page
    // that is sliding in or out (or on one off screen) is ignored, so quick taps cannot start a
    // second slide or act on a page the player is leaving.
    bool TakesInput(const hh::GameObject* page) const;
    bool IsSliding(const hh::GameObject* page) const;
    bool AnySliding() const;
    void ShowNotificationWithScale(hh::GameObject* msg) override;
    void ShowNotificationWithScaleAction(hh::GameObject* msg);
    void HideNotifications();
    void OnPlayClick();
    void OnBackClick(BackFrom from);
    void OnExitClick();
    void OnMoreGamesClick();
    void RateUs();
    void OnGdprClick();

    // Showroom.
    void ShowTruckOnStand();
    void HideTruckOnStand();
    void ShowTrailerOnStand();
    void HideTrailerOnStand();
    void OnTruckSelectionLeftArrowButtonClicked();
    void OnTruckSelectionRightArrowButtonClicked();
    void OnTrailerSelectionLeftArrowButtonClicked();
    void OnTrailerSelectionRightArrowButtonClicked();
    void UpdateSelectedTruckIndex(int value);
    void UpdateSelectedTrailerIndex(int value);
    void OnBuyTruckButtonClicked();
    void OnBuyTrailerButtonClicked();
    void OnTruckSelectionPlayClick();
    void OnTrailerSelectionPlayClick();

    // Mode and level selection.
    LevelPage& Page(LevelMode mode) { return LevelPages[static_cast<size_t>(ModeIndex(mode))]; }
    const LevelPage& Page(LevelMode mode) const {
        return LevelPages[static_cast<size_t>(ModeIndex(mode))];
    }
    // A mode button: makes `mode` current, slides its level page in and prepares every page.
    void OnModeClick(LevelMode mode);
    void CheckLevelsStatus();
    // Fills level `index` (0-based) of `mode`'s page with the result of `level`, or clears it
    // when `level` is null (a locked or missing level).
    void ShowResult(LevelMode mode, int index, const LevelItemKVZ* level);
    // Highlights the highest unlocked level of `mode`, preselects it and keeps its index.
    void SelectMaxUnlockedLevel(LevelMode mode);
    // A level button of `mode`'s page (level 1-based).
    void OnLevelButtonClick(LevelMode mode, int level);
    void OnLevelSelectionPlayButtonClick();

    // Settings and the reward video offer.
    void SetQuality();
    void QualitySetting(int quality);
    void SetSfx();
    void OnSfxValueChange();
    void OnCameraFarValueChange();
    // Switches the trailer's path while reversing on or off, stores it and shows the new state.
    void OnReversingAidClick();
    void ShowReversingAid();
    // "Trailer path: On" or "Trailer path: Off".
    static hh::Phrase ReversingAidCaption(bool on);
    // Moves the language choice to the next offered language, applies it at once (every open
    // page reads its texts again) and stores it.
    // Switches the trailer path's colour-safe look (patterns beside the colours) on or off.
    void OnColourSafeClick();
    void ShowColourSafe();
    static hh::Phrase ColourSafeCaption(bool on);
    void OnLanguageClick();
    void ShowLanguage();
    // The stored volume `which` (0 master, 1 music, 2 effects, 3 engine) from its slider, applied
    // at once; ShowVolumes puts the stored ones on the sliders.
    void OnVolumeChange(int which);
    void ShowVolumes();
    void OnSettingsClick();
    void OnWatchAdClick();

    // The reward video's two messages.
    hh::GameObject* NoAdAvailableMsg() const override { return NoAdAvailableMsgKVZ.Get(); }
    hh::GameObject* EarnedCashMsg() const override { return EarnedCashMsgKVZ.Get(); }

    // The current mode's level panel, or null when no mode is set.
    hh::GameObject* CurrentLevelPanel() const;

private:
    // The slides started by AdjustPanel, by page.
    struct Slide {
        hh::Ref<hh::GameObject> Page;
        hh::Tween Motion;
    };
    std::vector<Slide> slides_;
    void StartSlide(hh::GameObject& page, float x, hh::Ease ease);
    bool TakesInput(const hh::Ref<hh::GameObject>& page) const { return TakesInput(page.Get()); }
    // Puts the stored, owned tractor and trailer back in memory and on the stand after the
    // player browsed to a locked one and left the page.
    void RestoreOwnedSelection();

    // The showroom's shared steps for the tractor (false) or trailer (true) page.
    void Browse(bool trailers, int value);
    void Buy(bool trailers);

    hh::Routine ShowAd();
    hh::Routine Loading();
    void PopUpRule();
    void ShowCoins();
    void SetCameras(bool rotating);
};
