// SPDX-License-Identifier: GPL-3.0-or-later
// The ad request every load uses, shaped by the player's consent choice stored under "Gdpr".
#pragma once

#include "engine/adsdk/AdRequest.h"

// "ShowRelevant" (exactly): personalised ads with the birthday 1 January 1985, the
// not-child-directed tag and "max_ad_content_rating" = "MA". Anything else, an absent key
// included: only "npa" = "1", non-personalised ads.
hh::AdRequest CreateConsentAdRequest();
