// SPDX-License-Identifier: GPL-3.0-or-later
// The level file reader: any document gives a level that passes its own checks, or an error.
#include "engine/core/Log.h"
#include "scenes/levels/LevelData.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hh::Log::SetEcho(false);
    hh::Log::Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const LevelLoad load = ParseLevel(text, "fuzz/1.json");
    if (!load && load.Error.empty())
        std::abort(); // a refusal always says why
    return 0;
}
