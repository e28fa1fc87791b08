// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu's shell: start-up, sliding pages and notifications, back navigation, the small
// buttons, the arrival from a finished level and the way into the driving scene. Scene
// references are weak handles: a missing element is skipped rather than dereferenced, so a
// thinner scene (a test's, or one being laid out) still runs.
#include "frontend/MainMenuKVZ.h"

#include "frontend/MainMenuParts.h"

#include "ads/AdsManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/sound/AudioSource.h"
#include "engine/tween/Tween.h"
#include "state/GameLinks.h"
#include "state/GameManager.h"

#include <string>
#include <vector>

using namespace main_menu;

hh::Ref<MainMenuKVZ> MainMenuKVZ::Instance;

namespace {

constexpr float kMenuMusicVolume = 0.6f;

bool AdFlowOver() {
    AdsManager* ads = AdsManager::Instance();
    return !ads || ads->MoveOnAfterAd();
}

} // namespace

// ---- Shell and navigation ----------------------------------------------------------------

void MainMenuKVZ::Awake() {
    hh::Time::SetTimeScale(1.0);
    Instance = this;
    AdsManager::SetMenu(this);
    if (const GameManager* gm = GameManager::Instance(); gm && gm->IsNextLevelButtonClick)
        StartRoutine("ShowAd", ShowAd());
    if (SoundManager* sound = SoundManager::instance()) {
        sound->ResumeSound();
        sound->StopReverseBeep();
    }
    SetQuality();
    SetSfx();
    SetData();
    // The first launch asks for the advert consent before anything else; later ones do not.
    if (!Settings::ConsentAsked.GetInRange() && GdprPanelKVZ)
        ShowNotificationWithScaleAction(GdprPanelKVZ.Get());
    // Restoring the slider is not a change by the player: nothing is written back.
    if (hh::Slider* slider = CameraFarSliderKVZ.Get()) {
        slider->SetValueWithoutNotify(static_cast<float>(Settings::CameraFar.GetInRange()));
        SetText(CameraFarTextKVZ, hh::FormatNumber(slider->Value()));
    }
}

void MainMenuKVZ::Update() {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->IsCurrencyUpdated) {
        ShowCoins();
        gm->IsCurrencyUpdated = false;
    }
}

void MainMenuKVZ::OnDestroy() {
    if (Instance.Get() == this)
        Instance.Reset();
}

void MainMenuKVZ::Describe(hh::StateList& out) const {
    out.push_back({"SelectedTractorIndex", SelectedTractorIndex});
    out.push_back({"SelectedTrailerIndex", SelectedTrailerIndex});
    for (LevelMode mode : kAllLevelModes) {
        out.push_back({"Max" + std::string(LevelModeTitle(mode)) + "LevelUnlockedIndex",
                       Page(mode).MaxUnlockedIndex});
    }
    out.push_back({"IsPopUpAdShown", IsPopUpAdShown});
}

void MainMenuKVZ::ShowCoins() {
    SetText(TotalCashKVZ, StoredCoins());
}

void MainMenuKVZ::SetData() {
    if (GameManager* gm = GameManager::Instance())
        SelectedTractorIndex = gm->SelectedTractprIndex;
    ShowCoins();
    Invoke("SetViewContents", 0.1, [this] { SetViewContents(); });
}

void MainMenuKVZ::SetViewContents() {
    GameManager* gm = GameManager::Instance();
    if (!gm)
        return;
    // A stored index outside the catalog (a store edited by hand) falls back to the first item,
    // which is always owned, instead of reading past the list.
    SelectedTractorIndex =
        gm->TractorsList.At(gm->SelectedTractprIndex) ? gm->SelectedTractprIndex : 0;
    SelectedTrailerIndex =
        gm->TrailersList.At(gm->SelectedTrailerIndex) ? gm->SelectedTrailerIndex : 0;
    gm->SelectedTractor = gm->TractorsList.At(SelectedTractorIndex);
    gm->SelectedTrailer = gm->TrailersList.At(SelectedTrailerIndex);
    for (const auto& model : TractorsList)
        SetActive(model, false);
    for (const auto& model : TrailersList)
        SetActive(model, false);
    ShowTruckOnStand();
}

