// SPDX-License-Identifier: GPL-3.0-or-later
// The persistent game state every scene reads and writes: the catalog with its stored unlocks,
// the coin balance, the selections, the current mode and the flags the scenes coordinate by.
// The first manager survives every scene load; a later copy removes itself at creation.
#pragma once

#include "engine/core/PersistentSingleton.h"
#include "engine/core/Ref.h"
#include "state/CatalogList.h"
#include "state/LevelItemKVZ.h"
#include "state/LevelMode.h"
#include "state/TractorItemKVZ.h"

#include <array>
#include <memory>
#include <optional>

// One mode's progress: its levels and the one chosen to play.
struct ModeProgress {
    CatalogList<LevelItemKVZ> Levels;
    // A record inside Levels, shared with it (or a player's own level, outside it); empty until
    // the menu or a level start picks one.
    std::shared_ptr<LevelItemKVZ> SelectedLevel;
};

class GameManager : public hh::PersistentSingleton<GameManager> {
public:
    CatalogList<TractorItemKVZ> TractorsList;
    CatalogList<TractorItemKVZ> TrailersList;
    // Until the loading scene first reaches its advert step, which it skips on that pass.
    bool IsGameFirstLoop = true;
    // Set by every coin change; the main menu clears it once it has shown the new balance.
    bool IsCurrencyUpdated = false;
    int Currency = 0;
    int SelectedTractprIndex = 0;
    int SelectedTrailerIndex = 0;
    // Mode selections still to pass before the cross-promotion pop-up may open again.
    int PopUpAdCount = 0;
    // Records inside the lists above, shared with them.
    std::shared_ptr<TractorItemKVZ> SelectedTractor;
    std::shared_ptr<TractorItemKVZ> SelectedTrailer;
    // The first ending of a level wins; later end events are ignored while it is set.
    bool IsGameEnded = false;
    // Set by the level end's next-level button just before the main menu loads; the menu
    // clears it once it has shown its advert and the tractor page.
    bool IsNextLevelButtonClick = false;

    // The live manager, found in the loaded scenes (and kept alive across loads) if none has
    // registered yet; null when there is none at all.
    static GameManager* Instance();

    // Adds `value` (negative to spend) to the balance, stores and saves it and sets
    // IsCurrencyUpdated. Spenders check the balance first; nothing here refuses a change.
    void UpdateCurrencyStatus(int value);
    // Buys `record` (a tractor, or a trailer with `isTrailer`) at list position `index`: spends
    // its price, unlocks and selects it, all in one save so that a crash keeps the whole
    // purchase or none of it. False, with nothing changed, when it is not locked or the coins
    // do not reach.
    bool Purchase(TractorItemKVZ& record, bool isTrailer, int index);
    void UpdateSelectedTruckIndex(int index);
    void UpdateSelectedTrailerIndex(int index);
    // Makes SelectedTractor and SelectedTrailer owned ones: a missing or locked record (the
    // showroom was left on a locked machine, or a quick tap slipped through) falls back to the
    // selection's index (the store only ever names owned ones), else the first owned record.
    // Nothing is written to the store. Returns whether anything changed.
    bool KeepSelectionOwned();
    // Both selections are owned records of the lists.
    bool IsSelectionOwned() const;
    void UpdatePlayerControls(int value);

    // Each mode's levels and selection, by mode.
    ModeProgress& Progress(LevelMode mode) { return modes_[static_cast<size_t>(ModeIndex(mode))]; }
    const ModeProgress& Progress(LevelMode mode) const {
        return modes_[static_cast<size_t>(ModeIndex(mode))];
    }
    // Selects level `number` (1-based) of `mode` as that mode's level to play, leaving the
    // current mode as it is. False, and nothing changed, when the mode has no such level.
    bool SelectLevel(LevelMode mode, int number);
    // Selects a level of the player's own, a record outside the mode's list, as that mode's
    // level to play.
    void SelectPlayerLevel(LevelMode mode, std::shared_ptr<LevelItemKVZ> record);

    // The current mode, held once: set by the mode selection (or a level start), never stored
    // and never reset at start-up. Empty until the first mode is chosen.
    std::optional<LevelMode> CurrentMode() const { return mode_; }
    void SetMode(std::optional<LevelMode> mode);
    // The mode chosen last, in this run or an earlier one (stored); Hill before any.
    LevelMode LastPlayedMode() const;
    // The mode flags, as readers ask for them: at most one is true.
    bool IsMode(LevelMode mode) const { return mode_ == mode; }
    bool IsOffroadMode() const { return IsMode(LevelMode::Offroad); }
    bool IsHillMode() const { return IsMode(LevelMode::Hill); }
    bool IsCityMode() const { return IsMode(LevelMode::City); }
    bool IsBumpyMode() const { return IsMode(LevelMode::Bumpy); }
    bool IsParkingMode() const { return IsMode(LevelMode::Parking); }
    // The selected level of the current mode; empty without a mode or a selection.
    std::shared_ptr<LevelItemKVZ> CurrentLevel() const;

    void Start() override;
    void Describe(hh::StateList& out) const override;

private:
    void SetCurrency(long long value);
    void SetDefaults();
    void SetTractorAndTrailerStatus();
    static void SetModeStatus(const CatalogList<LevelItemKVZ>& levels);

    std::array<ModeProgress, kLevelModeCount> modes_;
    std::optional<LevelMode> mode_;
};
