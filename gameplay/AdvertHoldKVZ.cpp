// SPDX-License-Identifier: GPL-3.0-or-later
// Holding the game still behind a full-screen advert.
#include "gameplay/AdvertHoldKVZ.h"

#include "engine/adsdk/AdSdk.h"
#include "engine/adsdk/HouseAdNetwork.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"

#include <memory>

namespace {
bool FullScreenAdvertShowing() {
    const auto house = std::dynamic_pointer_cast<hh::HouseAdNetwork>(hh::MobileAds::Shared());
    return house && house->FullScreenAdShowing();
}
} // namespace

void AdvertHoldKVZ::Update() {
    const bool showing = FullScreenAdvertShowing();
    if (showing && !holding_) {
        holding_ = true;
        resumeScale_ = hh::Time::TimeScale();
        hh::Time::SetTimeScale(0.0);
        hh::Input::ReleaseAll();
    } else if (!showing && holding_) {
        holding_ = false;
        // Something that stopped the clock meanwhile (an ending) keeps it stopped.
        if (hh::Time::TimeScale() == 0.0)
            hh::Time::SetTimeScale(resumeScale_);
    }
}

void AdvertHoldKVZ::OnDestroy() {
    // Leaving the scene behind an advert: the next scene sets its own time scale at creation.
    holding_ = false;
}
