// Level choice from the command line and the jump straight into the driving scene.
#include "tools/autopilot/LevelLauncher.h"

#include "engine/core/Log.h"
#include "state/GameManager.h"

// Turns a "mode:number" text into a checked choice, writes that choice into the live game manager
// and enters the driving scene with it. Parsing touches no game state, while selecting needs a
// GameManager, so FrameEnd does nothing until one exists. From then on control runs once from
// FrameEnd through SelectLevelForPlay to the scene load, and launched_ bars a second attempt.
std::optional<LevelChoice> ParseLevelChoice(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    auto mode = LevelModeFromName(text.substr(0, colon));
    const std::string_view digits = text.substr(colon + 1);
    // Two digits at most keep n within 99, so the sum below cannot overflow: "07" gives 7, "007"
    // is refused.
    if (!mode || digits.empty() || digits.size() > 2)
        return std::nullopt;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > kLevelsPerMode)
        return std::nullopt;
    return LevelChoice{*mode, n};
}

bool SelectLevelForPlay(const LevelChoice& choice, int tractorIndex, int trailerIndex) {
    GameManager* gm = GameManager::Instance();
    if (!gm)
        return false;
    const CatalogList<LevelItemKVZ>* list = nullptr;
    std::shared_ptr<LevelItemKVZ>* selected = nullptr;
    // Cleared together first, so that the switch leaves exactly one mode on whatever was chosen
    // before.
    gm->IsOffroadMode = gm->IsHillMode = gm->IsCityMode = gm->IsBumpyMode = gm->IsParkingMode =
        false;
    switch (choice.Mode) {
    case LevelMode::Hill:
        gm->IsHillMode = true;
        list = &gm->HillLevelsList;
        selected = &gm->SelectedHillLevel;
        break;
    case LevelMode::Offroad:
        gm->IsOffroadMode = true;
        list = &gm->OffroadLevelsList;
        selected = &gm->SelectedOffroadLevel;
        break;
    case LevelMode::City:
        gm->IsCityMode = true;
        list = &gm->CityLevelsList;
        selected = &gm->SelectedCityLevel;
        break;
    case LevelMode::Bumpy:
        gm->IsBumpyMode = true;
        list = &gm->BumpyLevelsList;
        selected = &gm->SelectedBumpyLevel;
        break;
    case LevelMode::Parking:
        gm->IsParkingMode = true;
        list = &gm->ParkingLevelsList;
        selected = &gm->SelectedParkingLevel;
        break;
    }
    // Numbers count from 1 and the list from 0, so level 1 is At(0).
    auto record = list->At(choice.Number - 1);
    if (!record)
        return false;
    *selected = record;
    // An index without a record leaves the earlier tractor selected and does not fail the call;
    // the trailer below works alike.
    if (auto tractor = gm->TractorsList.At(tractorIndex)) {
        gm->SelectedTractor = tractor;
        gm->SelectedTractprIndex = tractorIndex;
    }
    if (auto trailer = gm->TrailersList.At(trailerIndex)) {
        gm->SelectedTrailer = trailer;
        gm->SelectedTrailerIndex = trailerIndex;
    }
    return true;
}

void LevelLauncher::FrameEnd() {
    if (launched_ || !GameManager::Instance())
        return;
    hh::Engine& engine = hh::Engine::Current();
    if (!SelectLevelForPlay(choice_)) {
        hh::Log::Error("Level " + std::string(LevelModeName(choice_.Mode)) + ":" +
                       std::to_string(choice_.Number) + " cannot be selected");
        // Set on failure too, or the same error would be logged every frame.
        launched_ = true;
        return;
    }
    engine.LoadScene("GamePlayKVZ");
    launched_ = true;
}
