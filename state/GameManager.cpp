// Start-up of the persistent game state: the catalog, the stored unlocks, coins and selections.
#include "state/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "state/DataProviderKVZ.h"
#include "state/GameUtilsKVZ.h"

#include <climits>
#include <string>

hh::Ref<GameManager> GameManager::_instance;

namespace {

// Unlocks each record whose stored lock value is 0 (absent counts as locked); other values
// leave the record as the catalog made it.
template <class T> void ApplyStoredUnlocks(const CatalogList<T>& list) {
    for (const auto& record : list) {
        if (hh::Prefs::GetInt(GameUtilsKVZ::LockKey(record->Name), 1) == 0)
            record->IsLocked = false;
    }
}

// A stored index outside its list (an edited or stale store) would send every reader out of
// bounds; such a value falls back to the first item.
int StoredIndex(const char* key, int count) {
    const int index = hh::Prefs::GetInt(key, 0);
    if (index >= 0 && index < count)
        return index;
    hh::Log::Warning(std::string("GameManager: stored ") + key + " " + std::to_string(index) +
                     " is outside the list; using 0");
    return 0;
}

std::string UnlockedNames(const auto& list) {
    std::string names;
    for (const auto& record : list) {
        if (!record->IsLocked)
            names += (names.empty() ? "" : ",") + record->Name;
    }
    return names;
}

} // namespace

GameManager* GameManager::Instance() {
    if (GameManager* live = _instance.Get())
        return live;
    hh::Engine* engine = hh::Engine::TryCurrent();
    if (!engine)
        return nullptr;
    GameManager* found = engine->FindObjectOfType<GameManager>();
    if (found) {
        _instance = found;
        hh::GameObject::DontDestroyOnLoad(&found->Owner());
    }
    return found;
}

void GameManager::Awake() {
    if (!_instance) {
        _instance = this;
        hh::GameObject::DontDestroyOnLoad(&Owner());
        return;
    }
    if (_instance.Get() != this)
        hh::GameObject::Destroy(&Owner());
}

void GameManager::Start() {
    PopUpAdCount = 0;
    SelectedHillLevel.reset();
    SelectedOffroadLevel.reset();
    SelectedCityLevel.reset();
    SelectedBumpyLevel.reset();
    SelectedParkingLevel.reset();
    SelectedTractor.reset();
    SelectedTrailer.reset();
    IsGameEnded = false;
    IsGameFirstLoop = true;
    IsCurrencyUpdated = false;

    SetDefaults();
    SetTractorAndTrailerStatus();
    SetOffroadModeStatus();
    SetHillModeStatus();
    SetCityModeStatus();
    SetBumpyModeStatus();
    SetParkingModeStatus();
}

void GameManager::SetDefaults() {
    TractorsList = DataProviderKVZ::GetTractorsList();
    TrailersList = DataProviderKVZ::GetTrailersList();
    HillLevelsList = DataProviderKVZ::GetHillLevelsList();
    OffroadLevelsList = DataProviderKVZ::GetOffroadLevelsList();
    CityLevelsList = DataProviderKVZ::GetCityLevelsList();
    BumpyLevelsList = DataProviderKVZ::GetBumpyLevelsList();
    ParkingLevelsList = DataProviderKVZ::GetParkingLevelsList();
    // Keep the screen on while the game runs.
    hh::Platform::SetSleepTimeout(hh::Platform::kNeverSleep);
}

void GameManager::SetTractorAndTrailerStatus() {
    Currency = hh::Prefs::GetInt(GameUtilsKVZ::TAG_CURRENCY, 0);
    SelectedTractprIndex = StoredIndex(GameUtilsKVZ::SELECTED_TRUCK, TractorsList.Count());
    SelectedTrailerIndex = StoredIndex(GameUtilsKVZ::SELECTED_TRAILER, TrailersList.Count());
    if (Currency == 0)
        UpdateCurrencyStatus(GameUtilsKVZ::START_CURRENCY);
    ApplyStoredUnlocks(TractorsList);
    ApplyStoredUnlocks(TrailersList);
}

// Until a mode's second level is unlocked, every start-up marks its first level unlocked in the
// store; after that, the stored unlocks of the mode apply.
void GameManager::SetModeStatus(const CatalogList<LevelItemKVZ>& levels) {
    if (levels.Count() < 2)
        return;
    if (hh::Prefs::GetInt(GameUtilsKVZ::LockKey(levels[1]->Name), 1) == 1) {
        hh::Prefs::SetInt(GameUtilsKVZ::LockKey(levels[0]->Name), 0);
        hh::Prefs::Save();
        return;
    }
    ApplyStoredUnlocks(levels);
}

