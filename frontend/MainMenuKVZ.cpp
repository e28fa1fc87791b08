// The main menu's behaviour. Scene references are weak handles: a missing element is skipped
// rather than dereferenced, so a thinner scene (a test's, or one being laid out) still runs.
#include "frontend/MainMenuKVZ.h"

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/sound/AudioSource.h"
#include "engine/tween/Tween.h"
#include "state/GameLinks.h"
#include "state/GameManager.h"
#include "state/GameUtilsKVZ.h"
#include "state/Settings.h"

#include <cmath>
#include <string>

hh::Ref<MainMenuKVZ> MainMenuKVZ::Instance;

namespace {

constexpr float kMenuMusicVolume = 0.6f;

void Click() {
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonClickSound();
}

void SetScale(const hh::Ref<hh::GameObject>& object, float scale) {
    if (hh::GameObject* o = object.Get())
        o->GetTransform().SetLocalScale(hh::Vec3(scale));
}

void SetText(const hh::Ref<hh::Text>& label, std::string text) {
    if (hh::Text* t = label.Get())
        t->SetText(std::move(text));
}

void SetFill(const hh::Ref<hh::Image>& image, float fraction) {
    if (hh::Image* i = image.Get())
        i->SetFillAmount(fraction);
}

void SetInteractable(const hh::Ref<hh::Button>& button, bool interactable) {
    if (hh::Button* b = button.Get())
        b->Interactable = interactable;
}

hh::GameObject* At(const std::vector<hh::Ref<hh::GameObject>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].Get() : nullptr;
}

hh::GameObject* Glow(hh::GameObject* button) {
    if (!button)
        return nullptr;
    for (hh::Transform* child : button->GetTransform().Children()) {
        if (child->Owner().Name == "Glow")
            return &child->Owner();
    }
    return nullptr;
}

void SetGlow(hh::GameObject* button, bool on) {
    if (hh::GameObject* glow = Glow(button))
        glow->SetActive(on);
}

std::string StoredCoins() {
    return std::to_string(Settings::Currency.Get());
}

// Steps an index by `value` with wrap-around over `count` items.
int Wrap(int index, int value, int count) {
    index += value;
    if (index >= count)
        return 0;
    if (index < 0)
        return count - 1;
    return index;
}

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
        hh::Tweens::MoveLocalX(*InObj, kOnScreenX, InTime).SetEase(EaseInwards);
    if (OutObj)
        hh::Tweens::MoveLocalX(*OutObj, kOffScreenX, InTime).SetEase(EaseOutwards);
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
    AdjustPanel(TractorSelectionPanelKVZ.Get(), MainMenuPanelKVZ.Get());
    Click();
    SetCameras(true);
}

