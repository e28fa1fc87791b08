// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu's showroom: the tractor and trailer pages, the model on the stand with its
// stats, browsing and buying.
#include "frontend/MainMenuKVZ.h"

#include "frontend/MainMenuParts.h"

#include "engine/prefs/Prefs.h"
#include "state/GameManager.h"

#include <string>

using namespace main_menu;

namespace {

// Steps an index by `value` with wrap-around over `count` items.
int Wrap(int index, int value, int count) {
    // Meant for single steps: with six items, 5 + 1 gives 0 and 0 - 1 gives 5. A longer step past
    // an end also lands on the first or last item, so 4 + 3 gives 0, not 1. The count must be
    // positive, since stepping back from 0 with no items would return -1; StepIndex checks that.
    index += value;
    if (index >= count)
        return 0;
    if (index < 0)
        return count - 1;
    return index;
}

} // namespace

// ---- Showroom ----------------------------------------------------------------------------

namespace {

// The tractor and trailer pages work alike on their own fields: one description of each side.
struct StandSide {
    // These are pointers to members and hold no object: the helpers apply them to the menu or game
    // manager at hand, as in menu.*side.Index.
    hh::Ref<hh::GameObject> MainMenuKVZ::*Page;
    std::vector<hh::Ref<hh::GameObject>> MainMenuKVZ::*Models;
    // One index serves both Models and Catalog, so the two lists must keep the same order.
    int MainMenuKVZ::*Index;
    CatalogList<TractorItemKVZ> GameManager::*Catalog;
    std::shared_ptr<TractorItemKVZ> GameManager::*Selected;
    void (GameManager::*StoreIndex)(int);
    hh::Ref<hh::GameObject> MainMenuKVZ::*Play;
    hh::Ref<hh::GameObject> MainMenuKVZ::*Buy;
    hh::Ref<hh::Text> MainMenuKVZ::*Price;
    hh::Ref<hh::GameObject> MainMenuKVZ::*UnlockedMsg;
};

// The initialisers go by position. Neighbours such as Play and Buy have the same type, so swapping
// them would still compile and exchange the buttons.
constexpr StandSide kTractors{&MainMenuKVZ::TractorSelectionPanelKVZ,
                              &MainMenuKVZ::TractorsList,
                              &MainMenuKVZ::SelectedTractorIndex,
                              &GameManager::TractorsList,
                              &GameManager::SelectedTractor,
                              &GameManager::UpdateSelectedTruckIndex,
                              &MainMenuKVZ::PlayButtonOnTractorSelectionKVZ,
                              &MainMenuKVZ::BuyButtonOnTractorSelectionKVZ,
                              &MainMenuKVZ::TractorPriceTextKVZ,
                              &MainMenuKVZ::NewTractorUnlockMsgKVZ};
constexpr StandSide kTrailers{&MainMenuKVZ::TrailerSelectionPanelKVZ,
                              &MainMenuKVZ::TrailersList,
                              &MainMenuKVZ::SelectedTrailerIndex,
                              &GameManager::TrailersList,
                              &GameManager::SelectedTrailer,
                              &GameManager::UpdateSelectedTrailerIndex,
                              &MainMenuKVZ::PlayButtonOnTrailerSelectionKVZ,
                              &MainMenuKVZ::BuyButtonOnTrailerSelectionKVZ,
                              &MainMenuKVZ::TrailerPriceTextKVZ,
                              &MainMenuKVZ::NewTrailerUnlockMsgKVZ};

void SetModelShown(MainMenuKVZ& menu, const StandSide& side, bool shown) {
    // At returns null for an index outside the list, in which case nothing is shown or hidden.
    if (hh::GameObject* model = At(menu.*side.Models, menu.*side.Index))
        model->SetActive(shown);
}

// An owned item offers NEXT and becomes the stored choice; a locked one offers UNLOCK at its
// price.
void ShowOnStand(MainMenuKVZ& menu, const StandSide& side, GameManager& gm,
                 const TractorItemKVZ& record) {
    SetActive(menu.*side.Play, !record.IsLocked);
    SetActive(menu.*side.Buy, record.IsLocked);
    // A locked item's index is not handed to the game manager, so browsing past it does not store
    // it as the choice.
    if (!record.IsLocked)
        (gm.*side.StoreIndex)(menu.*side.Index);
    else
        SetText(menu.*side.Price, std::to_string(record.Price));
}

void StepIndex(MainMenuKVZ& menu, const StandSide& side, int value) {
    GameManager* gm = GameManager::Instance();
    // The catalog decides the length; without a game manager the scene's models do, so the arrows
    // still work.
    const int count =
        gm ? (gm->*side.Catalog).Count() : static_cast<int>((menu.*side.Models).size());
    // With nothing to browse the index stays as it is.
    if (count > 0)
        menu.*side.Index = Wrap(menu.*side.Index, value, count);
}

} // namespace

void MainMenuKVZ::ShowTruckOnStand() {
    // The model appears before the record is looked up, so the stand is filled even when there are
    // no stats to show.
    SetModelShown(*this, kTractors, true);
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->SelectedTractor)
        return;
    const TractorItemKVZ& record = *gm->SelectedTractor;
    SetFill(PowerFillBarKVZ, record.Power);
    SetFill(SuspensionFillBarKVZ, record.Suspension);
    SetFill(BrakesFillBarKVZ, record.Brakes);
    SetFill(TorqueFillBarKVZ, record.Torque);
    ShowOnStand(*this, kTractors, *gm, record);
}

void MainMenuKVZ::HideTruckOnStand() {
    SetModelShown(*this, kTractors, false);
}

