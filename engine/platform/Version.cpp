// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/platform/Version.h"

namespace hh {

const char* GameVersion() {
    return HH_VERSION;
}

std::string GameTitle() {
    // One operand must be a std::string, since two char pointers cannot be added.
    return std::string("HitchHaul ") + GameVersion();
}

} // namespace hh
