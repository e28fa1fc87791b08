// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/levels/PlayerLevels.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "scenes/levels/LevelEnvironment.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>

using nlohmann::json;

namespace {

// Code points in well-formed UTF-8 text; nothing when it is not UTF-8 or holds a control.
std::optional<size_t> CountCharacters(std::string_view text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); ++count) {
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t n = b < 0x80                 ? 1
                         : b >= 0xF0 && b <= 0xF4 ? 4
                         : b >= 0xE0              ? 3
                         : b >= 0xC2              ? 2
                                                  : 0;
        // The length is checked before the continuation bytes are read, so text[i + k] stays
        // inside the view when the text ends in the middle of a character.
        if (n == 0 || i + n > text.size() || (n == 1 && (b < 0x20 || b == 0x7F)))
            return std::nullopt;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return std::nullopt;
        i += n;
    }
    return count;
}

// FNV-1a over the canonical text: stable across runs and machines, and enough to tell one
// player's edits apart (it keys records, it guards nothing).
std::string HashText(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    // Sixteen hex digits and the terminator; the zero padding keeps every hash the same length.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// The reason a player's own field is wrong, or empty; fills `info` as it goes.
std::string ReadInfo(const json& root, LevelMode mode, PlayerLevelInfo& info, int& slot) {
    // Fields are checked in turn and the first bad one ends the reading, so on an error info may
    // be partly filled and slot may still hold the caller's value.
    auto name = root.find("name");
    if (name == root.end())
        return "name: missing field \"name\" (a player's level names itself instead of a number)";
    if (!name->is_string())
        return "name: expected text";
    info.Name = name->get<std::string>();
    // The limit is on characters, not bytes: a two-byte letter such as é counts once.
    const auto chars = CountCharacters(info.Name);
    if (!chars || *chars == 0 || *chars > kMaxPlayerLevelNameChars)
        return "name: expected 1 to " + std::to_string(kMaxPlayerLevelNameChars) +
               " characters of text";

    auto countdown = root.find("countdown");
    if (countdown == root.end())
        return "countdown: missing field \"countdown\"";
    // The integer test comes first: get would throw on text, and would cut 30.5 down to 30 instead
    // of refusing it.
    if (!countdown->is_number_integer() ||
        countdown->get<long long>() < kMinPlayerCountdownSeconds ||
        countdown->get<long long>() > kMaxPlayerCountdownSeconds)
        return "countdown: expected whole seconds from " +
               std::to_string(kMinPlayerCountdownSeconds) + " to " +
               std::to_string(kMaxPlayerCountdownSeconds);
    info.CountdownSeconds = static_cast<int>(countdown->get<long long>());

    auto weather = root.find("weather");
    if (weather == root.end())
        return "weather: missing field \"weather\"";
    if (!weather->is_string() || std::find(kPlayerWeathers.begin(), kPlayerWeathers.end(),
                                           weather->get<std::string>()) == kPlayerWeathers.end())
        return "weather: expected one of day, snow, rain, night";
    info.Weather = weather->get<std::string>();
    // A known weather can still be refused here, since the slot depends on the mode as well.
    const auto s = PlayerLevelSlot(mode, info.Weather);
    if (!s)
        return "weather: the " + std::string(LevelModeName(mode)) + " has day and rain only";
    slot = *s;

    // Optional, but when present it must hold exactly these two texts. The contains tests must
    // precede the lookups, because operator[] on a const json object requires the key to exist.
    if (auto checked = root.find("checked"); checked != root.end()) {
        if (!checked->is_object() || !checked->contains("gameVersion") ||
            !checked->contains("contentHash") || !(*checked)["gameVersion"].is_string() ||
            !(*checked)["contentHash"].is_string() || checked->size() != 2)
            return "checked: expected {\"gameVersion\": text, \"contentHash\": text}";
        info.CheckedVersion = (*checked)["gameVersion"].get<std::string>().substr(0, 64);
        info.CheckedHash = (*checked)["contentHash"].get<std::string>().substr(0, 64);
    }
    if (auto version = root.find("version"); version != root.end() && version->is_number_integer())
        info.Version = static_cast<int>(version->get<long long>());

    // The name and the check stamp are left out of the hash, so renaming or stamping a level keeps
    // its ContentHash and the record name built from it. Any other field, the countdown and
    // weather included, changes it. Objects keep their keys sorted and dump writes no extra
    // spacing, so layout, comments and key order in the file make no difference.
    json content = root;
    content.erase("name");
    content.erase("checked");
    info.ContentHash = HashText(content.dump());
    return {};
}

} // namespace

// Turns a weather into the level number whose environment has it: rain is 2 in the City but 3 on
// the Hill. Snow and night in the two town modes, and unknown words in every mode, give nothing.
std::optional<int> PlayerLevelSlot(LevelMode mode, std::string_view weather) {
    // Each environment dresses its levels by number: the lot and the city alternate day and
    // rain, the country runs day, snow, rain and night.
    const bool town = mode == LevelMode::City || mode == LevelMode::Parking;
    if (weather == "day")
        return 1;
    if (weather == "rain")
        return town ? 2 : 3;
    if (town)
        return std::nullopt;
    if (weather == "snow")
        return 2;
    if (weather == "night")
        return 4;
    return std::nullopt;
}

