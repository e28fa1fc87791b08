// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Log.h"

#include <gtest/gtest.h>

TEST(Log, KeepsExactLinesAndCountsThem) {
    hh::Log::SetEcho(false);
    hh::Log::Clear();
    hh::Log::Write("Unlocked");
    hh::Log::Write("Unlocked");
    hh::Log::Error("store unreadable");
    EXPECT_EQ(hh::Log::Count("Unlocked"), 2);
    EXPECT_TRUE(hh::Log::Contains("Error: store unreadable"));
    // Error stores its line with the prefix, and Contains compares whole lines, so the bare text
    // is not found.
    EXPECT_FALSE(hh::Log::Contains("store unreadable"));
}
