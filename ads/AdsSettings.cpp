// SPDX-License-Identifier: GPL-3.0-or-later
// Settings file reader for ads and cross-promotion.
#include "ads/AdsSettings.h"

#include "ads/AdsManager.h"
#include "ads/CrossPromotionManager.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <iterator>

using nlohmann::json;

namespace {

// Turns JSON text into AdsSettings and copies the result into the two managers. Load reads one
// file and hands its bytes to Parse, which starts from the built-in defaults and overwrites just
// the fields that are present with the right type. ReadSettingsDocument is a separate path that
// yields text: it lays the player's file over the shipped one through MergeSettingsText, in a form
// Parse can take. An unreadable file ends in defaults and a log line. ApplyTo has to run before
// the ads manager's creation step, which uses the values at once.
constexpr size_t kMaxSettingsBytes = 1024 * 1024;

// Each reading method leaves `out` untouched when the key is absent or has another type, so the
// value already there acts as the default. A null counts as another type and is logged.
struct Reader {
    std::string Source;

    void Bad(const std::string& key, const char* want) const {
        hh::Log::Warning(Source + ": \"" + key + "\" should be " + want + "; default kept");
    }
    void String(const json& o, const char* key, std::string& out) const {
        if (!o.contains(key))
            return;
        if (o[key].is_string())
            out = o[key].get<std::string>();
        else
            Bad(key, "a string");
    }
    void Number(const json& o, const char* key, double& out) const {
        if (!o.contains(key))
            return;
        if (o[key].is_number())
            out = o[key].get<double>();
        else
            Bad(key, "a number");
    }
    template <class Int> void Integer(const json& o, const char* key, Int& out) const {
        if (!o.contains(key))
            return;
        // 2 passes but 2.0 does not, since a number written with a fraction is stored as floating
        // point.
        if (o[key].is_number_integer())
            out = o[key].get<Int>();
        else
            Bad(key, "a whole number");
    }
    void Bool(const json& o, const char* key, bool& out) const {
        if (!o.contains(key))
            return;
        if (o[key].is_boolean())
            out = o[key].get<bool>();
        else
            Bad(key, "true or false");
    }
    // An enumeration by name or by its number.
    template <class E, size_t N>
    void Enum(const json& o, const char* key, E& out, const char* const (&names)[N]) const {
        if (!o.contains(key))
            return;
        const json& v = o[key];
        // Taken without a check against the names: a position of 9 is kept, and BannerClass then
        // places the banner in the centre; a sample size of 9 gives an empty size.
        if (v.is_number_integer()) {
            out = static_cast<E>(v.get<int32_t>());
            return;
        }
        if (v.is_string()) {
            for (size_t i = 0; i < N; ++i) {
                // The index of the matching name becomes the value, so a name array must follow
                // its enumerators' order from 0.
                if (v.get<std::string>() == names[i]) {
                    out = static_cast<E>(i);
                    return;
                }
            }
        }
        Bad(key, "one of the listed names or a number");
    }
};

// Index equals enumerator value: "BottomCentre" sits at 3, as in BannerSamplePositions. A name
// inserted in the middle would shift the ones after it.
const char* const kPositions[] = {"TopCentre",   "TopRight",   "TopLeft",     "BottomCentre",
                                  "BottomRight", "BottomLeft", "ScreenCentre"};
const char* const kSizes[] = {"StandardBanner320x50_Phone_Tablets",
                              "LargeBanner320x100_Phone_Tablets",
                              "MediumRectangle300x250_Phone_Tablets", "AdaptiveBannerFullWidth"};

} // namespace

std::vector<BannerClass> AdsSettings::DefaultBanners() {
    BannerClass slot;
    slot.Name = "Bottom";
    slot.Id = "house-banner";
    slot.Banner_Sample_Position = BannerSamplePositions::BottomCentre;
    slot.UseBannerSampleSize = true;
    slot.Banner_Sample_Sizes = BannerSampleSizes::AdaptiveBannerFullWidth;
    return {slot};
}

hh::HouseAdSettings AdsSettings::GameHouseNetwork() {
    hh::HouseAdSettings s;
    s.InterstitialAutoCloseSeconds = 5.0;
    s.InterstitialMinIntervalSeconds = 180.0;
    s.InterstitialsPerCycle = 1;
    // Our own modes, each card with the mode page's picture of it.
    s.Cards = {
        {"mode:Parking", "Parking mode", "Back your trailer into a painted bay, in sun and rain.",
         "Continue"},
        {"mode:Bumpy", "Bumpy fields", "Ruts, ridges and snow: keep the load on board.",
         "Continue"},
        {"mode:City", "City deliveries", "Traffic, gates and tight corners between the houses.",
         "Continue"},
        {"mode:Offroad", "Offroad tracks", "Mud, water and narrow bridges across the farm.",
         "Continue"},
        {"mode:Hill", "Hill climbs", "Steep lanes up and down: mind the brakes.", "Continue"},
    };
    return s;
}

