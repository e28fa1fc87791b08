// SPDX-License-Identifier: GPL-3.0-or-later
// The replay file reader: any bytes are refused with a reason or read as a run that writes back
// to the very same bytes; nothing crashes, nothing reads out of bounds.
#include "gameplay/ReplayFile.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const ReplayRead read = DecodeReplay(bytes);
    if (!read) {
        if (read.Why.empty())
            std::abort(); // a refusal always says why
        return 0;
    }
    if (EncodeReplay(*read.Run) != bytes)
        std::abort(); // one run, one way of writing it
    const ReplayRead fits =
        CheckReplayFits(read, "fuzz", read.Run->Header.Run.LevelHash, CurrentSimSettings());
    (void)fits;
    return 0;
}
