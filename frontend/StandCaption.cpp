// The showroom's "Tractor n / m" caption; see the header.
#include "frontend/StandCaption.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "state/GameManager.h"

#include <string>

void StandCaption::LateUpdate() {
    auto* label = Owner().GetComponent<hh::Text>();
    GameManager* gm = GameManager::Instance();
    if (!label || !gm)
        return;
    const auto& record = Trailers ? gm->SelectedTrailer : gm->SelectedTractor;
    const auto& list = Trailers ? gm->TrailersList : gm->TractorsList;
    if (!record)
        return;
    const int index = list.IndexOf(record.get());
    label->SetText(std::string(Trailers ? "Trailer " : "Tractor ") + std::to_string(index + 1) +
                   " / " + std::to_string(list.Count()));
}
