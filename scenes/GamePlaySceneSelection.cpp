// Choosing the level to play.
#include "scenes/GamePlayScene.h"

#include "state/GameManager.h"

bool SelectLevelForPlay(const PlayChoice& choice, int tractorIndex, int trailerIndex) {
    GameManager* gm = GameManager::Instance();
    if (!gm)
        return false;
    if (!gm->SelectLevel(choice.Mode, choice.Number))
        return false;
    gm->SetMode(choice.Mode);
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
