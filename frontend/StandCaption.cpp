// SPDX-License-Identifier: GPL-3.0-or-later
// The showroom's caption: the name on the stand and its place in the catalog; see the header.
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
    const std::string place = std::to_string(index + 1) + " / " + std::to_string(list.Count());
    // A name may end in a number ("Heritage 45"), so two spaces keep it apart from the place.
    const char* name = NameOf ? NameOf(index) : nullptr;
    if (name && *name)
        label->SetText(std::string(name) + "  " + place);
    else if (Trailers) // TRANSLATORS: {0} is the place in the list, as 2 / 3.
        label->SetText(hh::Tr("showroom", "Trailer {0}").Arg(place));
    else // TRANSLATORS: {0} is the place in the list, as 2 / 6.
        label->SetText(hh::Tr("showroom", "Tractor {0}").Arg(place));
}
