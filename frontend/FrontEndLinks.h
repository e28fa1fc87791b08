// The addresses the front end opens: the privacy policy, the maker's developer page and the
// game's own store listing. Settings, not code: read from the "frontEnd" section of the game's
// settings file, and every one is opened only through hh::Platform::OpenURL (http and https).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct FrontEndLinks {
    std::string PrivacyPolicyUrl = "https://hitchhaul.example.com/privacy";
    std::string DeveloperPageUrl = "https://hitchhaul.example.com/games";
    std::string StoreListingUrl = "https://hitchhaul.example.com/store/hitchhaul";

    // Fields of the "frontEnd" object of a settings document; a missing, broken or non-web
    // address keeps its default, with a log line.
    static FrontEndLinks Parse(std::string_view json, std::string_view source = "settings");
    static FrontEndLinks Load(const std::filesystem::path& path);

    // The links in force for this run.
    static FrontEndLinks& Current();
};
