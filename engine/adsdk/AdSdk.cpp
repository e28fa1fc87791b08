// SPDX-License-Identifier: GPL-3.0-or-later
// The process-wide ad network and the shared part of every network's poll.
#include "engine/adsdk/AdSdk.h"

#include "engine/adsdk/AdsSystem.h"
#include "engine/adsdk/HouseAdNetwork.h"

namespace hh {

void AdNetwork::Poll(double realSeconds) {
    Advance(realSeconds);
    queue_->Drain();
}

namespace {
std::shared_ptr<AdNetwork>& Current() {
    static std::shared_ptr<AdNetwork> network;
    return network;
}
bool& Chosen() {
    static bool chosen = false;
    return chosen;
}
} // namespace

AdNetwork& MobileAds::Network() {
    auto& n = Current();
    if (!n)
        n = std::make_shared<HouseAdNetwork>();
    return *n;
}

std::shared_ptr<AdNetwork> MobileAds::Shared() {
    Network();
    return Current();
}

void MobileAds::SetNetwork(std::shared_ptr<AdNetwork> network) {
    Current() = std::move(network);
    Chosen() = Current() != nullptr;
}

bool MobileAds::NetworkChosen() {
    return Chosen();
}

void MobileAds::Reset() {
    Current() = std::make_shared<HouseAdNetwork>();
    Chosen() = false;
}

void AdsSystem::FrameStart(double unscaledDt) {
    MobileAds::Network().Poll(unscaledDt);
}

void AdsSystem::Ensure() {
    Engine& engine = Engine::Current();
    if (!engine.GetSystem<AdsSystem>())
        engine.AddSystem<AdsSystem>();
}

} // namespace hh