void MainMenuKVZ::OnBackClick(BackFrom from) {
    switch (from) {
    case BackFrom::TractorSelection:
        AdjustPanel(MainMenuPanelKVZ.Get(), TractorSelectionPanelKVZ.Get());
        SetCameras(false);
        break;
    case BackFrom::Settings:
        SetScale(SettingsPanelKVZ, 0.0f);
        break;
    case BackFrom::TrailerSelection:
        HideTrailerOnStand();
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
    hh::Log::Write("Exit");
    hh::Platform::Quit();
}

void MainMenuKVZ::OnMoreGamesClick() {
    Click();
    hh::Platform::OpenURL(GameLinks::Current().DeveloperPageUrl);
}

void MainMenuKVZ::RateUs() {
    Click();
    hh::Platform::OpenURL(GameLinks::Current().StoreListingUrl);
}

void MainMenuKVZ::OnGdprClick() {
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

void MainMenuKVZ::PopUpRule() {
    GameManager* gm = GameManager::Instance();
    if (!gm)
        return;
    CPPopUpAd* popUp = cppopUpAd.Get();
    if (popUp && popUp->IsAdLoaded && !IsPopUpAdShown && gm->PopUpAdCount == 0) {
        IsPopUpAdShown = true;
        gm->PopUpAdCount = 3;
        popUp->OpenPopUpAd();
    }
    if (gm->PopUpAdCount > 0)
        --gm->PopUpAdCount;
}

// ---- Showroom ----------------------------------------------------------------------------

void MainMenuKVZ::ShowTruckOnStand() {
    if (hh::GameObject* model = At(TractorsList, SelectedTractorIndex))
        model->SetActive(true);
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->SelectedTractor)
        return;
    const TractorItemKVZ& record = *gm->SelectedTractor;
    SetFill(PowerFillBarKVZ, record.Power);
    SetFill(SuspensionFillBarKVZ, record.Suspension);
    SetFill(BrakesFillBarKVZ, record.Brakes);
    SetFill(TorqueFillBarKVZ, record.Torque);
    if (!record.IsLocked) {
        SetActive(PlayButtonOnTractorSelectionKVZ, true);
        SetActive(BuyButtonOnTractorSelectionKVZ, false);
        gm->UpdateSelectedTruckIndex(SelectedTractorIndex);
    } else {
        SetActive(PlayButtonOnTractorSelectionKVZ, false);
        SetActive(BuyButtonOnTractorSelectionKVZ, true);
        SetText(TractorPriceTextKVZ, std::to_string(record.Price));
    }
}

void MainMenuKVZ::HideTruckOnStand() {
    if (hh::GameObject* model = At(TractorsList, SelectedTractorIndex))
        model->SetActive(false);
}

void MainMenuKVZ::ShowTrailerOnStand() {
    if (hh::GameObject* model = At(TrailersList, SelectedTrailerIndex))
        model->SetActive(true);
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->SelectedTrailer)
        return;
    const TractorItemKVZ& record = *gm->SelectedTrailer;
    if (!record.IsLocked) {
        SetActive(PlayButtonOnTrailerSelectionKVZ, true);
        SetActive(BuyButtonOnTrailerSelectionKVZ, false);
        gm->UpdateSelectedTrailerIndex(SelectedTrailerIndex);
    } else {
        SetActive(PlayButtonOnTrailerSelectionKVZ, false);
        SetActive(BuyButtonOnTrailerSelectionKVZ, true);
        SetText(TrailerPriceTextKVZ, std::to_string(record.Price));
    }
}

void MainMenuKVZ::HideTrailerOnStand() {
    if (hh::GameObject* model = At(TrailersList, SelectedTrailerIndex))
        model->SetActive(false);
}

void MainMenuKVZ::UpdateSelectedTruckIndex(int value) {
    GameManager* gm = GameManager::Instance();
    const int count = gm ? gm->TractorsList.Count() : static_cast<int>(TractorsList.size());
    if (count > 0)
        SelectedTractorIndex = Wrap(SelectedTractorIndex, value, count);
}

void MainMenuKVZ::UpdateSelectedTrailerIndex(int value) {
    GameManager* gm = GameManager::Instance();
    const int count = gm ? gm->TrailersList.Count() : static_cast<int>(TrailersList.size());
    if (count > 0)
        SelectedTrailerIndex = Wrap(SelectedTrailerIndex, value, count);
}

void MainMenuKVZ::OnTruckSelectionLeftArrowButtonClicked() {
    HideTruckOnStand();
    UpdateSelectedTruckIndex(-1);
    if (GameManager* gm = GameManager::Instance())
        gm->SelectedTractor = gm->TractorsList.At(SelectedTractorIndex);
    ShowTruckOnStand();
    Click();
}

void MainMenuKVZ::OnTruckSelectionRightArrowButtonClicked() {
    HideTruckOnStand();
    UpdateSelectedTruckIndex(1);
    if (GameManager* gm = GameManager::Instance())
        gm->SelectedTractor = gm->TractorsList.At(SelectedTractorIndex);
    ShowTruckOnStand();
    Click();
}