void MainMenuKVZ::AdjustPanel(hh::GameObject* InObj, hh::GameObject* OutObj) {
    if (InObj)
        StartSlide(*InObj, kOnScreenX, EaseInwards);
    if (OutObj && OutObj != InObj)
        StartSlide(*OutObj, kOffScreenX, EaseOutwards);
}

void MainMenuKVZ::StartSlide(hh::GameObject& page, float x, hh::Ease ease) {
    // A page already resting where it is sent does not move (and does not count as sliding).
    if (!IsSliding(&page) && page.GetTransform().LocalPosition().x == x)
        return;
    // A page given a new place stops its old slide first: two slides on one page would fight
    // and could leave it anywhere.
    std::erase_if(slides_, [&](Slide& s) {
        if (s.Page.Get() != &page && s.Page && s.Motion.IsActive())
            return false;
        s.Motion.Kill();
        return true;
    });
    slides_.push_back(
        {hh::Ref<hh::GameObject>(&page), hh::Tweens::MoveLocalX(page, x, InTime).SetEase(ease)});
}

std::vector<hh::GameObject*> MainMenuKVZ::SlidingPages() const {
    std::vector<hh::GameObject*> pages;
    for (const auto* page : {&MainMenuPanelKVZ, &TractorSelectionPanelKVZ,
                             &TrailerSelectionPanelKVZ, &ModeSelectionPanelKVZ, &LoadingPanelKVZ}) {
        if (hh::GameObject* p = page->Get())
            pages.push_back(p);
    }
    for (const LevelPage& levels : LevelPages) {
        if (hh::GameObject* p = levels.Panel.Get())
            pages.push_back(p);
    }
    return pages;
}

bool MainMenuKVZ::IsSliding(const hh::GameObject* page) const {
    for (const Slide& s : slides_) {
        if (page && s.Page.Get() == page && s.Motion.IsActive())
            return true;
    }
    return false;
}

bool MainMenuKVZ::AnySliding() const {
    for (const Slide& s : slides_) {
        if (s.Page && s.Motion.IsActive())
            return true;
    }
    return false;
}

bool MainMenuKVZ::TakesInput(const hh::GameObject* page) const {
    return page && page->ActiveInHierarchy() && !IsSliding(page) &&
           page->GetTransform().LocalPosition().x == kOnScreenX;
}

void MainMenuKVZ::ShowNotificationWithScale(hh::GameObject* msg) {
    SetScale(NotificationsPanelKVZ, 1.0f);
    if (msg)
        hh::Tweens::ScaleTo(*msg, hh::Vec3(1.0f), 0.2).SetEase(EaseInwards);
    // Earlier hides stay scheduled: the first one due ends every message shown since.
    Invoke("HideNotifications", kNotificationSeconds, [this] { HideNotifications(); });
}

void MainMenuKVZ::ShowNotificationWithScaleAction(hh::GameObject* msg) {
    if (msg)
        hh::Tweens::ScaleTo(*msg, hh::Vec3(1.0f), 0.2).SetEase(EaseInwards);
}

void MainMenuKVZ::HideNotifications() {
    for (const auto* o : {&NotificationsPanelKVZ, &NoAdAvailableMsgKVZ, &EarnedCashMsgKVZ,
                          &NewTractorUnlockMsgKVZ, &NewTrailerUnlockMsgKVZ, &NoCashMsgKVZ}) {
        if (hh::GameObject* g = o->Get()) {
            // A pop-up still growing would otherwise finish its tween after the hide.
            hh::Tweens::KillAll(*g, false, false);
            g->GetTransform().SetLocalScale(hh::Vec3(0.0f));
        }
    }
}

void MainMenuKVZ::SetCameras(bool rotating) {
    SetActive(AnimatedCameraKVZ, !rotating);
    SetActive(RotatingCameraKVZ, rotating);
}

void MainMenuKVZ::OnPlayClick() {
    if (!TakesInput(MainMenuPanelKVZ))
        return;
    AdjustPanel(TractorSelectionPanelKVZ.Get(), MainMenuPanelKVZ.Get());
    Click();
    SetCameras(true);
}