PlayerLevelLoad ParsePlayerLevel(std::string_view text, std::string_view source) {
    PlayerLevelLoad result;
    // With exceptions off, bad JSON comes back as a discarded value, which must be tested before
    // anything else is asked of it.
    const json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false,
                                  /*ignore_comments=*/true);
    if (root.is_discarded()) {
        result.Error = std::string(source) + ": not valid JSON";
        return result;
    }
    if (!root.is_object()) {
        result.Error = std::string(source) + ": level: expected an object";
        return result;
    }
    // The mode first: the weather's slot depends on it. The content reader checks it again.
    LevelMode mode = LevelMode::Hill;
    // A missing or unknown mode is passed over here and Hill stands in, so ReadInfo can still run
    // and report on the player's own fields.
    if (auto m = root.find("mode"); m != root.end() && m->is_string()) {
        if (auto parsed = LevelModeFromName(m->get<std::string>()))
            mode = *parsed;
    }
    int slot = 1;
    if (std::string why = ReadInfo(root, mode, result.Info, slot); !why.empty()) {
        result.Error = std::string(source) + ": " + why;
        return result;
    }
    // The same text is read a second time for the level itself, with the slot standing in for the
    // number a player's file does not carry. Info is already filled by then, so it stays available
    // even when the content is refused.
    LevelLoad content = ParseLevelContent(text, source, slot);
    if (!content) {
        result.Error = std::move(content.Error);
        return result;
    }
    result.Level = std::move(content.Level);
    return result;
}

PlayerLevelLoad LoadPlayerLevel(const std::filesystem::path& path) {
    PlayerLevelLoad result;
    // The read is capped at kMaxLevelFileBytes, and a file over the cap gets its own message,
    // apart from one that cannot be read at all.
    const hh::FileRead read = hh::ReadFile(path, kMaxLevelFileBytes);
    if (read)
        result = ParsePlayerLevel(read.Bytes, hh::PrintablePath(path.filename()));
    else if (read.TooLarge)
        result.Error = hh::PrintablePath(path.filename()) + ": file too large";
    else
        result.Error = hh::PrintablePath(path.filename()) + ": cannot read (" + read.Reason + ")";
    if (!result)
        hh::Log::Error("Level file " + result.Error);
    return result;
}

// The name follows the content alone, so equal content under two file names shares one record, and
// KeepPlayerLevel then holds on to the first load.
std::string PlayerLevelRecordName(const PlayerLevelInfo& info) {
    return "User" + info.ContentHash;
}

bool ValidPlayerLevelStem(std::string_view stem) {
    // Refusing a leading dot rules out hidden files as well as "." and "..".
    if (stem.empty() || stem.size() > 64 || stem.front() == '.')
        return false;
    // The ranges are spelled out so the answer does not depend on the locale; bytes of non-ASCII
    // letters fail.
    return std::all_of(stem.begin(), stem.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == ' ' || c == '-' || c == '_' || c == '.';
    });
}

std::vector<PlayerLevelEntry> ListPlayerLevels(const std::filesystem::path& dir) {
    std::vector<PlayerLevelEntry> entries;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec)
        return entries; // no folder yet: no levels of the player's own
    for (const auto& file : it) {
        // Only .json files become entries, so others in the folder do not use up the limit. It is
        // applied in the order the directory yields its files, before the sort.
        if (entries.size() >= kMaxPlayerLevelFiles) {
            hh::Log::Warning("Player levels: only the first " +
                             std::to_string(kMaxPlayerLevelFiles) + " files of " +
                             hh::PrintablePath(dir) + " are listed");
            break;
        }
        const std::filesystem::path& path = file.path();
        // The match is case-sensitive, and only the last extension is split off: "a.b.json" has
        // the stem "a.b".
        if (path.extension() != ".json")
            continue;
        PlayerLevelEntry entry;
        entry.Stem = path.stem().string();
        entry.Path = path;
        // A file with a refused name is not opened, but it still gets an entry, so the player can
        // see why it is not offered.
        if (!ValidPlayerLevelStem(entry.Stem)) {
            entry.Stem = hh::PrintablePath(path.stem());
            entry.Load.Error = entry.Stem + ".json: the file name may hold letters, digits, "
                                            "spaces, '-', '_' and '.' only";
        } else {
            entry.Load = LoadPlayerLevel(path);
        }
        entries.push_back(std::move(entry));
    }
    // A level that failed to load may have no usable name, so it sorts by its file stem among the
    // names of the others. Levels of the same name are ordered by stem, which keeps the list
    // independent of directory order.
    auto key = [](const PlayerLevelEntry& e) { return e.Load ? e.Load.Info.Name : e.Stem; };
    std::sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
        return key(a) != key(b) ? key(a) < key(b) : a.Stem < b.Stem;
    });
    return entries;
}
