// SPDX-License-Identifier: GPL-3.0-or-later
// The web addresses the game opens: the privacy policy, the maker's developer page and the
// game's own store listing (the menu's and the level end's Rate Us). Settings, not code: they
// live only in the "frontEnd" section of the game's settings file, and every one is opened only
// through hh::Platform::OpenURL (http and https).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct GameLinks {
    // Empty until read: a button whose address is missing opens nothing (and logs why).
    std::string PrivacyPolicyUrl;
    std::string DeveloperPageUrl;
    std::string StoreListingUrl;

    // Fields of the "frontEnd" object of a settings document; a missing, broken or non-web
    // address stays empty, with a log line.
    static GameLinks Parse(std::string_view json, std::string_view source = "settings");
    static GameLinks Load(const std::filesystem::path& path);

    // The links in force for this run.
    static GameLinks& Current();
};
