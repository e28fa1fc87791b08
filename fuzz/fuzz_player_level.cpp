// SPDX-License-Identifier: GPL-3.0-or-later
// A player's level file, as an import or the player's folder hands it over: any document gives a
// level with its name, countdown and slot in range, or an error that says why.
#include "engine/core/Log.h"
#include "scenes/levels/PlayerLevels.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hh::Log::SetEcho(false);
    hh::Log::Clear();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PlayerLevelLoad load = ParsePlayerLevel(text, "fuzz.json");
    if (!load && load.Error.empty())
        std::abort(); // a refusal always says why
    if (load) {
        const PlayerLevelInfo& info = load.Info;
        if (info.Name.empty() || info.Name.size() > 4 * kMaxPlayerLevelNameChars ||
            info.CountdownSeconds < kMinPlayerCountdownSeconds ||
            info.CountdownSeconds > kMaxPlayerCountdownSeconds || load.Level->Number < 1 ||
            load.Level->Number > 4 || load.Level->Hurdles.size() > kMaxBoxesPerList ||
            load.Level->Route.size() > kMaxRoutePoints || info.ContentHash.size() != 16)
            std::abort();
    }
    return 0;
}
