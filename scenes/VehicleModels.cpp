// SPDX-License-Identifier: GPL-3.0-or-later
// The showroom's and the driving scene's machines, from the designs in scenes/art.
#include "scenes/VehicleModels.h"

#include "scenes/art/TractorArt.h"
#include "scenes/art/TrailerArt.h"

#include <string>

namespace vehicle_models {

const char* TractorDisplayName(int index) {
    const TractorFacts* facts = TractorAt(index);
    return facts ? facts->Look.DisplayName : "";
}

const char* TrailerDisplayName(int index) {
    const TrailerFacts* facts = TrailerAt(index);
    return facts ? facts->DisplayName : "";
}

hh::GameObject* BuildTractorLooks(int index, hh::GameObject* parent) {
    return art::BuildTractorArt(index, parent).Looks;
}

hh::GameObject* BuildTrailerLooks(int index, hh::GameObject* parent) {
    return art::BuildTrailerArt(index, parent).Looks;
}

hh::GameObject* BuildTractorModel(int index, hh::GameObject* parent) {
    if (index < 0 || index >= kTractorCount)
        return nullptr;
    hh::GameObject* root = hh::GameObject::Create("Tractor" + std::to_string(index + 1), parent);
    BuildTractorLooks(index, root)->GetTransform().SetLocalPosition({0, kTractorGroundDepth, 0});
    return root;
}

hh::GameObject* BuildTrailerModel(int index, hh::GameObject* parent) {
    if (index < 0 || index >= kTrailerCount)
        return nullptr;
    hh::GameObject* root = hh::GameObject::Create("Trailer" + std::to_string(index + 1), parent);
    hh::GameObject* looks = BuildTrailerLooks(index, root);
    looks->GetTransform().SetLocalPosition({0, kTrailerGroundDepth, 0});
    // On the stand each carries a load, so the bed reads as a trailer at a glance: drums in the
    // dropside, bales on the flatbed, logs in the tipper.
    const int shownCargo[kTrailerCount] = {2, 0, 1};
    hh::GameObject* load = hh::GameObject::Create("Cargo", looks);
    load->GetTransform().SetLocalPosition({0, art::kTrailerBedTop, 0});
    art::BuildCargoArt(shownCargo[index], load, 0.0f);
    return root;
}

} // namespace vehicle_models
