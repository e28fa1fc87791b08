// SPDX-License-Identifier: GPL-3.0-or-later
// The player's levels kept for the run, and how the driving scene finds the one selected: apart
// from the reader, so the reader stays free of the game manager and the store.
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "scenes/levels/PlayerLevels.h"
#include "state/GameManager.h"

#include <map>
#include <mutex>

namespace {

struct KeptLevels {
    std::mutex Guard;
    // Node-based: a kept level stays where it is while others are added.
    std::map<std::string, PlayerLevelLoad, std::less<>> ByRecord;
};

KeptLevels& Kept() {
    static KeptLevels kept;
    return kept;
}

} // namespace

std::filesystem::path PlayerLevelsDir() {
    if (hh::Prefs::IsOpen()) {
        const std::filesystem::path& file = hh::Prefs::Store().FilePath();
        if (!file.empty())
            return file.parent_path() / "levels";
    }
    return hh::Prefs::DefaultDirectory() / "levels";
}

const PlayerLevelLoad& KeepPlayerLevel(PlayerLevelLoad load) {
    KeptLevels& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.Guard);
    const std::string name = PlayerLevelRecordName(load.Info);
    auto [it, fresh] = kept.ByRecord.try_emplace(name);
    if (fresh)
        it->second = std::move(load);
    // From the first kept level on, the played level of its slot is asked for here first.
    SetPlayedLevelOverride(&SelectedPlayerLevel);
    return it->second;
}

const PlayerLevelLoad* KeptPlayerLevel(std::string_view recordName) {
    KeptLevels& kept = Kept();
    std::lock_guard<std::mutex> lock(kept.Guard);
    auto it = kept.ByRecord.find(recordName);
    return it == kept.ByRecord.end() ? nullptr : &it->second;
}

const LevelData* SelectedPlayerLevel(LevelMode mode, int number) {
    const GameManager* gm = GameManager::Instance();
    if (!gm || gm->CurrentMode() != mode)
        return nullptr;
    const auto level = gm->CurrentLevel();
    if (!level || !level->PlayerMade || level->Id != number)
        return nullptr;
    const PlayerLevelLoad* kept = KeptPlayerLevel(level->Name);
    return kept && kept->Level ? &*kept->Level : nullptr;
}