AdsSettings AdsSettings::Parse(std::string_view text, std::string_view source) {
    AdsSettings s;
    // The last argument turns exceptions off: broken text gives a discarded value, caught by the
    // next test together with valid JSON that is no object, such as a list.
    const json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        hh::Log::Warning(std::string(source) + " is not a JSON object; default ad settings used");
        return s;
    }
    Reader r{std::string(source)};
    if (root.contains("ads") && root["ads"].is_object()) {
        const json& ads = root["ads"];
        r.String(ads, "interstitialAdId", s.InterstitialAdId);
        r.String(ads, "rewardedVideoId", s.RewardedVideoId);
        if (ads.contains("banners")) {
            const json& list = ads["banners"];
            if (list.is_null()) {
                // Distinct from an empty list: no value makes the manager log "No Banner", while
                // [] gives it a list without slots.
                s.Banners.reset();
            } else if (list.is_array()) {
                // Drops the default slot first, so the file's list replaces it instead of adding
                // to it.
                s.Banners.emplace();
                for (const json& b : list) {
                    if (!b.is_object()) {
                        r.Bad("banners", "a list of objects");
                        // Only the bad entry is lost, but later slots move up: in a list of
                        // object, 5, object, the second object gets banner index 1, not 2.
                        continue;
                    }
                    // Starts from BannerClass's own defaults, not from the "Bottom" slot: an entry
                    // with just an id is a custom 0 by 0 banner at the top centre.
                    BannerClass slot;
                    r.String(b, "name", slot.Name);
                    r.String(b, "id", slot.Id);
                    r.Enum(b, "position", slot.Banner_Sample_Position, kPositions);
                    r.Bool(b, "useSampleSize", slot.UseBannerSampleSize);
                    r.Enum(b, "sampleSize", slot.Banner_Sample_Sizes, kSizes);
                    r.Integer(b, "width", slot.BannerWidth);
                    r.Integer(b, "height", slot.BannerHeight);
                    s.Banners->push_back(std::move(slot));
                }
            } else {
                r.Bad("banners", "a list or null");
            }
        }
        if (ads.contains("houseNetwork") && ads["houseNetwork"].is_object()) {
            const json& h = ads["houseNetwork"];
            r.Number(h, "fillRate", s.HouseNetwork.FillRate);
            r.Number(h, "loadLatencySeconds", s.HouseNetwork.LoadLatencySeconds);
            r.Number(h, "rewardedVideoSeconds", s.HouseNetwork.RewardedVideoSeconds);
            r.Number(h, "interstitialAutoCloseSeconds",
                     s.HouseNetwork.InterstitialAutoCloseSeconds);
            r.Number(h, "interstitialMinIntervalSeconds",
                     s.HouseNetwork.InterstitialMinIntervalSeconds);
            // The file says "level" where the network says cycle; AdsManager::BeginLevelCycle
            // starts one per level.
            r.Integer(h, "interstitialsPerLevel", s.HouseNetwork.InterstitialsPerCycle);
            r.Integer(h, "seed", s.HouseNetwork.Seed);
        }
    }
    if (root.contains("crossPromotion") && root["crossPromotion"].is_object()) {
        const json& cp = root["crossPromotion"];
        r.String(cp, "iconAdXmlFileLink", s.IconAdXmlFileLink);
        r.String(cp, "popUpAdXmlFileLink", s.PopUpAdXmlFileLink);
    }
    return s;
}

namespace {

// The settings file and the player's overrides, read the careful way: a pipe or a device named
// there is refused at once instead of hanging the start-up.
hh::FileRead ReadLimited(const std::filesystem::path& path) {
    // The log messages below spell this limit as 1 MiB, so a new limit needs new texts.
    return hh::ReadFile(path, kMaxSettingsBytes);
}

// Objects merge key by key, recursively; anything else in `over` (a list, a null, a number)
// replaces what `base` had, so "banners": null still means no slots.
void LayOver(json& base, const json& over) {
    // For example, {"a":{"x":1,"y":2}} overlaid with {"a":{"y":3}} becomes {"a":{"x":1,"y":3}}:
    // "a" merges as an object, "y" is replaced.
    if (!base.is_object() || !over.is_object()) {
        base = over;
        return;
    }
    for (const auto& [key, value] : over.items()) {
        // Recurses only where both sides have the key, so the depth checks in MergeSettingsText
        // bound the stack this needs.
        if (base.contains(key))
            LayOver(base[key], value);
        else
            base[key] = value;
    }
}

} // namespace

AdsSettings AdsSettings::Load(const std::filesystem::path& path) {
    const hh::FileRead read = ReadLimited(path);
    // A missing file is normal and gets a plain line; one that exists but cannot be read gets a
    // warning. Both return the defaults.
    if (read.State == hh::FileRead::Status::Missing) {
        hh::Log::Write("No settings file at " + path.string() + "; default ad settings used");
        return {};
    }
    if (!read) {
        hh::Log::Warning(read.TooLarge
                             ? path.string() + " is larger than 1 MiB; default ad settings used"
                             : read.Error + "; default ad settings used");
        return {};
    }
    return Parse(read.Bytes, path.string());
}

