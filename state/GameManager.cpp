// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the persistent game state: the catalog, the stored unlocks, coins and selections.
#include "state/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "state/DataProviderKVZ.h"
#include "state/GameUtilsKVZ.h"
#include "state/LevelStars.h"
#include "state/Settings.h"

#include <climits>
#include <string>

namespace {

// Unlocks each record whose stored lock value is 0 (absent counts as locked); other values
// leave the record as the catalog made it.
template <class T> void ApplyStoredUnlocks(const CatalogList<T>& list) {
    for (const auto& record : list) {
        if (Settings::IsStoredUnlocked(record->Name))
            record->IsLocked = false;
    }
}

// A stored index outside its list (an edited or stale store) would send every reader out of
// bounds; such a value falls back to the first item.
int StoredIndex(const IntSetting& setting, int count) {
    const int index = setting.Get();
    if (index >= 0 && index < count)
        return index;
    hh::Log::Warning(std::string("GameManager: stored ") + setting.Key + " " +
                     std::to_string(index) + " is outside the list; using 0");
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
    return RegisteredOrFound();
}

void GameManager::Start() {
    PopUpAdCount = 0;
    for (ModeProgress& progress : modes_)
        progress.SelectedLevel.reset();
    SelectedTractor.reset();
    SelectedTrailer.reset();
    IsGameEnded = false;
    IsNextLevelButtonClick = false;
    IsGameFirstLoop = true;
    IsCurrencyUpdated = false;

    SetDefaults();
    SetTractorAndTrailerStatus();
    for (LevelMode mode : kModeTestOrder)
        SetModeStatus(Progress(mode).Levels);
    for (LevelMode mode : kAllLevelModes) {
        for (const auto& level : Progress(mode).Levels)
            LoadStoredResult(*level);
    }
}

void GameManager::SetDefaults() {
    TractorsList = DataProviderKVZ::GetTractorsList();
    TrailersList = DataProviderKVZ::GetTrailersList();
    for (LevelMode mode : kAllLevelModes)
        Progress(mode).Levels = DataProviderKVZ::GetLevelsList(mode);
    // Keep the screen on while the game runs.
    hh::Platform::SetSleepTimeout(hh::Platform::kNeverSleep);
}

void GameManager::SetTractorAndTrailerStatus() {
    Currency = Settings::Currency.Get();
    SelectedTractprIndex = StoredIndex(Settings::SelectedTruck, TractorsList.Count());
    SelectedTrailerIndex = StoredIndex(Settings::SelectedTrailer, TrailersList.Count());
    // The starting credit is for a new player (nothing stored) or a stored 0, never for a
    // balance that could not be read (the store logged it): that player may be owed more.
    if (Currency == 0 && (!Settings::Currency.IsStored() || Settings::Currency.Find() == 0))
        UpdateCurrencyStatus(GameUtilsKVZ::START_CURRENCY);
    ApplyStoredUnlocks(TractorsList);
    ApplyStoredUnlocks(TrailersList);
}

// Until a mode's second level is unlocked, every start-up marks its first level unlocked in the
// store; after that, the stored unlocks of the mode apply.
void GameManager::SetModeStatus(const CatalogList<LevelItemKVZ>& levels) {
    if (levels.Count() < 2)
        return;
    if (Settings::StoredLock(levels[1]->Name) == Settings::kLocked) {
        Settings::StoreUnlocked(levels[0]->Name);
        hh::Prefs::Save();
        return;
    }
    ApplyStoredUnlocks(levels);
}

bool GameManager::SelectLevel(LevelMode mode, int number) {
    ModeProgress& progress = Progress(mode);
    auto record = progress.Levels.At(number - 1);
    if (!record)
        return false;
    progress.SelectedLevel = std::move(record);
    return true;
}

void GameManager::SelectPlayerLevel(LevelMode mode, std::shared_ptr<LevelItemKVZ> record) {
    Progress(mode).SelectedLevel = std::move(record);
}

std::shared_ptr<LevelItemKVZ> GameManager::CurrentLevel() const {
    return mode_ ? Progress(*mode_).SelectedLevel : nullptr;
}

void GameManager::SetCurrency(long long value) {
    // Saturate: an overflowing int would be undefined, and a wrapped balance nonsense.
    Currency = value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
    Settings::Currency.Set(Currency);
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
    Settings::StoreUnlocked(record.Name);
    record.IsLocked = false;
    SetCurrency(static_cast<long long>(Currency) - record.Price);
    (isTrailer ? SelectedTrailerIndex : SelectedTractprIndex) = index;
    (isTrailer ? Settings::SelectedTrailer : Settings::SelectedTruck).Set(index);
    hh::Prefs::Save();
    return true;
}

void GameManager::UpdateSelectedTruckIndex(int index) {
    SelectedTractprIndex = index;
    Settings::SelectedTruck.Set(index);
    hh::Prefs::Save();
}

void GameManager::UpdateSelectedTrailerIndex(int index) {
    SelectedTrailerIndex = index;
    Settings::SelectedTrailer.Set(index);
    hh::Prefs::Save();
}

namespace {

bool Owned(const CatalogList<TractorItemKVZ>& list, const std::shared_ptr<TractorItemKVZ>& record) {
    return record && !record->IsLocked && list.IndexOf(record.get()) >= 0;
}

// The stored index when it names an owned record, else the first owned one; -1 when none is.
int OwnedIndex(const CatalogList<TractorItemKVZ>& list, int stored) {
    if (Owned(list, list.At(stored)))
        return stored;
    for (int i = 0; i < list.Count(); ++i) {
        if (!list[i]->IsLocked)
            return i;
    }
    return -1;
}

bool KeepOwned(const CatalogList<TractorItemKVZ>& list, std::shared_ptr<TractorItemKVZ>& selected,
               int& index) {
    if (Owned(list, selected))
        return false;
    const int owned = OwnedIndex(list, index);
    if (owned < 0)
        return false; // nothing owned at all: a broken catalog, nothing better to pick
    selected = list[owned];
    index = owned;
    return true;
}

} // namespace

bool GameManager::KeepSelectionOwned() {
    const bool tractor = KeepOwned(TractorsList, SelectedTractor, SelectedTractprIndex);
    const bool trailer = KeepOwned(TrailersList, SelectedTrailer, SelectedTrailerIndex);
    return tractor || trailer;
}

bool GameManager::IsSelectionOwned() const {
    return Owned(TractorsList, SelectedTractor) && Owned(TrailersList, SelectedTrailer);
}

void GameManager::UpdatePlayerControls(int value) {
    Settings::PlayerControl.Set(value);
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
    auto field = [](const char* before, LevelMode mode, const char* after) {
        return std::string(before) + std::string(LevelModeTitle(mode)) + after;
    };
    for (LevelMode mode : kAllLevelModes)
        list(field("", mode, "LevelsList").c_str(), Progress(mode).Levels);
    out.push_back({"IsGameFirstLoop", IsGameFirstLoop});
    out.push_back({"IsCurrencyUpdated", IsCurrencyUpdated});
    out.push_back({"Currency", Currency});
    out.push_back({"SelectedTractprIndex", SelectedTractprIndex});
    out.push_back({"SelectedTrailerIndex", SelectedTrailerIndex});
    out.push_back({"PopUpAdCount", PopUpAdCount});
    for (LevelMode mode : kAllLevelModes)
        out.push_back({field("Selected", mode, "Level"), name(Progress(mode).SelectedLevel)});
    out.push_back({"SelectedTractor", name(SelectedTractor)});
    out.push_back({"SelectedTrailer", name(SelectedTrailer)});
    out.push_back({"IsGameEnded", IsGameEnded});
    out.push_back({"IsNextLevelButtonClick", IsNextLevelButtonClick});
    for (LevelMode mode : kModeTestOrder)
        out.push_back({field("Is", mode, "Mode"), IsMode(mode)});
}

void GameManager::SetMode(std::optional<LevelMode> mode) {
    mode_ = mode;
    // Remembered for the next launch's mode page; written with the next save.
    if (mode)
        Settings::LastMode.Set(ModeIndex(*mode));
}

LevelMode GameManager::LastPlayedMode() const {
    if (mode_)
        return *mode_;
    return kAllLevelModes[static_cast<size_t>(Settings::LastMode.GetInRange())];
}
