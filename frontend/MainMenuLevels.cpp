// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu's mode and level pages: the mode choice, each mode's level buttons with the
// highest unlocked level preselected, and the cross-promotion pop-up's turn.
#include "frontend/MainMenuKVZ.h"

#include "engine/ui/FocusNavigator.h"

#include "frontend/MainMenuParts.h"

#include "ads/CPPopUpAd.h"
#include "engine/ui/Image.h"
#include "state/GameManager.h"
#include "state/LevelStars.h"

#include <algorithm>

using namespace main_menu;

// ---- Mode and level selection ------------------------------------------------------------

void MainMenuKVZ::OnModeClick(LevelMode mode) {
    if (!TakesInput(ModeSelectionPanelKVZ))
        return;
    GameManager* gm = GameManager::Instance();
    if (gm)
        gm->KeepSelectionOwned();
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
            const bool open = record && !record->IsLocked;
            if (open) {
                if (auto* b = button->GetComponent<hh::Button>())
                    b->Interactable = true;
            }
            SetGlow(button, false);
            ShowResult(mode, i, open ? record.get() : nullptr);
        }
    }
}

// A star earned shines gold; one still to earn is a dim shape of it.
constexpr hh::Vec4 kEarnedStar{1.0f, 0.8f, 0.15f, 1.0f};
constexpr hh::Vec4 kUnearnedStar{0.0f, 0.0f, 0.0f, 0.45f};

// An unlocked level shows its stars and, once completed, its best time; a locked one neither.
void MainMenuKVZ::ShowResult(LevelMode mode, int index, const LevelItemKVZ* level) {
    const LevelPage& page = Page(mode);
    auto text = [index](const std::vector<hh::Ref<hh::Text>>& list) -> hh::Text* {
        return index >= 0 && index < static_cast<int>(list.size()) ? list[index].Get() : nullptr;
    };
    if (index >= 0 && index < static_cast<int>(page.StarSlots.size())) {
        if (hh::GameObject* slot = page.StarSlots[index].Get()) {
            slot->SetActive(level != nullptr);
            const int earned = level ? level->EarnedStars : 0;
            for (int i = 0; i < 3; ++i) {
                hh::Transform* star = slot->GetTransform().Find("Star" + std::to_string(i + 1));
                if (auto* image = star ? star->Owner().GetComponent<hh::Image>() : nullptr)
                    image->Color = i < earned ? kEarnedStar : kUnearnedStar;
            }
        }
    }
    if (hh::Text* best = text(page.BestTimeTexts))
        best->SetText(level && level->BestTimeMs > 0 ? FormatRunTime(level->BestTimeMs) : "");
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
    if (!TakesInput(Page(mode).Panel))
        return;
    GameManager* gm = GameManager::Instance();
    // Only a real level of the mode moves the selection; a misbound button just clicks.
    if (gm && gm->SelectLevel(mode, level)) {
        const auto& buttons = Page(mode).Buttons;
        for (const auto& button : buttons)
            SetGlow(button.Get(), false);
        SetGlow(At(buttons, level - 1), true);
        // The level picked, Enter goes on with it.
        if (hh::FocusNavigator* nav = hh::FocusNavigator::TryCurrent();
            nav && Page(mode).PlayButton)
            nav->SetFocus(Page(mode).PlayButton.Get());
    }
    Click();
}

void MainMenuKVZ::OnLevelSelectionPlayButtonClick() {
    if (!TakesInput(CurrentLevelPanel()))
        return;
    // The level is played with owned machines, however the pages were left.
    if (GameManager* gm = GameManager::Instance())
        gm->KeepSelectionOwned();
    Click();
    StartRoutine("Loading", Loading());
}

// The cross-promotion pop-up opens at a mode selection once its picture is in, then waits three
// selections before it may open again.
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
