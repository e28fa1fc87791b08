// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the level to play.
#include "scenes/GamePlayScene.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "state/GameManager.h"
#include "state/LevelStars.h"

#include <string>

// Turns a choice of level into the game manager's current selection, then opens the driving scene.
// A choice that carries a player record is looked up among the kept player levels; one without
// goes by mode and number. The launcher waits for a game manager, then makes a single attempt.
PlayChoice PlayerLevelChoice(const PlayerLevelLoad& kept) {
    PlayChoice choice;
    // Without a level the choice keeps its default mode and number; the record name is set either
    // way.
    if (kept.Level) {
        choice.Mode = kept.Level->Mode;
        choice.Number = kept.Level->Number;
    }
    choice.PlayerRecord = PlayerLevelRecordName(kept.Info);
    return choice;
}

bool SelectPlayerLevelForPlay(const PlayerLevelLoad& kept) {
    GameManager* gm = GameManager::Instance();
    if (!gm || !kept.Level)
        return false;
    auto record = std::make_shared<LevelItemKVZ>(
        kept.Level->Number, PlayerLevelRecordName(kept.Info), false, 0, kept.Info.CountdownSeconds);
    record->PlayerMade = true;
    // Must come before the hand-over below, since the move leaves `record` null.
    LoadStoredResult(*record);
    gm->SelectPlayerLevel(kept.Level->Mode, std::move(record));
    gm->SetMode(kept.Level->Mode);
    return true;
}

bool SelectLevelForPlay(const PlayChoice& choice, int tractorIndex, int trailerIndex) {
    GameManager* gm = GameManager::Instance();
    if (!gm)
        return false;
    // The level is settled first, so a failed choice returns with the mode and machines untouched.
    if (!choice.PlayerRecord.empty()) {
        const PlayerLevelLoad* kept = KeptPlayerLevel(choice.PlayerRecord);
        if (!kept || !SelectPlayerLevelForPlay(*kept))
            return false;
    } else {
        if (!gm->SelectLevel(choice.Mode, choice.Number))
            return false;
        gm->SetMode(choice.Mode);
    }
    // Tests and tools choose their machines outright: the chosen ones are lent for this run,
    // owned in memory only (the store keeps its locks), so the driving scene's ownership check
    // keeps them.
    if (auto tractor = gm->TractorsList.At(tractorIndex)) {
        // An index that yields no machine skips this block, and the earlier selection stays.
        tractor->IsLocked = false;
        gm->SelectedTractor = tractor;
        gm->SelectedTractprIndex = tractorIndex;
    }
    if (auto trailer = gm->TrailersList.At(trailerIndex)) {
        trailer->IsLocked = false;
        gm->SelectedTrailer = trailer;
        gm->SelectedTrailerIndex = trailerIndex;
    }
    return true;
}

void LevelLauncher::FrameEnd() {
    // Without a game manager `launched_` stays false, so a later call tries again.
    if (launched_ || !GameManager::Instance())
        return;
    hh::Engine& engine = hh::Engine::Current();
    if (!SelectLevelForPlay(choice_, tractor_, trailer_)) {
        hh::Log::Error("Level " + std::string(LevelModeName(choice_.Mode)) + ":" +
                       std::to_string(choice_.Number) + " cannot be selected");
        // Set on failure too, so the error is logged once.
        launched_ = true;
        return;
    }
    engine.LoadScene("GamePlayKVZ");
    launched_ = true;
}
