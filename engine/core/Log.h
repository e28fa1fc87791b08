// SPDX-License-Identifier: GPL-3.0-or-later
// The debug log: every line the game writes, kept in memory so tests and state dumps can read it,
// and echoed to stderr unless echo is switched off.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hh {

class Log {
public:
    // A plain line, exactly as given ("Unlocked", "Xml Is Empty").
    static void Write(std::string_view line);
    static void Warning(std::string_view line); // kept as "Warning: <line>"
    static void Error(std::string_view line);   // kept as "Error: <line>"

    static std::vector<std::string> Lines();
    static bool Contains(std::string_view line); // an exact line was written
    static int Count(std::string_view line);     // how often an exact line was written
    static void Clear();
    static void SetEcho(bool echo);
};

} // namespace hh
