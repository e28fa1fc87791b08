// SPDX-License-Identifier: GPL-3.0-or-later
// The cross-promotion feed reader with the entry choice, on arbitrary documents.
#include "ads/CrossPromotionFeed.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hh::Log::SetEcho(false);
    hh::Log::Clear();
    hh::Random::Seed(static_cast<uint32_t>(size));
    const std::string_view doc(reinterpret_cast<const char*>(data), size);
    const CrossPromotionPick pick = PickCrossPromotionEntry(doc);
    using O = CrossPromotionPick::Outcome;
    if (pick.Result == O::Picked &&
        (pick.EntryCount <= 0 || pick.Index < 0 || pick.Index >= pick.EntryCount))
        std::abort(); // the chosen entry lies inside the document's entries
    const std::string_view link = LinkAsWritten(pick.StoreLink);
    if (!link.empty() && (link.front() == ' ' || link.back() == '\n'))
        std::abort();
    return 0;
}
