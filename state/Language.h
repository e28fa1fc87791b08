// SPDX-License-Identifier: GPL-3.0-or-later
// The languages the game offers and the player's choice among them (stored under "Language";
// empty: the system's). The choice applies at once: every label showing a translatable text
// reads it again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct LanguageOption {
    const char* Code; // "" for the system's language
    const char* Name; // in the language itself, so a player can find their own
};

// The system's language first, then English and every shipped translation.
const std::vector<LanguageOption>& LanguageOptions();

// Puts the stored choice in force (the system's language when none is stored or the stored one
// is not shipped); returns the code in force.
std::string ApplyStoredLanguage();
// Stores `code` (one of LanguageOptions, or the pseudo-language) and puts it in force.
std::string ChooseLanguage(std::string_view code);
// The index in LanguageOptions of the stored choice (0, the system's, when not among them).
size_t StoredLanguageIndex();
