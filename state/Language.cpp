// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/Language.h"

#include "engine/core/Translate.h"
#include "engine/platform/Locale.h"
#include "state/Settings.h"

const std::vector<LanguageOption>& LanguageOptions() {
    static const std::vector<LanguageOption> options = {
        {"", "System"},
        {"en", "English"},
        {"de", "Deutsch"},
        {"es", "Español"},
        {"fr", "Français"},
        {"pl", "Polski"},
        {"pt_BR", "Português (Brasil)"},
        {"ru", "Русский"},
        {"tr", "Türkçe"},
        {"uk", "Українська"},
    };
    // The system entry has to stay first, because StoredLanguageIndex falls back to index 0.
    return options;
}

// A stored code is passed on without a look at LanguageOptions.
std::string ApplyStoredLanguage() {
    const std::string stored = Settings::Language.Get();
    return hh::locale::Apply(stored.empty() ? hh::locale::SystemLanguage() : stored);
}

std::string ChooseLanguage(std::string_view code) {
    // Stored first, because ApplyStoredLanguage reads the choice back from the settings.
    Settings::Language.Set(code);
    return ApplyStoredLanguage();
}

size_t StoredLanguageIndex() {
    const std::string stored = Settings::Language.Get();
    const auto& options = LanguageOptions();
    for (size_t i = 0; i < options.size(); ++i) {
        // Compares text, not pointers, since `stored` is a std::string; "pt_BR" gives 6.
        if (stored == options[i].Code)
            return i;
    }
    return 0;
}
