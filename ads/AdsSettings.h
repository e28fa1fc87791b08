// SPDX-License-Identifier: GPL-3.0-or-later
// Advertising and cross-promotion settings read at start-up from a JSON file (by default
// settings.json in the game's data folder, or the file named by $HH_SETTINGS): ad unit ids, banner
// slots, the house-ad network's fill rate and timing, and the two feed addresses. A missing or
// broken file, or a field of the wrong type, falls back to the defaults with a log line.
#pragma once

#include "ads/BannerClass.h"
#include "engine/adsdk/HouseAdNetwork.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AdsManager;
class CrossPromotionManager;

struct AdsSettings {
    std::string InterstitialAdId = "house-interstitial";
    std::string RewardedVideoId = "house-rewarded";
    // Absent ("banners": null): no slots, and the ads manager logs "No Banner".
    std::optional<std::vector<BannerClass>> Banners = DefaultBanners();
    hh::HouseAdSettings HouseNetwork = GameHouseNetwork();
    // Empty: that cross-promotion spot stays hidden.
    std::string IconAdXmlFileLink;
    std::string PopUpAdXmlFileLink;

    static std::vector<BannerClass> DefaultBanners();
    // The house network as the game ships it: an interstitial closes itself after 5 s, and shows
    // at most once a level and once every 3 minutes.
    static hh::HouseAdSettings GameHouseNetwork();

    static AdsSettings Parse(std::string_view json, std::string_view source = "settings");
    static AdsSettings Load(const std::filesystem::path& path);
    // $HH_SETTINGS when set, else settings.json in the game's data folder.
    static std::filesystem::path DefaultPath();

    // Fills the configured fields of the managers (before their creation step runs, that is
    // inside a scene construction).
    void ApplyTo(AdsManager& ads) const;
    void ApplyTo(CrossPromotionManager& crossPromotion) const;
    // Makes a house-ad network with these settings the process-wide network, unless a network
    // was chosen already (a test's recording fake): safe to call from the first scene.
    // True when it installed one.
    bool InstallHouseNetwork() const;
};

// The settings document of this run, as JSON text: the file at `path` (the shipped one,
// --settings or $HH_SETTINGS) with the player's own file `overrides` laid over it key by key
// (objects merge, any other value replaces). No overrides file is the usual case and says
// nothing; a broken one is ignored with a log line naming it.
std::string ReadSettingsDocument(const std::filesystem::path& path,
                                 const std::filesystem::path& overrides);
// Deepest nesting of arrays and objects a settings document may have; the game's own needs 4.
inline constexpr int kMaxSettingsDepth = 64;
// False when `text` nests arrays or objects deeper than kMaxSettingsDepth (found without
// recursion, before anything walks the tree).
bool WithinSettingsDepth(std::string_view text);
// `over` laid over `base` (both JSON text) as ReadSettingsDocument lays the player's file over
// the shipped one. When `over` cannot be used (nested too deep, no JSON object), `base` comes
// back unchanged and `why` says why (" nests deeper than 64 levels"); `why` is left empty
// otherwise.
std::string MergeSettingsText(std::string_view base, std::string_view over, std::string* why);
// settings.json in the player's config folder ($XDG_CONFIG_HOME/hitchhaul).
std::filesystem::path UserSettingsPath();