void GameManager::SetOffroadModeStatus() {
    SetModeStatus(OffroadLevelsList);
}
void GameManager::SetHillModeStatus() {
    SetModeStatus(HillLevelsList);
}
void GameManager::SetCityModeStatus() {
    SetModeStatus(CityLevelsList);
}
void GameManager::SetBumpyModeStatus() {
    SetModeStatus(BumpyLevelsList);
}
void GameManager::SetParkingModeStatus() {
    SetModeStatus(ParkingLevelsList);
}

void GameManager::SetCurrency(long long value) {
    // Saturate: an overflowing int would be undefined, and a wrapped balance nonsense.
    Currency = value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
    hh::Prefs::SetInt(GameUtilsKVZ::TAG_CURRENCY, Currency);
    IsCurrencyUpdated = true;
}

void GameManager::UpdateCurrencyStatus(int value) {
    SetCurrency(static_cast<long long>(Currency) + value);
    hh::Prefs::Save();
}

bool GameManager::Purchase(TractorItemKVZ& record, bool isTrailer, int index) {
    if (!record.IsLocked || Currency < record.Price)
        return false;
    // Unlock, coins and selection go to the store together: saved one by one, a crash between
    // the saves left the item owned and the coins unspent.
    hh::Prefs::SetInt(GameUtilsKVZ::LockKey(record.Name), 0);
    record.IsLocked = false;
    SetCurrency(static_cast<long long>(Currency) - record.Price);
    (isTrailer ? SelectedTrailerIndex : SelectedTractprIndex) = index;
    hh::Prefs::SetInt(isTrailer ? GameUtilsKVZ::SELECTED_TRAILER : GameUtilsKVZ::SELECTED_TRUCK,
                      index);
    hh::Prefs::Save();
    return true;
}

void GameManager::UpdateSelectedTruckIndex(int index) {
    SelectedTractprIndex = index;
    hh::Prefs::SetInt(GameUtilsKVZ::SELECTED_TRUCK, index);
    hh::Prefs::Save();
}

void GameManager::UpdateSelectedTrailerIndex(int index) {
    SelectedTrailerIndex = index;
    hh::Prefs::SetInt(GameUtilsKVZ::SELECTED_TRAILER, index);
    hh::Prefs::Save();
}

void GameManager::UpdatePlayerControls(int value) {
    hh::Prefs::SetInt(GameUtilsKVZ::PLAYER_CONTROL, value);
    hh::Prefs::Save();
}

void GameManager::Describe(hh::StateList& out) const {
    auto name = [](const auto& record) { return record ? record->Name : std::string(); };
    auto list = [&](const char* field, const auto& records) {
        out.push_back({std::string(field) + ".Count", records.Count()});
        out.push_back({std::string(field) + ".Unlocked", UnlockedNames(records)});
    };
    list("TractorsList", TractorsList);
    list("TrailersList", TrailersList);
    list("HillLevelsList", HillLevelsList);
    list("OffroadLevelsList", OffroadLevelsList);
    list("CityLevelsList", CityLevelsList);
    list("BumpyLevelsList", BumpyLevelsList);
    list("ParkingLevelsList", ParkingLevelsList);
    out.push_back({"IsGameFirstLoop", IsGameFirstLoop});
    out.push_back({"IsCurrencyUpdated", IsCurrencyUpdated});
    out.push_back({"Currency", Currency});
    out.push_back({"SelectedTractprIndex", SelectedTractprIndex});
    out.push_back({"SelectedTrailerIndex", SelectedTrailerIndex});
    out.push_back({"PopUpAdCount", PopUpAdCount});
    out.push_back({"SelectedHillLevel", name(SelectedHillLevel)});
    out.push_back({"SelectedOffroadLevel", name(SelectedOffroadLevel)});
    out.push_back({"SelectedCityLevel", name(SelectedCityLevel)});
    out.push_back({"SelectedBumpyLevel", name(SelectedBumpyLevel)});
    out.push_back({"SelectedParkingLevel", name(SelectedParkingLevel)});
    out.push_back({"SelectedTractor", name(SelectedTractor)});
    out.push_back({"SelectedTrailer", name(SelectedTrailer)});
    out.push_back({"IsGameEnded", IsGameEnded});
    out.push_back({"IsOffroadMode", IsOffroadMode});
    out.push_back({"IsHillMode", IsHillMode});
    out.push_back({"IsCityMode", IsCityMode});
    out.push_back({"IsBumpyMode", IsBumpyMode});
    out.push_back({"IsParkingMode", IsParkingMode});
}
