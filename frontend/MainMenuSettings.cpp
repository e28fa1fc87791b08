// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu's settings pop-up (graphics quality, effects volume, view distance) and the
// reward video offer.
#include "frontend/MainMenuKVZ.h"

#include "frontend/MainMenuParts.h"

#include "ads/AdsManager.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/tween/Tween.h"
#include "state/Language.h"
#include "state/Settings.h"

#include <cmath>

using namespace main_menu;

// ---- Settings and the reward video offer -------------------------------------------------

void MainMenuKVZ::SetQuality() {
    const int stored = Settings::Quality.Get();
    // The order is the stored value, 0 Fast, 1 Good, 2 Beautiful, the same numbers QualitySetting
    // compares with. The lookup waits for the Contains check, so a rejected value never indexes
    // the array.
    const hh::Ref<hh::Button>* buttons[] = {&FastKVZ, &GoodKVZ, &BeautifulKVZ};
    // A value outside the levels (a store edited by hand) leaves the platform's level alone.
    if (!Settings::Quality.Contains(stored))
        return;
    // Only the stored level's button is switched off; the other two keep the state they have.
    SetInteractable(*buttons[stored], false);
    hh::Platform::SetQualityLevel(stored);
}

// The active level's button goes dead and the other two come alive: quality 1 leaves only GoodKVZ
// off. A value outside the levels changes nothing but still clicks.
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
    // The mixer gets the exact slider value and the store a whole number, so -10.5 is heard now
    // while SetSfx later shows -10.
    AudioManagerKVZ.SetFloat(SoundManager::SfxParameter, value);
    // Halfway values go to the even neighbour (-10.5 -> -10, -11.5 -> -12).
    Settings::Sfx.Set(static_cast<int>(std::nearbyint(value)));
}

void MainMenuKVZ::OnCameraFarValueChange() {
    hh::Slider* slider = CameraFarSliderKVZ.Get();
    if (!slider)
        return;
    // The store takes the value rounded down, 149.9 as 149; the label is made from the unrounded
    // value.
    Settings::CameraFar.Set(static_cast<int>(std::floor(slider->Value())));
    SetText(CameraFarTextKVZ, hh::FormatNumber(slider->Value()));
}

hh::Phrase MainMenuKVZ::ReversingAidCaption(bool on) {
    return on ? hh::Tr("settings", "Trailer path: On") : hh::Tr("settings", "Trailer path: Off");
}

void MainMenuKVZ::ShowReversingAid() {
    if (hh::Text* caption = ReversingAidText.Get())
        caption->SetText(ReversingAidCaption(Settings::ReversingAid.GetInRange() != 0));
}

void MainMenuKVZ::OnReversingAidClick() {
    // Any in-range value other than 0 counts as on, so it flips to 0.
    Settings::ReversingAid.Set(Settings::ReversingAid.GetInRange() != 0 ? 0 : 1);
    hh::Prefs::Save();
    // The caption is read back from the setting, so this has to follow the Set.
    ShowReversingAid();
    Click();
}

hh::Phrase MainMenuKVZ::ColourSafeCaption(bool on) {
    return on ? hh::Tr("settings", "Colour-safe path: On")
              : hh::Tr("settings", "Colour-safe path: Off");
}

void MainMenuKVZ::ShowColourSafe() {
    if (hh::Text* caption = ColourSafeText.Get())
        caption->SetText(ColourSafeCaption(Settings::ColourSafePath.GetInRange() != 0));
}

void MainMenuKVZ::OnColourSafeClick() {
    Settings::ColourSafePath.Set(Settings::ColourSafePath.GetInRange() != 0 ? 0 : 1);
    hh::Prefs::Save();
    ShowColourSafe();
    Click();
}

void MainMenuKVZ::ShowLanguage() {
    hh::Text* caption = LanguageText.Get();
    if (!caption)
        return;
    // An option with an empty Code stands for the system's language and is captioned with the
    // translated word, not its Name.
    const LanguageOption& option = LanguageOptions()[StoredLanguageIndex()];
    // TRANSLATORS: {0} is a language's name in that language ("Deutsch"), or "System".
    caption->SetText(
        hh::Tr("settings", "Language: {0}")
            .Arg(*option.Code ? hh::Phrase(option.Name) : hh::Tr("settings", "System")));
}

void MainMenuKVZ::OnLanguageClick() {
    const auto& options = LanguageOptions();
    // The modulo leads from the last option back to the first: with three options, index 2 gives
    // (2 + 1) % 3 = 0.
    ChooseLanguage(options[(StoredLanguageIndex() + 1) % options.size()].Code);
    hh::Prefs::Save();
    ShowLanguage();
    Click();
}

namespace {
// The position ties a setting to VolumeSliders[i] and to the number given to OnVolumeChange: 0
// master, 1 music, 2 effects, 3 engine. Reordering one side alone would cross the sliders.
const IntSetting* const kVolumes[MainMenuKVZ::kVolumeCount] = {
    &Settings::MasterVolume, &Settings::MusicVolume, &Settings::EffectsVolume,
    &Settings::EngineVolume};
} // namespace

void MainMenuKVZ::ShowVolumes() {
    for (int i = 0; i < kVolumeCount; ++i) {
        // Set without notifying, so that filling in the sliders does not count as a change by the
        // player.
        if (hh::Slider* slider = VolumeSliders[i].Get())
            slider->SetValueWithoutNotify(static_cast<float>(kVolumes[i]->GetInRange()));
    }
}

void MainMenuKVZ::OnVolumeChange(int which) {
    if (which < 0 || which >= kVolumeCount)
        return;
    hh::Slider* slider = VolumeSliders[which].Get();
    if (!slider)
        return;
    // Halves round away from zero here, 72.5 to 73, and the result is clamped before it is stored.
    kVolumes[which]->Set(kVolumes[which]->Clamp(static_cast<int>(std::lround(slider->Value()))));
    // ApplyVolumes takes no value, so the setting is written first; it is kept even when there is
    // no sound manager.
    if (SoundManager* sound = SoundManager::instance())
        sound->ApplyVolumes();
}

void MainMenuKVZ::OnSettingsClick() {
    // Captions and volume sliders are refreshed from the settings before the pop-up is shown. The
    // quality buttons and the SetSfx slider are not part of this refresh.
    ShowReversingAid();
    ShowLanguage();
    ShowVolumes();
    ShowColourSafe();
    ShowNotificationWithScaleAction(SettingsPanelKVZ.Get());
    Click();
}

void MainMenuKVZ::OnWatchAdClick() {
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewardedVideoAdOnMain();
    Click();
}