std::string ReadSettingsDocument(const std::filesystem::path& path,
                                 const std::filesystem::path& overrides) {
    hh::FileRead shipped = ReadLimited(path);
    std::string text = shipped.Bytes;
    if (!shipped) {
        hh::Log::Warning(shipped.State == hh::FileRead::Status::Missing
                             ? path.string() + " cannot be read; default settings used"
                         : shipped.TooLarge
                             ? path.string() + " is larger than 1 MiB; default settings used"
                             : shipped.Error + "; default settings used");
        // An empty object rather than an early return, so the player's own file can still be laid
        // over it.
        text = "{}";
    } else if (!WithinSettingsDepth(text)) {
        hh::Log::Warning(path.string() + " nests deeper than " + std::to_string(kMaxSettingsDepth) +
                         " levels; default settings used");
        text = "{}";
    }
    if (overrides.empty())
        return text;
    const hh::FileRead own = ReadLimited(overrides);
    if (own.State == hh::FileRead::Status::Missing) // the usual case: the player changed nothing
        return text;
    if (!own) {
        hh::Log::Warning(own.TooLarge ? overrides.string() +
                                            " is no JSON object (or larger than 1 MiB); your "
                                            "settings there are ignored"
                                      : own.Error + "; your settings there are ignored");
        return text;
    }
    std::string why;
    // MergeSettingsText writes `why` only when it refuses, so the string must start empty; still
    // being empty afterwards is the sign of success.
    std::string merged = MergeSettingsText(text, own.Bytes, &why);
    if (!why.empty()) {
        hh::Log::Warning(overrides.string() + why + "; your settings there are ignored");
        return text;
    }
    hh::Log::Write("Settings from " + path.string() + " with your changes from " +
                   overrides.string());
    return merged;
}

std::string MergeSettingsText(std::string_view base, std::string_view over, std::string* why) {
    // A refusal hands back the base text byte for byte, whereas a merge writes it out anew, so
    // spacing and key order may differ.
    auto refuse = [&](const std::string& reason) {
        if (why)
            *why = reason;
        return std::string(base);
    };
    // Checked before parsing: the merge and the copies it makes walk the tree recursively.
    if (!WithinSettingsDepth(over))
        return refuse(" nests deeper than " + std::to_string(kMaxSettingsDepth) + " levels");
    const json mine = json::parse(over, nullptr, false);
    if (!mine.is_object())
        return refuse(" is no JSON object");
    // A base that is too deep or broken causes no refusal: it becomes an empty object, and the
    // result is `over` alone.
    json merged = WithinSettingsDepth(base) ? json::parse(base, nullptr, false)
                                            : json(json::value_t::discarded);
    if (!merged.is_object())
        merged = json::object();
    LayOver(merged, mine);
    return merged.dump();
}

bool WithinSettingsDepth(std::string_view text) {
    // A scan of the brackets outside strings, without recursion: 50,000 nested "[" are refused
    // here, in a loop, rather than in a recursive walk that runs out of stack.
    int depth = 0;
    // Brackets inside strings are text and must not count: {"a":"[["} has depth 1.
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash skips the next character, so an escaped quote does not end the string.
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // 64 open levels pass; the bracket that opens the 65th is refused.
            if (++depth > kMaxSettingsDepth)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::filesystem::path UserSettingsPath() {
    const std::filesystem::path dir = hh::UserConfigDir();
    // Without the test, an empty folder would give the relative path settings.json, looked up in
    // the working directory. The empty path instead tells ReadSettingsDocument that there are no
    // overrides.
    return dir.empty() ? std::filesystem::path() : dir / "settings.json";
}

std::filesystem::path AdsSettings::DefaultPath() {
    if (const char* env = std::getenv("HH_SETTINGS"); env && *env)
        return env;
    return hh::DataPath("settings.json");
}

// AwakeRegistered loads with these ids and slots, so values set later would miss the first
// requests. A later call would also replace the slots and drop the banner views they hold.
void AdsSettings::ApplyTo(AdsManager& ads) const {
    ads.InterstitialAdId = InterstitialAdId;
    ads.RewardedVideoId = RewardedVideoId;
    ads.BannerHandler = Banners;
}

void AdsSettings::ApplyTo(CrossPromotionManager& crossPromotion) const {
    crossPromotion.IconAdXmlFileLink = IconAdXmlFileLink;
    crossPromotion.PopUpAdXmlFileLink = PopUpAdXmlFileLink;
}

bool AdsSettings::InstallHouseNetwork() const {
    // A network already in place is kept, because adverts made by it may be in use.
    if (hh::MobileAds::NetworkChosen())
        return false;
    hh::MobileAds::SetNetwork(std::make_shared<hh::HouseAdNetwork>(HouseNetwork));
    return true;
}
