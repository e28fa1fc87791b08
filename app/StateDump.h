// SPDX-License-Identifier: GPL-3.0-or-later
// The --dump-state document: the running game as JSON, for tests and for people.
#pragma once

#include "engine/prefs/PrefsStore.h"

#include <string>
#include <vector>

using PrefList = std::vector<hh::PrefEntry>;

// The whole document: active scene, time scale and clocks, the GameManager's fields, every
// preference key with its value, the debug log, and every object of the loaded scenes by path
// with its active state, local position and scale, and what its components describe.
std::string DumpState(const PrefList& prefs);
// Writes it to `path` (created fresh, checked to its last byte, renamed into place); false, a
// log line and `why` when the file cannot be written.
bool WriteStateDump(const std::string& path, const PrefList& prefs, std::string* why = nullptr);
