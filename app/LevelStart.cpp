// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LevelStart.h"

#include "app/Options.h"
#include "scenes/GamePlayScene.h"
#include "scenes/levels/PlayerLevels.h"
#include "state/GameManager.h"

#include <charconv>

// Turns the text of --level into a level selected on the game manager, in steps that share one
// LevelChoice. Parsing checks the text and, for user:NAME, fills in only the stem. Loading then
// reads that file, keeps the result and fills in mode, number and record name. Applying finds the
// kept level by that record name, or selects by mode and number when there is no stem. A player's
// level therefore has to be loaded before it is applied. Each step returns failure together with a
// reason in `error`.
std::optional<LevelChoice> ParseLevelChoice(const std::string& text, std::string& error) {
    const size_t colon = text.find(':');
    LevelChoice c;
    if (text.rfind("user:", 0) == 0) {
        c.PlayerStem = text.substr(5);
        if (!ValidPlayerLevelStem(c.PlayerStem)) {
            error = "--level user:NAME needs the name of a file in the player's levels folder, "
                    "without .json: letters, digits, spaces, '-', '_' and '.' (got '" +
                    Printable(text) + "')";
            return std::nullopt;
        }
        return c;
    }
    const std::string mode = text.substr(0, colon);
    bool known = false;
    for (LevelMode m : kAllLevelModes) {
        if (LevelModeName(m) == mode) {
            c.Mode = m;
            known = true;
        }
    }
    const std::string number = colon == std::string::npos ? "" : text.substr(colon + 1);
    // Without a colon the number is empty and from_chars fails, so "hill" alone is refused. The
    // end check refuses "hill:1x", where reading stops after the 1.
    auto [p, ec] = std::from_chars(number.data(), number.data() + number.size(), c.Number);
    if (!known || ec != std::errc() || p != number.data() + number.size() || c.Number < 1 ||
        c.Number > 15) {
        error = "--level needs MODE:N with MODE one of hill, offroad, city, bumpy, parking and N "
                "from 1 to 15, e.g. hill:1 (got '" +
                Printable(text) + "')";
        return std::nullopt;
    }
    return c;
}

bool LoadPlayerLevelChoice(LevelChoice& choice, std::string& error) {
    const PlayerLevelLoad load = LoadPlayerLevel(PlayerLevelsDir() / (choice.PlayerStem + ".json"));
    if (!load) {
        error = "level user:" + choice.PlayerStem + " cannot be played: " + load.Error;
        return false;
    }
    // ApplyLevelChoice finds this kept level again through the PlayerRecord set below.
    const PlayerLevelLoad& kept = KeepPlayerLevel(load);
    choice.Mode = kept.Level->Mode;
    choice.Number = kept.Level->Number;
    choice.PlayerRecord = PlayerLevelRecordName(kept.Info);
    return true;
}

bool ApplyLevelChoice(const LevelChoice& choice, std::string& error) {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->TractorsList.Count() == 0) {
        error = "the game manager is not ready to start a level";
        return false;
    }
    if (!choice.PlayerStem.empty()) {
        const PlayerLevelLoad* kept = KeptPlayerLevel(choice.PlayerRecord);
        if (!kept || !SelectPlayerLevelForPlay(*kept)) {
            error = "level user:" + choice.PlayerStem + " is not loaded";
            return false;
        }
    } else if (gm->SelectLevel(choice.Mode, choice.Number)) {
        // Reached only once SelectLevel has accepted the number; a refused level returns before
        // this call and before the machines are set.
        gm->SetMode(choice.Mode);
    } else {
        error = "the " + std::string(LevelModeName(choice.Mode)) + " mode has no level " +
                std::to_string(choice.Number);
        return false;
    }
    // The stored selection, which only ever names an owned item.
    gm->SelectedTractor = gm->TractorsList.At(gm->SelectedTractprIndex);
    gm->SelectedTrailer = gm->TrailersList.At(gm->SelectedTrailerIndex);
    // When the stored index yields no tractor the first one stands in; the count check at the top
    // has made sure there is one.
    if (!gm->SelectedTractor)
        gm->SelectedTractor = gm->TractorsList.At(0);
    if (!gm->SelectedTrailer)
        gm->SelectedTrailer = gm->TrailersList.At(0);
    return true;
}
