// The persistent game state every scene reads and writes: the catalog with its stored unlocks,
// the coin balance, the selections, the current mode and the flags the scenes coordinate by.
// The first manager survives every scene load; a later copy removes itself at creation.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "state/CatalogList.h"
#include "state/LevelItemKVZ.h"
#include "state/TractorItemKVZ.h"

#include <memory>

class GameManager : public hh::Component {
public:
    CatalogList<TractorItemKVZ> TractorsList;
    CatalogList<TractorItemKVZ> TrailersList;
    CatalogList<LevelItemKVZ> HillLevelsList;
    CatalogList<LevelItemKVZ> OffroadLevelsList;
    CatalogList<LevelItemKVZ> CityLevelsList;
    CatalogList<LevelItemKVZ> BumpyLevelsList;
    CatalogList<LevelItemKVZ> ParkingLevelsList;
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
    std::shared_ptr<LevelItemKVZ> SelectedHillLevel;
    std::shared_ptr<LevelItemKVZ> SelectedOffroadLevel;
    std::shared_ptr<LevelItemKVZ> SelectedCityLevel;
    std::shared_ptr<LevelItemKVZ> SelectedBumpyLevel;
    std::shared_ptr<LevelItemKVZ> SelectedParkingLevel;
    std::shared_ptr<TractorItemKVZ> SelectedTractor;
    std::shared_ptr<TractorItemKVZ> SelectedTrailer;
    // The first ending of a level wins; later end events are ignored while it is set.
    bool IsGameEnded = false;
    // Current mode: exactly one is set by the mode selection. Readers test them in the order
    // Offroad, Hill, City, Bumpy, Parking. Never stored, never reset at start-up.
    bool IsOffroadMode = false;
    bool IsHillMode = false;
    bool IsCityMode = false;
    bool IsBumpyMode = false;
    bool IsParkingMode = false;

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
    void UpdatePlayerControls(int value);

    void Awake() override;
    void Start() override;
    void Describe(hh::StateList& out) const override;

private:
    void SetCurrency(long long value);
    void SetDefaults();
    void SetTractorAndTrailerStatus();
    void SetOffroadModeStatus();
    void SetHillModeStatus();
    void SetCityModeStatus();
    void SetBumpyModeStatus();
    void SetParkingModeStatus();
    static void SetModeStatus(const CatalogList<LevelItemKVZ>& levels);

    static hh::Ref<GameManager> _instance;
};
