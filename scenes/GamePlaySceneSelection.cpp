// Choosing the level to play and the jump straight into the driving scene.
#include "scenes/GamePlayScene.h"

#include "engine/core/Log.h"
#include "state/GameManager.h"

bool SelectLevelForPlay(const PlayChoice& choice, int tractorIndex, int trailerIndex) {
    GameManager* gm = GameManager::Instance();
    if (!gm)
        return false;
    const CatalogList<LevelItemKVZ>* list = nullptr;
    std::shared_ptr<LevelItemKVZ>* selected = nullptr;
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
    auto record = list->At(choice.Number - 1);
    if (!record)
        return false;
    *selected = record;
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
    if (!SelectLevelForPlay(choice_, tractor_, trailer_)) {
        hh::Log::Error("Level " + std::string(LevelModeName(choice_.Mode)) + ":" +
                       std::to_string(choice_.Number) + " cannot be selected");
        launched_ = true;
        return;
    }
    engine.LoadScene("GamePlayKVZ");
    launched_ = true;
}
