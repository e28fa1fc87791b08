// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file reader and the merge of the player's overrides: any document gives
// settings (defaults where it is wrong), any pair merges or is refused, and nothing crashes,
// however deep the nesting.
#include "ads/AdsSettings.h"
#include "engine/core/Log.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hh::Log::SetEcho(false);
    hh::Log::Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const AdsSettings settings = AdsSettings::Parse(text, "fuzz");
    (void)settings;
    // The same bytes as the player's overrides over the shipped shape, and split in two at the
    // first newline as a shipped document and its overrides.
    std::string why;
    const std::string merged = MergeSettingsText(
        R"({"ads": {"banners": [{"id": "b", "size": "banner"}], "houseNetwork": {"fillRate": 1}}})",
        text, &why);
    (void)AdsSettings::Parse(merged, "fuzz merged");
    const size_t cut = text.find('\n');
    if (cut != std::string_view::npos)
        (void)MergeSettingsText(text.substr(0, cut), text.substr(cut + 1), &why);
    return 0;
}
