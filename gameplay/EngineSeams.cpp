// The stand-ins of EngineSeams.h.
#include "gameplay/EngineSeams.h"

namespace seam {

namespace {

MobileControlType& ControlType() {
    static MobileControlType type = MobileControlType::TouchScreen;
    return type;
}

Ads::Hooks& AdsHooks() {
    static Ads::Hooks hooks;
    return hooks;
}

} // namespace

void Animator::SetBool(std::string_view name, bool value) {
    auto it = bools_.find(name);
    if (it == bools_.end())
        bools_.emplace(std::string(name), value);
    else
        it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::Describe(hh::StateList& out) const {
    for (const auto& [name, value] : bools_)
        out.push_back({name, value});
}

void VehicleController::Describe(hh::StateList& out) const {
    out.push_back({"SemiAutomaticGears", SemiAutomaticGears});
    out.push_back({"EngineRunning", engineRunning_});
}

void ChaseCamera::Describe(hh::StateList& out) const {
    out.push_back({"Distance", static_cast<double>(Distance)});
    out.push_back({"Height", static_cast<double>(Height)});
}

MobileControlType GetMobileControlType() {
    return ControlType();
}
void SetMobileControlType(MobileControlType type) {
    ControlType() = type;
}

void Ads::ShowInterstitial() {
    if (AdsHooks().ShowInterstitial)
        AdsHooks().ShowInterstitial();
}

bool Ads::MoveOnAfterAd() {
    return AdsHooks().MoveOnAfterAd ? AdsHooks().MoveOnAfterAd() : true;
}

void Ads::ShowBanner(int bannerIndex) {
    if (AdsHooks().ShowBanner)
        AdsHooks().ShowBanner(bannerIndex);
}

void Ads::SetHooks(Hooks hooks) {
    AdsHooks() = std::move(hooks);
}

} // namespace seam
