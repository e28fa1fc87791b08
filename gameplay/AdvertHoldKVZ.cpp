// SPDX-License-Identifier: GPL-3.0-or-later
// Holding the game still behind a full-screen advert.
#include "gameplay/AdvertHoldKVZ.h"

#include "engine/adsdk/AdSdk.h"
#include "engine/adsdk/HouseAdNetwork.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "gameplay/GameEvents.h"

#include <memory>

namespace {
bool FullScreenAdvertShowing() {
    const auto house = std::dynamic_pointer_cast<hh::HouseAdNetwork>(hh::MobileAds::Shared());
    return house && house->FullScreenAdShowing();
}
} // namespace

void AdvertHoldKVZ::Awake() {
    GameEvents::Listen<LevelEnded>(*this, [this](const LevelEnded&) { levelEnded_ = true; });
}

void AdvertHoldKVZ::Update() {
    const bool showing = FullScreenAdvertShowing();
    if (showing && !holding_) {
        holding_ = true;
        resumeScale_ = hh::Time::TimeScale();
        hh::Time::SetTimeScale(0.0);
        hh::Input::ReleaseAll();
    } else if (!showing && holding_) {
        holding_ = false;
        // A level that ended behind the advert stays stopped behind its end panel; something
        // else that changed the clock meanwhile keeps its own setting.
        if (!levelEnded_ && hh::Time::TimeScale() == 0.0)
            hh::Time::SetTimeScale(resumeScale_);
    }
}

void AdvertHoldKVZ::OnDestroy() {
    // Leaving the scene behind an advert: the next scene sets its own time scale at creation.
    holding_ = false;
}
