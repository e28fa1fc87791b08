// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/platform/Locale.h"

#include "engine/core/Log.h"
#include "engine/core/Translate.h"
#include "engine/platform/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace hh::locale {

namespace {

// A .mo of ours is a few tens of kilobytes; anything past this is not one.
constexpr std::uintmax_t kMaxCatalogBytes = 4u << 20;

// Cuts at the first '.' or '@', so "sr_RS.UTF-8@latin" gives "sr_RS"; with neither, find_first_of
// returns npos and the whole value stays. The result is a view into `value`, which must outlive
// it.
std::string_view Clean(std::string_view value) {
    // The pseudo-language keeps its modifier: LANGUAGE=en@pseudo shows every layout stretched.
    if (value == translation::kPseudo)
        return value;
    const std::string_view code = value.substr(0, value.find_first_of(".@"));
    return code == "C" || code == "POSIX" ? std::string_view() : code;
}

} // namespace

std::string SystemLanguage(const char* (*get)(const char*)) {
    // LANGUAGE is a list ("de:en"), and gettext ignores it under the C locale.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = get(name);
        if (!value || !*value)
            continue;
        std::string_view v(value);
        // Only the first entry counts: "de:en" gives "de", while ":en" gives an empty code and the
        // loop goes on to LC_ALL.
        if (std::string_view(name) == "LANGUAGE")
            v = v.substr(0, v.find(':'));
        if (const std::string_view code = Clean(v); !code.empty())
            return std::string(code);
    }
    return "en";
}

std::string SystemLanguage() {
    return SystemLanguage([](const char* name) -> const char* { return std::getenv(name); });
}

fs::path LocaleDirFor(const fs::path& dataDir) {
    fs::path share = dataDir.parent_path();
    // Debian's games keep their data in share/games, their catalogues in share/locale.
    if (share.filename() == "games")
        share = share.parent_path();
    return share / "locale";
}

fs::path LocaleDir() {
    return LocaleDirFor(GameData().Dir);
}

// A folder that is missing or cannot be opened sets `ec` at once, so the loop never runs and the
// list is empty.
std::vector<std::string> Installed(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path mo = it->path() / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
        // An error here does not end the scan: increment(ec) overwrites `ec` before the loop tests
        // it again.
        if (fs::is_regular_file(mo, ec))
            out.push_back(it->path().filename().string());
    }
    // Directory order is unspecified; sorting makes the last pass of Match pick the same catalogue
    // on every run.
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> Installed() {
    return Installed(LocaleDir());
}

std::string Match(std::string_view code, const std::vector<std::string>& installed) {
    auto has = [&](std::string_view c) {
        return std::find(installed.begin(), installed.end(), c) != installed.end();
    };
    if (code.empty())
        return "";
    if (has(code))
        return std::string(code);
    const std::string_view language = code.substr(0, code.find('_'));
    if (has(language))
        return std::string(language);
    // The first entry wins: "pt_AO" with "pt_BR" and "pt_PT" installed takes "pt_BR". Whole
    // language parts are compared, so "fi" never takes "fil".
    for (const std::string& c : installed) {
        if (std::string_view(c).substr(0, c.find('_')) == language)
            return c;
    }
    return "";
}

std::string Apply(std::string_view code, const fs::path& dir) {
    if (code == translation::kPseudo) {
        translation::Use(translation::kPseudo, nullptr);
        return translation::kPseudo;
    }
    // Plain English skips the folder scan. "en_GB" does go through Match, and ends as English when
    // no catalogue for "en" is installed.
    const std::string chosen = (code.empty() || code == "en") ? "" : Match(code, Installed(dir));
    if (chosen.empty()) {
        translation::Use("en", nullptr);
        return "en";
    }
    const fs::path file = dir / chosen / "LC_MESSAGES" / (std::string(kDomain) + ".mo");
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    // The size is checked before reading, so an oversized file is never loaded into memory. Any
    // failure here leaves `bytes` empty, which the next test treats like a catalogue that does not
    // parse.
    if (!ec && size <= kMaxCatalogBytes && in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto catalog = std::make_shared<Catalog>();
    if (bytes.empty() || !catalog->LoadMo(bytes)) {
        Log::Error("translation catalogue '" + file.string() + "' cannot be read; using English");
        translation::Use("en", nullptr);
        return "en";
    }
    // The code in force may differ from the one asked for: "de_AT" returns "de" when only that is
    // installed.
    translation::Use(chosen, std::move(catalog));
    return chosen;
}

std::string Apply(std::string_view code) {
    return Apply(code, LocaleDir());
}

} // namespace hh::locale
