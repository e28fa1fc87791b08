// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file reader: any document gives settings (defaults where it is wrong), no crash.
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
    return 0;
}