void MainMenuKVZ::OnTrailerSelectionLeftArrowButtonClicked() {
    HideTrailerOnStand();
    UpdateSelectedTrailerIndex(-1);
    if (GameManager* gm = GameManager::Instance())
        gm->SelectedTrailer = gm->TrailersList.At(SelectedTrailerIndex);
    ShowTrailerOnStand();
    Click();
}

void MainMenuKVZ::OnTrailerSelectionRightArrowButtonClicked() {
    HideTrailerOnStand();
    UpdateSelectedTrailerIndex(1);
    if (GameManager* gm = GameManager::Instance())
        gm->SelectedTrailer = gm->TrailersList.At(SelectedTrailerIndex);
    ShowTrailerOnStand();
    Click();
}

void MainMenuKVZ::OnBuyTruckButtonClicked() {
    Click();
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->SelectedTractor || !gm->SelectedTractor->IsLocked)
        return;
    TractorItemKVZ& record = *gm->SelectedTractor;
    if (gm->Currency < record.Price) {
        ShowNotificationWithScale(NoCashMsgKVZ.Get());
        return;
    }
    if (!gm->Purchase(record, false, SelectedTractorIndex))
        return;
    ShowCoins();
    SetActive(PlayButtonOnTractorSelectionKVZ, true);
    SetActive(BuyButtonOnTractorSelectionKVZ, false);
    ShowNotificationWithScale(NewTractorUnlockMsgKVZ.Get());
}

void MainMenuKVZ::OnBuyTrailerButtonClicked() {
    Click();
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->SelectedTrailer || !gm->SelectedTrailer->IsLocked)
        return;
    TractorItemKVZ& record = *gm->SelectedTrailer;
    if (gm->Currency < record.Price) {
        ShowNotificationWithScale(NoCashMsgKVZ.Get());
        return;
    }
    if (!gm->Purchase(record, true, SelectedTrailerIndex))
        return;
    ShowCoins();
    SetActive(PlayButtonOnTrailerSelectionKVZ, true);
    SetActive(BuyButtonOnTrailerSelectionKVZ, false);
    ShowNotificationWithScale(NewTrailerUnlockMsgKVZ.Get());
}

void MainMenuKVZ::OnTruckSelectionPlayClick() {
    AdjustPanel(TrailerSelectionPanelKVZ.Get(), TractorSelectionPanelKVZ.Get());
    HideTruckOnStand();
    ShowTrailerOnStand();
    Click();
}

void MainMenuKVZ::OnTrailerSelectionPlayClick() {
    AdjustPanel(ModeSelectionPanelKVZ.Get(), TrailerSelectionPanelKVZ.Get());
    Click();
    SetCameras(false);
}

// ---- Mode and level selection ------------------------------------------------------------

void MainMenuKVZ::OnModeClick(LevelMode mode) {
    GameManager* gm = GameManager::Instance();
    AdjustPanel(Page(mode).Panel.Get(), ModeSelectionPanelKVZ.Get());
    if (gm)
        gm->SetMode(mode);
    CheckLevelsStatus();
    for (LevelMode m : kAllLevelModes)
        SelectMaxUnlockedLevel(m);
    Click();
    PopUpRule();
}

void MainMenuKVZ::CheckLevelsStatus() {
    const GameManager* gm = GameManager::Instance();
    for (LevelMode mode : kAllLevelModes) {
        const auto& buttons = Page(mode).Buttons;
        for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
            hh::GameObject* button = At(buttons, i);
            if (!button)
                continue;
            // Locked levels keep the state the scene gave them.
            auto record = gm ? gm->Progress(mode).Levels.At(i) : nullptr;
            if (record && !record->IsLocked) {
                if (auto* b = button->GetComponent<hh::Button>())
                    b->Interactable = true;
            }
            SetGlow(button, false);
        }
    }
}

