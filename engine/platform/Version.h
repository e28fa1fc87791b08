// SPDX-License-Identifier: GPL-3.0-or-later
// The game's version, as the build (the project's version) gives it.
#pragma once

#include <string>

namespace hh {

// "0.1.0".
const char* GameVersion();
// "HitchHaul 0.1.0": the window title and the first line of --version.
std::string GameTitle();

} // namespace hh
