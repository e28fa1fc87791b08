// SPDX-License-Identifier: GPL-3.0-or-later
// Names of the driving modes.
#include "state/LevelMode.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {
// Turns a driving mode into its lower-case name, its capitalised title or a translated label, and
// a name back into its mode. Both tables are indexed through ModeIndex, so their entries must
// stand in the enum's order. The reverse lookup searches through LevelModeName, so both directions
// share one spelling.
constexpr std::array<std::string_view, kLevelModeCount> kNames = {"hill", "offroad", "city",
                                                                  "bumpy", "parking"};
constexpr std::array<std::string_view, kLevelModeCount> kTitles = {"Hill", "Offroad", "City",
                                                                   "Bumpy", "Parking"};
} // namespace

std::string_view LevelModeName(LevelMode mode) {
    return kNames[static_cast<size_t>(ModeIndex(mode))];
}

std::string_view LevelModeTitle(LevelMode mode) {
    return kTitles[static_cast<size_t>(ModeIndex(mode))];
}

hh::Phrase LevelModeLabel(LevelMode mode) {
    switch (mode) {
    case LevelMode::Hill:
        return hh::Tr("mode", "Hill");
    case LevelMode::Offroad:
        return hh::Tr("mode", "Offroad");
    case LevelMode::City:
        return hh::Tr("mode", "City");
    case LevelMode::Bumpy:
        return hh::Tr("mode", "Bumpy");
    case LevelMode::Parking:
        return hh::Tr("mode", "Parking");
    }
    // Reached only by a value that is none of the enumerators; it yields a default Phrase.
    return {};
}

std::optional<LevelMode> LevelModeFromName(std::string_view name) {
    std::string lower(name);
    // tolower is defined only for unsigned char values and EOF, hence the parameter type: a plain
    // negative char would break it.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (LevelMode mode : kAllLevelModes) {
        if (LevelModeName(mode) == lower)
            return mode;
    }
    return std::nullopt;
}