void MainMenuKVZ::SelectMaxUnlockedLevel(LevelMode mode) {
    GameManager* gm = GameManager::Instance();
    if (!gm)
        return;
    LevelPage& page = Page(mode);
    const CatalogList<LevelItemKVZ>& levels = gm->Progress(mode).Levels;
    const int buttons = static_cast<int>(page.Buttons.size());
    const int walk = std::min(buttons, levels.Count());
    int stop = walk;
    for (int i = 0; i < walk; ++i) {
        if (levels[i]->IsLocked) {
            stop = i;
            break;
        }
    }
    int index = stop < walk ? stop - 1 : buttons - 1;
    // Level 1 is always unlocked by the game manager; a store edited by hand still lands on it.
    index = std::max(index, 0);
    page.MaxUnlockedIndex = index;
    SetGlow(At(page.Buttons, index), true);
    if (!gm->SelectLevel(mode, index + 1))
        gm->Progress(mode).SelectedLevel.reset();
}

void MainMenuKVZ::OnLevelButtonClick(LevelMode mode, int level) {
    GameManager* gm = GameManager::Instance();
    // Only a real level of the mode moves the selection; a misbound button just clicks.
    if (gm && gm->SelectLevel(mode, level)) {
        const auto& buttons = Page(mode).Buttons;
        for (const auto& button : buttons)
            SetGlow(button.Get(), false);
        SetGlow(At(buttons, level - 1), true);
    }
    Click();
}

void MainMenuKVZ::OnLevelSelectionPlayButtonClick() {
    Click();
    StartRoutine("Loading", Loading());
}

// ---- Settings and the reward video offer -------------------------------------------------

void MainMenuKVZ::SetQuality() {
    const int stored = Settings::Quality.Get();
    const hh::Ref<hh::Button>* buttons[] = {&FastKVZ, &GoodKVZ, &BeautifulKVZ};
    // A value outside the levels (a store edited by hand) leaves the platform's level alone.
    if (!Settings::Quality.Contains(stored))
        return;
    SetInteractable(*buttons[stored], false);
    hh::Platform::SetQualityLevel(stored);
}

void MainMenuKVZ::QualitySetting(int quality) {
    if (Settings::Quality.Contains(quality)) {
        hh::Platform::SetQualityLevel(quality);
        SetInteractable(FastKVZ, quality != 0);
        SetInteractable(GoodKVZ, quality != 1);
        SetInteractable(BeautifulKVZ, quality != 2);
        Settings::Quality.Set(quality);
    }
    Click();
}

void MainMenuKVZ::SetSfx() {
    // The mixer already has the stored value (ResumeSound); only the slider needs it.
    if (hh::Slider* slider = SfxSliderKVZ.Get())
        slider->SetValueWithoutNotify(static_cast<float>(Settings::Sfx.Get()));
}

void MainMenuKVZ::OnSfxValueChange() {
    hh::Slider* slider = SfxSliderKVZ.Get();
    if (!slider)
        return;
    const float value = slider->Value();
    AudioManagerKVZ.SetFloat(SoundManager::SfxParameter, value);
    // Halfway values go to the even neighbour (-10.5 -> -10, -11.5 -> -12).
    Settings::Sfx.Set(static_cast<int>(std::nearbyint(value)));
}

void MainMenuKVZ::OnCameraFarValueChange() {
    hh::Slider* slider = CameraFarSliderKVZ.Get();
    if (!slider)
        return;
    Settings::CameraFar.Set(static_cast<int>(std::floor(slider->Value())));
    SetText(CameraFarTextKVZ, hh::FormatNumber(slider->Value()));
}

void MainMenuKVZ::OnSettingsClick() {
    ShowNotificationWithScaleAction(SettingsPanelKVZ.Get());
    Click();
}

void MainMenuKVZ::OnWatchAdClick() {
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewardedVideoAdOnMain();
    Click();
}
