// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the game's web addresses from the settings file.
#include "state/GameLinks.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

// Exceptions are off in the parse, so malformed text gives a discarded value that is not an
// object. All three reads then take the missing-key path, and the result is three empty links and
// three warnings.
GameLinks GameLinks::Parse(std::string_view text, std::string_view source) {
    GameLinks links;
    const auto root = nlohmann::json::parse(text, nullptr, false);
    // The order of the tests matters: indexing a const JSON object with an absent key is
    // undefined, so contains() has to come before the lookup.
    const bool hasSection =
        root.is_object() && root.contains("frontEnd") && root["frontEnd"].is_object();
    // Each key is judged on its own, so one bad address leaves the other two usable.
    const auto read = [&](const char* key, std::string& field) {
        if (!hasSection || !root["frontEnd"].contains(key)) {
            hh::Log::Warning(std::string(source) + ": no \"frontEnd\" \"" + key +
                             "\"; its button opens nothing");
            return;
        }
        const auto& value = root["frontEnd"][key];
        // Only web addresses: anything else would be refused when opened anyway; say so now,
        // where the fault is, rather than at the click.
        if (value.is_string() && hh::Platform::IsOpenableURL(value.get<std::string>()))
            field = value.get<std::string>();
        else
            hh::Log::Warning(std::string(source) + ": \"" + key +
                             "\" should be an http or https address; its button opens nothing");
    };
    read("privacyPolicyUrl", links.PrivacyPolicyUrl);
    read("developerPageUrl", links.DeveloperPageUrl);
    read("storeListingUrl", links.StoreListingUrl);
    return links;
}

GameLinks GameLinks::Load(const std::filesystem::path& path) {
    // The read is capped at 1 MiB.
    const hh::FileRead read = hh::ReadFile(path, 1024 * 1024);
    if (!read) {
        hh::Log::Warning("settings file " + path.string() + " cannot be read (" + read.Reason +
                         "); no web addresses");
        return {};
    }
    return Parse(read.Bytes, path.string());
}

// Created empty on the first call and shared from then on. Load and Parse return separate values
// and never touch it, so their result takes effect only once a caller assigns it through this
// reference.
GameLinks& GameLinks::Current() {
    static GameLinks links;
    return links;
}
