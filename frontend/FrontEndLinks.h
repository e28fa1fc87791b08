// The addresses the front end opens: the privacy policy, the maker's developer page and the
// game's own store listing. Settings, not code: the app fills them from its settings file, and
// every one is opened only through hh::Platform::OpenURL, which takes http and https alone.
#pragma once

#include <string>

struct FrontEndLinks {
    std::string PrivacyPolicyUrl = "https://hitchhaul.example.com/privacy";
    std::string DeveloperPageUrl = "https://hitchhaul.example.com/games";
    std::string StoreListingUrl = "https://hitchhaul.example.com/store/hitchhaul";

    // The links in force for this run.
    static FrontEndLinks& Current();
};
