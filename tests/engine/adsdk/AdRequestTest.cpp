// SPDX-License-Identifier: GPL-3.0-or-later
// Ad requests: only what the builder was given is present.
#include "engine/adsdk/AdRequest.h"

#include <gtest/gtest.h>

using namespace hh;

TEST(AdRequest, CarriesExactlyWhatWasBuilt) {
    AdRequest bare = AdRequest::Builder().Build();
    EXPECT_FALSE(bare.Birthday().has_value());
    EXPECT_FALSE(bare.ChildDirected().has_value());
    EXPECT_TRUE(bare.Extras().empty());
    EXPECT_FALSE(bare.Extra("npa").has_value());

    AdRequest full = AdRequest::Builder()
                         .SetBirthday({1985, 1, 1})
                         .TagForChildDirectedTreatment(false)
                         .AddExtra("rating", "G")
                         .AddExtra("rating", "MA")
                         .Build();
    // This is an ASSERT because the next check dereferences the optional, which must not happen
    // when it is empty.
    ASSERT_TRUE(full.Birthday().has_value());
    EXPECT_EQ(*full.Birthday(), (AdDate{1985, 1, 1}));
    ASSERT_TRUE(full.ChildDirected().has_value());
    EXPECT_FALSE(*full.ChildDirected()); // tagged "not child-directed" is not "untagged"
    // The second AddExtra under "rating" replaces the first, so one entry is left and it holds
    // "MA".
    EXPECT_EQ(full.Extras().size(), 1u);
    EXPECT_EQ(full.Extra("rating"), "MA");
}
