// SPDX-License-Identifier: GPL-3.0-or-later
// The languages the game ships, where their catalogues are, and which one the system asks for.
// Catalogues are gettext .mo files of the "hitchhaul" domain under <prefix>/share/locale, next to
// the data folder (<prefix>/share/hitchhaul), as the build folder lays them out too.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hh::locale {

inline constexpr const char* kDomain = "hitchhaul";

// The language the environment asks for, as gettext reads it: the first entry of LANGUAGE, else
// LC_ALL, LC_MESSAGES, LANG; without its encoding and modifier ("de_DE.UTF-8" gives "de_DE").
// "en" when none is set or it is "C" or "POSIX"; "en@pseudo" stays whole. `get` reads one variable
// (getenv in the game).
std::string SystemLanguage(const char* (*get)(const char*));
std::string SystemLanguage();

// The folder holding <lang>/LC_MESSAGES/hitchhaul.mo: the share/locale beside the data folder,
// <prefix>/share/locale for data in <prefix>/share/hitchhaul or <prefix>/share/games/hitchhaul.
std::filesystem::path LocaleDirFor(const std::filesystem::path& dataDir);
std::filesystem::path LocaleDir();

// The codes of the catalogues found in LocaleDir(), sorted, English not among them.
std::vector<std::string> Installed(const std::filesystem::path& dir);
std::vector<std::string> Installed();

// The catalogue a code asks for among `installed`: itself, else its language without the
// country ("pt_PT" takes "pt" when there is one, "de_AT" takes "de"), else a catalogue of the
// same language for another country ("pt" takes "pt_BR"). Empty when none matches (English).
std::string Match(std::string_view code, const std::vector<std::string>& installed);

// Puts the language in force: "" or "en" English, the pseudo-language by its code, any other
// code through Match. Returns the code in force; a catalogue that cannot be read leaves English
// (with a log line).
std::string Apply(std::string_view code);
std::string Apply(std::string_view code, const std::filesystem::path& dir);

} // namespace hh::locale
