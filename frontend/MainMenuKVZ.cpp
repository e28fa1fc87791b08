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
#include "frontend/FrontEndLinks.h"
#include "gameplay/PlayUIKVZ.h"
#include "state/GameManager.h"
#include "state/GameUtilsKVZ.h"

#include <cmath>
#include <string>

hh::Ref<MainMenuKVZ> MainMenuKVZ::Instance;

namespace {

constexpr const char* kQualityKey = "QualitySetting";
constexpr const char* kSfxKey = "Sfx";
constexpr const char* kCameraFarKey = "CameraFar";
constexpr float kMenuMusicVolume = 0.6f;

void Click() {
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonClickSound();
}

void SetActive(const hh::Ref<hh::GameObject>& object, bool active) {
    if (hh::GameObject* o = object.Get())
        o->SetActive(active);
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
    return std::to_string(hh::Prefs::GetInt(GameUtilsKVZ::TAG_CURRENCY, 0));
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

// Everything that belongs to one mode, by the mode's number (1 Hill .. 5 Parking).
struct ModeView {
    hh::GameObject* Panel = nullptr;
    std::vector<hh::Ref<hh::GameObject>>* Buttons = nullptr;
    const CatalogList<LevelItemKVZ>* Levels = nullptr;
    int* MaxIndex = nullptr;
    std::shared_ptr<LevelItemKVZ>* Selected = nullptr;
    bool* Flag = nullptr;
};

ModeView ViewOf(MainMenuKVZ& menu, GameManager* gm, int mode) {
    ModeView v;
    switch (mode) {
    case 1:
        v = {menu.HillLevelsPanelKVZ.Get(), &menu.HillLevelsKVZ, nullptr,
             &menu.MaxHillLevelUnlockedIndex};
        if (gm)
            v.Levels = &gm->HillLevelsList, v.Selected = &gm->SelectedHillLevel,
            v.Flag = &gm->IsHillMode;
        break;
    case 2:
        v = {menu.OffroadLevelsPanelKVZ.Get(), &menu.OffroadLevelsKVZ, nullptr,
             &menu.MaxOffroadLevelUnlockedIndex};
        if (gm)
            v.Levels = &gm->OffroadLevelsList, v.Selected = &gm->SelectedOffroadLevel,
            v.Flag = &gm->IsOffroadMode;
        break;
    case 3:
        v = {menu.CityLevelsPanelKVZ.Get(), &menu.CityLevelsKVZ, nullptr,
             &menu.MaxCityLevelUnlockedIndex};
        if (gm)
            v.Levels = &gm->CityLevelsList, v.Selected = &gm->SelectedCityLevel,
            v.Flag = &gm->IsCityMode;
        break;
    case 4:
        v = {menu.BumpyLevelsPanelKVZ.Get(), &menu.BumpyLevelsKVZ, nullptr,
             &menu.MaxBumpyLevelUnlockedIndex};
        if (gm)
            v.Levels = &gm->BumpyLevelsList, v.Selected = &gm->SelectedBumpyLevel,
            v.Flag = &gm->IsBumpyMode;
        break;
    case 5:
        v = {menu.ParkingLevelsPanelKVZ.Get(), &menu.ParkingLevelsKVZ, nullptr,
             &menu.MaxParkingLevelUnlockedIndex};
        if (gm)
            v.Levels = &gm->ParkingLevelsList, v.Selected = &gm->SelectedParkingLevel,
            v.Flag = &gm->IsParkingMode;
        break;
    default:
        break;
    }
    return v;
}

// Highest unlocked level of one mode: highlighted, preselected, and its index stored.
void FindMaxUnlocked(MainMenuKVZ& menu, int mode) {
    GameManager* gm = GameManager::Instance();
    ModeView v = ViewOf(menu, gm, mode);
    if (!v.Levels)
        return;
    const int buttons = static_cast<int>(v.Buttons->size());
    const int walk = std::min(buttons, v.Levels->Count());
    int stop = walk;
    for (int i = 0; i < walk; ++i) {
        if ((*v.Levels)[i]->IsLocked) {
            stop = i;
            break;
        }
    }
    int index = stop < walk ? stop - 1 : buttons - 1;
    // Level 1 is always unlocked by the game manager; a store edited by hand still lands on it.
    index = std::max(index, 0);
    *v.MaxIndex = index;
    SetGlow(At(*v.Buttons, index), true);
    *v.Selected = v.Levels->At(index);
}

void LevelButton(MainMenuKVZ& menu, int mode, int level) {
    GameManager* gm = GameManager::Instance();
    ModeView v = ViewOf(menu, gm, mode);
    const int index = level - 1;
    // Only a real level of the mode moves the selection; a misbound button just clicks.
    if (v.Levels && v.Levels->At(index)) {
        *v.Selected = v.Levels->At(index);
        for (const auto& button : *v.Buttons)
            SetGlow(button.Get(), false);
        SetGlow(At(*v.Buttons, index), true);
    }
    Click();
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
    if (PlayUIKVZ::IsNextLevelButtonClick)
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
        slider->SetValueWithoutNotify(
            static_cast<float>(hh::Prefs::GetInt(kCameraFarKey, kCameraFarDefault)));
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
    out.push_back({"MaxHillLevelUnlockedIndex", MaxHillLevelUnlockedIndex});
    out.push_back({"MaxOffroadLevelUnlockedIndex", MaxOffroadLevelUnlockedIndex});
    out.push_back({"MaxCityLevelUnlockedIndex", MaxCityLevelUnlockedIndex});
    out.push_back({"MaxBumpyLevelUnlockedIndex", MaxBumpyLevelUnlockedIndex});
    out.push_back({"MaxParkingLevelUnlockedIndex", MaxParkingLevelUnlockedIndex});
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

void MainMenuKVZ::OnBackClick(int b) {
    switch (b) {
    case 1:
        AdjustPanel(MainMenuPanelKVZ.Get(), TractorSelectionPanelKVZ.Get());
        SetCameras(false);
        break;
    case 2:
        SetScale(SettingsPanelKVZ, 0.0f);
        break;
    case 4:
        HideTrailerOnStand();
        ShowTruckOnStand();
        AdjustPanel(TractorSelectionPanelKVZ.Get(), TrailerSelectionPanelKVZ.Get());
        break;
    case 5:
        AdjustPanel(TrailerSelectionPanelKVZ.Get(), ModeSelectionPanelKVZ.Get());
        ShowTrailerOnStand();
        SetCameras(true);
        break;
    case 6:
        if (hh::GameObject* current = CurrentLevelPanel())
            AdjustPanel(ModeSelectionPanelKVZ.Get(), current);
        break;
    default:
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
    hh::Platform::OpenURL(FrontEndLinks::Current().DeveloperPageUrl);
}

void MainMenuKVZ::RateUs() {
    Click();
    hh::Platform::OpenURL(FrontEndLinks::Current().StoreListingUrl);
}

void MainMenuKVZ::OnGdprClick() {
    ShowNotificationWithScaleAction(GdprPanelKVZ.Get());
    Click();
}

hh::GameObject* MainMenuKVZ::CurrentLevelPanel() const {
    GameManager* gm = GameManager::Instance();
    if (!gm)
        return nullptr;
    if (gm->IsOffroadMode)
        return OffroadLevelsPanelKVZ.Get();
    if (gm->IsHillMode)
        return HillLevelsPanelKVZ.Get();
    if (gm->IsCityMode)
        return CityLevelsPanelKVZ.Get();
    if (gm->IsBumpyMode)
        return BumpyLevelsPanelKVZ.Get();
    if (gm->IsParkingMode)
        return ParkingLevelsPanelKVZ.Get();
    return nullptr;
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
    PlayUIKVZ::IsNextLevelButtonClick = false;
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

void MainMenuKVZ::OnHillOrOffroadModeClick(int Mode) {
    GameManager* gm = GameManager::Instance();
    if (Mode >= 1 && Mode <= 5) {
        AdjustPanel(ViewOf(*this, gm, Mode).Panel, ModeSelectionPanelKVZ.Get());
        for (int m = 1; m <= 5; ++m) {
            if (bool* flag = ViewOf(*this, gm, m).Flag)
                *flag = m == Mode;
        }
    }
    CheckLevelsStatus();
    GetMaxHillLevelUnlockedIndex();
    GetMaxOffroadLevelUnlockedIndex();
    GetMaxCityLevelUnlockedIndex();
    GetMaxBumpyLevelUnlockedIndex();
    GetMaxParkingLevelUnlockedIndex();
    Click();
    PopUpRule();
}

void MainMenuKVZ::CheckLevelsStatus() {
    GameManager* gm = GameManager::Instance();
    for (int mode = 1; mode <= 5; ++mode) {
        ModeView v = ViewOf(*this, gm, mode);
        for (int i = 0; i < static_cast<int>(v.Buttons->size()); ++i) {
            hh::GameObject* button = At(*v.Buttons, i);
            if (!button)
                continue;
            // Locked levels keep the state the scene gave them.
            auto record = v.Levels ? v.Levels->At(i) : nullptr;
            if (record && !record->IsLocked) {
                if (auto* b = button->GetComponent<hh::Button>())
                    b->Interactable = true;
            }
            SetGlow(button, false);
        }
    }
}

void MainMenuKVZ::GetMaxHillLevelUnlockedIndex() {
    FindMaxUnlocked(*this, 1);
}
void MainMenuKVZ::GetMaxOffroadLevelUnlockedIndex() {
    FindMaxUnlocked(*this, 2);
}
void MainMenuKVZ::GetMaxCityLevelUnlockedIndex() {
    FindMaxUnlocked(*this, 3);
}
void MainMenuKVZ::GetMaxBumpyLevelUnlockedIndex() {
    FindMaxUnlocked(*this, 4);
}
void MainMenuKVZ::GetMaxParkingLevelUnlockedIndex() {
    FindMaxUnlocked(*this, 5);
}

void MainMenuKVZ::OnHillLevelButtonClick(int level) {
    LevelButton(*this, 1, level);
}
void MainMenuKVZ::OnOffroadLevelButtonClick(int level) {
    LevelButton(*this, 2, level);
}
void MainMenuKVZ::OnCityLevelButtonClick(int level) {
    LevelButton(*this, 3, level);
}
void MainMenuKVZ::OnBumpyLevelButtonClick(int level) {
    LevelButton(*this, 4, level);
}
void MainMenuKVZ::OnParkingLevelButtonClick(int level) {
    LevelButton(*this, 5, level);
}

void MainMenuKVZ::OnLevelSelectionPlayButtonClick() {
    Click();
    StartRoutine("Loading", Loading());
}

// ---- Settings and the reward video offer -------------------------------------------------

void MainMenuKVZ::SetQuality() {
    const int stored = hh::Prefs::GetInt(kQualityKey, kQualityDefault);
    const hh::Ref<hh::Button>* buttons[] = {&FastKVZ, &GoodKVZ, &BeautifulKVZ};
    if (stored < 0 || stored > 2)
        return;
    SetInteractable(*buttons[stored], false);
    hh::Platform::SetQualityLevel(stored);
}

void MainMenuKVZ::QualitySetting(int quality) {
    if (quality >= 0 && quality <= 2) {
        hh::Platform::SetQualityLevel(quality);
        SetInteractable(FastKVZ, quality != 0);
        SetInteractable(GoodKVZ, quality != 1);
        SetInteractable(BeautifulKVZ, quality != 2);
        hh::Prefs::SetInt(kQualityKey, quality);
    }
    Click();
}

void MainMenuKVZ::SetSfx() {
    // The mixer already has the stored value (ResumeSound); only the slider needs it.
    if (hh::Slider* slider = SfxSliderKVZ.Get())
        slider->SetValueWithoutNotify(static_cast<float>(hh::Prefs::GetInt(kSfxKey, 0)));
}

void MainMenuKVZ::OnSfxValueChange() {
    hh::Slider* slider = SfxSliderKVZ.Get();
    if (!slider)
        return;
    const float value = slider->Value();
    AudioManagerKVZ.SetFloat(SoundManager::SfxParameter, value);
    // Halfway values go to the even neighbour (-10.5 -> -10, -11.5 -> -12).
    hh::Prefs::SetInt(kSfxKey, static_cast<int>(std::nearbyint(value)));
}

void MainMenuKVZ::OnCameraFarValueChange() {
    hh::Slider* slider = CameraFarSliderKVZ.Get();
    if (!slider)
        return;
    hh::Prefs::SetInt(kCameraFarKey, static_cast<int>(std::floor(slider->Value())));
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
