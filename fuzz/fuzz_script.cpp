// SPDX-License-Identifier: GPL-3.0-or-later
// The script reader: any text gives steps or one error naming a line.
#include "app/Script.h"
#include "engine/core/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    hh::Log::SetEcho(false);
    hh::Log::Clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto steps = ParseScript(text, error);
    if (!steps && error.empty())
        std::abort(); // a refusal always says why
    return 0;
}
