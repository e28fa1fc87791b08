// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/platform/Locale.h"

#include "engine/core/Translate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
namespace locale = hh::locale;

// Checks how a language is picked and its catalogue loaded: the folder derived from the data
// folder, the language read from variables, the nearest shipped match, and the switch itself. The
// variable cases go through a map and a lookup function, so the process's real environment plays
// no part. The last test writes real files into a temporary folder, and its steps depend on their
// order because the loaded language is shared state that each switch replaces.
std::map<std::string, std::string> env;
// Gives null for a name not in the map, as getenv does, but an empty string for one set to
// nothing. The pointer is into the map, so it is good only until env is assigned again.
const char* Get(const char* name) {
    const auto it = env.find(name);
    return it == env.end() ? nullptr : it->second.c_str();
}

// Where `cmake --install` puts the catalogues for each place the data folder can be.
TEST(LocaleDir, IsTheShareLocaleOfTheDataFoldersPrefix) {
    const struct {
        const char* Data;
        const char* Locale;
    } cases[] = {
        {"/usr/share/games/hitchhaul", "/usr/share/locale"},
        {"/opt/hh/share/hitchhaul", "/opt/hh/share/locale"},
        {"/work/build/share/hitchhaul", "/work/build/share/locale"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(locale::LocaleDirFor(c.Data), fs::path(c.Locale)) << c.Data;
}

TEST(SystemLanguage, ReadsTheVariablesInGettextsOrder) {
    // LANGUAGE beats LC_ALL, then LC_MESSAGES, then LANG. An empty, C or POSIX value is passed
    // over, so LC_ALL=POSIX with LANG=es_ES gives es_ES. The encoding and "@latin" are cut off,
    // while "en@pseudo" stays whole.
    const struct {
        std::map<std::string, std::string> Vars;
        const char* Want;
    } cases[] = {
        {{}, "en"},
        {{{"LANG", "de_DE.UTF-8"}}, "de_DE"},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, "fr_FR"},
        {{{"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "pl_PL.UTF-8"}}, "pl_PL"},
        {{{"LC_ALL", "pl_PL"}, {"LANGUAGE", "uk:ru"}}, "uk"},
        {{{"LANGUAGE", ""}, {"LANG", "tr_TR.UTF-8"}}, "tr_TR"},
        {{{"LANG", "C.UTF-8"}}, "en"},
        {{{"LC_ALL", "POSIX"}, {"LANG", "es_ES"}}, "es_ES"},
        {{{"LANG", "sr_RS@latin"}}, "sr_RS"},
        {{{"LANGUAGE", "en@pseudo"}}, "en@pseudo"},
    };
    for (const auto& c : cases) {
        env = c.Vars;
        EXPECT_EQ(locale::SystemLanguage(Get), c.Want) << c.Want;
    }
    env.clear();
}

TEST(LanguageMatch, FindsTheNearestShippedCatalogue) {
    const std::vector<std::string> shipped = {"de", "es", "pt_BR", "ru", "uk"};
    // "pt_PT" has no exact match and takes the one catalogue sharing its language, "pt_BR". The
    // language must match whole, so "u" does not find "uk".
    const struct {
        const char* Code;
        const char* Want;
    } cases[] = {{"de", "de"},       {"de_AT", "de"}, {"pt_BR", "pt_BR"},
                 {"pt_PT", "pt_BR"}, {"pt", "pt_BR"}, {"ja_JP", ""},
                 {"", ""},           {"u", ""},       {"../../etc", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(locale::Match(c.Code, shipped), c.Want) << c.Code;
}

TEST(LanguageApply, LoadsTheCatalogueOrFallsBackToEnglish) {
    const fs::path dir = fs::temp_directory_path() / ("hh_locale_" + std::to_string(::getpid()));
    fs::create_directories(dir / "de" / "LC_MESSAGES");
    fs::create_directories(dir / "fr" / "LC_MESSAGES");
    {
        // A catalogue with one text, written by msgfmt's rules (little endian).
        const std::string key = std::string("mode") + '\x04' + "Hill", value = "Hügel";
        std::string mo;
        auto word = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i)
                mo.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        // Seven words of four bytes make a 28-byte header, so the key table starts at 28 and the
        // value table, one 8-byte entry later, at 36.
        word(0x950412de), word(0), word(1), word(28), word(36), word(0), word(0);
        // The texts start at 36 + 8 = 44. The key is 4 + 1 + 4 = 9 bytes; its length leaves out
        // the closing zero byte, but the value's offset counts it: 44 + 9 + 1 = 54.
        word(static_cast<uint32_t>(key.size())), word(44);
        word(static_cast<uint32_t>(value.size())), word(44 + static_cast<uint32_t>(key.size()) + 1);
        mo += key + '\0' + value + '\0';
        std::ofstream(dir / "de" / "LC_MESSAGES" / "hitchhaul.mo", std::ios::binary) << mo;
        std::ofstream(dir / "fr" / "LC_MESSAGES" / "hitchhaul.mo", std::ios::binary) << "not a mo";
    }
    EXPECT_EQ(locale::Installed(dir), (std::vector<std::string>{"de", "fr"}));
    EXPECT_EQ(locale::Apply("de_CH", dir), "de");
    EXPECT_EQ(hh::Tr("mode", "Hill").Str(), "Hügel");
    EXPECT_EQ(locale::Apply("fr", dir), "en"); // unreadable: English, with a log line
    // The failed load must also drop the German texts loaded before it.
    EXPECT_EQ(hh::Tr("mode", "Hill").Str(), "Hill");
    EXPECT_EQ(locale::Apply("de", dir), "de");
    EXPECT_EQ(locale::Apply("", dir), "en");
    EXPECT_EQ(hh::translation::Language(), "en");
    EXPECT_EQ(locale::Apply(hh::translation::kPseudo, dir), hh::translation::kPseudo);
    EXPECT_EQ(locale::Apply("en", dir), "en");
    fs::remove_all(dir);
}

} // namespace
