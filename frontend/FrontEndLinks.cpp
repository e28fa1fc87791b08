// Reading the front end's addresses from the settings file.
#include "frontend/FrontEndLinks.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

FrontEndLinks FrontEndLinks::Parse(std::string_view text, std::string_view source) {
    FrontEndLinks links;
    const auto root = nlohmann::json::parse(text, nullptr, false);
    if (!root.is_object() || !root.contains("frontEnd"))
        return links;
    const auto& section = root["frontEnd"];
    const auto read = [&](const char* key, std::string& field) {
        if (!section.is_object() || !section.contains(key))
            return;
        const auto& value = section[key];
        // Only web addresses: anything else would be refused when opened anyway, and a silent
        // dead button is worse than the default page.
        if (value.is_string() && hh::Platform::IsOpenableURL(value.get<std::string>()))
            field = value.get<std::string>();
        else
            hh::Log::Warning(std::string(source) + ": \"" + key +
                             "\" should be an http or https address; default kept");
    };
    read("privacyPolicyUrl", links.PrivacyPolicyUrl);
    read("developerPageUrl", links.DeveloperPageUrl);
    read("storeListingUrl", links.StoreListingUrl);
    return links;
}

FrontEndLinks FrontEndLinks::Load(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in)
        return {};
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path.string());
}

FrontEndLinks& FrontEndLinks::Current() {
    static FrontEndLinks links;
    return links;
}
