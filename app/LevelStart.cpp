// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LevelStart.h"

#include "app/Options.h"
#include "state/GameManager.h"

#include <charconv>

std::optional<LevelChoice> ParseLevelChoice(const std::string& text, std::string& error) {
    const size_t colon = text.find(':');
    LevelChoice c;
    const std::string mode = text.substr(0, colon);
    bool known = false;
    for (LevelMode m : kAllLevelModes) {
        if (LevelModeName(m) == mode) {
            c.Mode = m;
            known = true;
        }
    }
    const std::string number = colon == std::string::npos ? "" : text.substr(colon + 1);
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

bool ApplyLevelChoice(const LevelChoice& choice, std::string& error) {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->TractorsList.Count() == 0) {
        error = "the game manager is not ready to start a level";
        return false;
    }
    if (!gm->SelectLevel(choice.Mode, choice.Number)) {
        error = "the " + std::string(LevelModeName(choice.Mode)) + " mode has no level " +
                std::to_string(choice.Number);
        return false;
    }
    gm->SetMode(choice.Mode);
    // The stored selection, which only ever names an owned item.
    gm->SelectedTractor = gm->TractorsList.At(gm->SelectedTractprIndex);
    gm->SelectedTrailer = gm->TrailersList.At(gm->SelectedTrailerIndex);
    if (!gm->SelectedTractor)
        gm->SelectedTractor = gm->TractorsList.At(0);
    if (!gm->SelectedTrailer)
        gm->SelectedTrailer = gm->TrailersList.At(0);
    return true;
}
