#include "app/LevelStart.h"

#include "app/Options.h"
#include "state/GameManager.h"

#include <array>
#include <charconv>

namespace {
constexpr std::array<const char*, 5> kModes = {"hill", "offroad", "city", "bumpy", "parking"};
} // namespace

std::optional<LevelChoice> ParseLevelChoice(const std::string& text, std::string& error) {
    const size_t colon = text.find(':');
    LevelChoice c;
    c.Mode = text.substr(0, colon);
    bool known = false;
    for (const char* m : kModes)
        known = known || c.Mode == m;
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
    gm->IsHillMode = choice.Mode == "hill";
    gm->IsOffroadMode = choice.Mode == "offroad";
    gm->IsCityMode = choice.Mode == "city";
    gm->IsBumpyMode = choice.Mode == "bumpy";
    gm->IsParkingMode = choice.Mode == "parking";
    const int index = choice.Number - 1;
    gm->SelectedHillLevel = gm->HillLevelsList.At(index);
    gm->SelectedOffroadLevel = gm->OffroadLevelsList.At(index);
    gm->SelectedCityLevel = gm->CityLevelsList.At(index);
    gm->SelectedBumpyLevel = gm->BumpyLevelsList.At(index);
    gm->SelectedParkingLevel = gm->ParkingLevelsList.At(index);
    // The stored selection, which only ever names an owned item.
    gm->SelectedTractor = gm->TractorsList.At(gm->SelectedTractprIndex);
    gm->SelectedTrailer = gm->TrailersList.At(gm->SelectedTrailerIndex);
    if (!gm->SelectedTractor)
        gm->SelectedTractor = gm->TractorsList.At(0);
    if (!gm->SelectedTrailer)
        gm->SelectedTrailer = gm->TrailersList.At(0);
    return true;
}