void MainMenuKVZ::ShowTrailerOnStand() {
    SetModelShown(*this, kTrailers, true);
    GameManager* gm = GameManager::Instance();
    // Trailers have no stat bars here; only the buttons, the price and the stored choice follow
    // the record.
    if (gm && gm->SelectedTrailer)
        ShowOnStand(*this, kTrailers, *gm, *gm->SelectedTrailer);
}

void MainMenuKVZ::HideTrailerOnStand() {
    SetModelShown(*this, kTrailers, false);
}

void MainMenuKVZ::UpdateSelectedTruckIndex(int value) {
    // Moves the menu's index only. The model and the game manager's selection stay behind; Browse
    // updates all three.
    StepIndex(*this, kTractors, value);
}

void MainMenuKVZ::UpdateSelectedTrailerIndex(int value) {
    StepIndex(*this, kTrailers, value);
}

void MainMenuKVZ::Browse(bool trailers, int value) {
    const StandSide& side = trailers ? kTrailers : kTractors;
    if (!TakesInput(this->*side.Page))
        return;
    // Hiding goes by the current index, so it must come before the step, or the old model would
    // stay on the stand.
    trailers ? HideTrailerOnStand() : HideTruckOnStand();
    StepIndex(*this, side, value);
    // The selection has to change before the Show call below, which takes stats, price and lock
    // from it. Stepping right from tractor 5 of indices 0 to 5 hides 5, sets the index to 0,
    // selects record 0 and shows model 0.
    if (GameManager* gm = GameManager::Instance())
        gm->*side.Selected = (gm->*side.Catalog).At(this->*side.Index);
    trailers ? ShowTrailerOnStand() : ShowTruckOnStand();
    Click();
}

void MainMenuKVZ::OnTruckSelectionLeftArrowButtonClicked() {
    Browse(false, -1);
}
void MainMenuKVZ::OnTruckSelectionRightArrowButtonClicked() {
    Browse(false, 1);
}
void MainMenuKVZ::OnTrailerSelectionLeftArrowButtonClicked() {
    Browse(true, -1);
}
void MainMenuKVZ::OnTrailerSelectionRightArrowButtonClicked() {
    Browse(true, 1);
}

// Spenders check the balance first: the game manager refuses nothing.
void MainMenuKVZ::Buy(bool trailers) {
    const StandSide& side = trailers ? kTrailers : kTractors;
    if (!TakesInput(this->*side.Page))
        return;
    // Clicks before the checks, so a press on an open page is heard even if nothing is bought.
    Click();
    GameManager* gm = GameManager::Instance();
    // An item already owned stops here and is not paid for twice.
    if (!gm || !(gm->*side.Selected) || !(gm->*side.Selected)->IsLocked)
        return;
    TractorItemKVZ& record = *(gm->*side.Selected);
    // A balance equal to the price is enough: 500 coins buy an item at 500.
    if (gm->Currency < record.Price) {
        ShowNotificationWithScale(NoCashMsgKVZ.Get());
        return;
    }
    // Unlock, coins and selection in one save, so a crash cannot keep one without the others.
    if (!gm->Purchase(record, trailers, this->*side.Index))
        return;
    ShowCoins();
    // The item stays on the stand, so swapping its two buttons is enough and the model need not be
    // shown again.
    SetActive(this->*side.Play, true);
    SetActive(this->*side.Buy, false);
    ShowNotificationWithScale((this->*side.UnlockedMsg).Get());
}

void MainMenuKVZ::OnBuyTruckButtonClicked() {
    Buy(false);
}
void MainMenuKVZ::OnBuyTrailerButtonClicked() {
    Buy(true);
}

void MainMenuKVZ::OnTruckSelectionPlayClick() {
    // NEXT shows only for an owned tractor; the check stands for any other way in.
    GameManager* gm = GameManager::Instance();
    // Only a selection known to be locked blocks the way; with no game manager or no selection the
    // page still moves on.
    if (!TakesInput(TractorSelectionPanelKVZ) ||
        (gm && gm->SelectedTractor && gm->SelectedTractor->IsLocked))
        return;
    AdjustPanel(TrailerSelectionPanelKVZ.Get(), TractorSelectionPanelKVZ.Get());
    HideTruckOnStand();
    // Besides the model, this sets the trailer page's own buttons and price for the current
    // trailer.
    ShowTrailerOnStand();
    Click();
}

void MainMenuKVZ::OnTrailerSelectionPlayClick() {
    GameManager* gm = GameManager::Instance();
    // The same lock check as on the tractor page, here for the trailer.
    if (!TakesInput(TrailerSelectionPanelKVZ) ||
        (gm && gm->SelectedTrailer && gm->SelectedTrailer->IsLocked))
        return;
    AdjustPanel(ModeSelectionPanelKVZ.Get(), TrailerSelectionPanelKVZ.Get());
    Click();
    SetCameras(false);
}

void MainMenuKVZ::RestoreOwnedSelection() {
    GameManager* gm = GameManager::Instance();
    if (!gm)
        return;
    // Must run while SelectedTractorIndex still names the model on the stand; after the copy below
    // that model could no longer be found to hide it.
    HideTruckOnStand();
    gm->KeepSelectionOwned();
    // Browsing may have left the menu's indices on locked items, so both are taken over from the
    // game manager once KeepSelectionOwned has run. No model is shown here; that takes a later
    // Show call.
    SelectedTractorIndex = gm->SelectedTractprIndex;
    SelectedTrailerIndex = gm->SelectedTrailerIndex;
}