void MainMenuKVZ::OnBackClick(BackFrom from) {
    // Each back button belongs to its page; the settings pop-up is no sliding page.
    hh::GameObject* page = nullptr;
    switch (from) {
    case BackFrom::TractorSelection:
        page = TractorSelectionPanelKVZ.Get();
        break;
    case BackFrom::TrailerSelection:
        page = TrailerSelectionPanelKVZ.Get();
        break;
    case BackFrom::ModeSelection:
        page = ModeSelectionPanelKVZ.Get();
        break;
    case BackFrom::LevelSelection:
        page = CurrentLevelPanel();
        break;
    case BackFrom::Settings:
        break;
    }
    if (from != BackFrom::Settings && !TakesInput(page))
        return;
    switch (from) {
    case BackFrom::TractorSelection:
        // A locked tractor browsed to is not kept: the owned choice is back on the stand.
        RestoreOwnedSelection();
        ShowTruckOnStand();
        AdjustPanel(MainMenuPanelKVZ.Get(), TractorSelectionPanelKVZ.Get());
        SetCameras(false);
        break;
    case BackFrom::Settings:
        ClosePopUp(SettingsPanelKVZ);
        break;
    case BackFrom::TrailerSelection:
        HideTrailerOnStand();
        RestoreOwnedSelection();
        ShowTruckOnStand();
        AdjustPanel(TractorSelectionPanelKVZ.Get(), TrailerSelectionPanelKVZ.Get());
        break;
    case BackFrom::ModeSelection:
        AdjustPanel(TrailerSelectionPanelKVZ.Get(), ModeSelectionPanelKVZ.Get());
        ShowTrailerOnStand();
        SetCameras(true);
        break;
    case BackFrom::LevelSelection:
        if (hh::GameObject* current = CurrentLevelPanel())
            AdjustPanel(ModeSelectionPanelKVZ.Get(), current);
        break;
    }
    Click();
}

void MainMenuKVZ::OnExitClick() {
    if (!TakesInput(MainMenuPanelKVZ))
        return;
    hh::Log::Write("Exit");
    hh::Platform::Quit();
}

void MainMenuKVZ::OnMoreGamesClick() {
    if (!TakesInput(MainMenuPanelKVZ))
        return;
    Click();
    hh::Platform::OpenURL(GameLinks::Current().DeveloperPageUrl);
}

void MainMenuKVZ::RateUs() {
    if (!TakesInput(MainMenuPanelKVZ))
        return;
    Click();
    hh::Platform::OpenURL(GameLinks::Current().StoreListingUrl);
}

void MainMenuKVZ::OnGdprClick() {
    if (!TakesInput(MainMenuPanelKVZ))
        return;
    ShowNotificationWithScaleAction(GdprPanelKVZ.Get());
    Click();
}

hh::GameObject* MainMenuKVZ::CurrentLevelPanel() const {
    const GameManager* gm = GameManager::Instance();
    const auto mode = gm ? gm->CurrentMode() : std::nullopt;
    return mode ? Page(*mode).Panel.Get() : nullptr;
}

hh::Routine MainMenuKVZ::ShowAd() {
    SetCameras(true);
    AdjustPanel(LoadingPanelKVZ.Get(), MainMenuPanelKVZ.Get());
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowInterstitial();
    co_await hh::WaitUntil(AdFlowOver);
    co_await hh::WaitForRealSeconds(1.0);
    AdjustPanel(TractorSelectionPanelKVZ.Get(), LoadingPanelKVZ.Get());
    AdjustPanel(TractorSelectionPanelKVZ.Get(), MainMenuPanelKVZ.Get());
    if (GameManager* gm = GameManager::Instance())
        gm->IsNextLevelButtonClick = false;
    if (SoundManager* sound = SoundManager::instance()) {
        if (hh::AudioSource* music = sound->backgroundLoop.Get())
            music->Volume = kMenuMusicVolume;
    }
}

hh::Routine MainMenuKVZ::Loading() {
    if (AdsManager* ads = AdsManager::Instance())
        ads->BeginLevelCycle();
    if (hh::GameObject* current = CurrentLevelPanel())
        AdjustPanel(LoadingPanelKVZ.Get(), current);
    co_await hh::WaitForSeconds(0.5);
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowInterstitial();
    co_await hh::WaitUntil(AdFlowOver);
    co_await hh::WaitForSeconds(1.0);
    co_await hh::WaitForSeconds(1.0);
    hh::SceneManager::LoadScene("GamePlayKVZ");
}
