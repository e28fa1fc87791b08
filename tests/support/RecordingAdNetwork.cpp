// SPDX-License-Identifier: GPL-3.0-or-later
// The recording fake ad network.
#include "tests/support/RecordingAdNetwork.h"

#include <algorithm>

namespace hh {

using Net = RecordingAdNetwork;

Net::FakeInterstitial::FakeInterstitial(RecordingAdNetwork& net, std::string id)
    : InterstitialAd(net.Queue(), std::move(id)), net_(&net) {}

// Drops the loaded state at once, while a success only comes back through a posted completion.
// Even with AutoFill on, IsLoaded() is therefore false between this call and the poll that runs
// the post.
void Net::FakeInterstitial::LoadAd(const AdRequest& request) {
    ++LoadCount;
    loaded_ = false;
    net_->Loads.push_back({AdKind::Interstitial, AdUnitId(), request});
    if (net_->AutoFill)
        CompleteLoad();
}

// A load pays for one showing: a second call without a new load returns early and is not counted.
// Only the opening event follows; the test ends the showing with Close().
void Net::FakeInterstitial::Show() {
    if (!loaded_ || Destroyed)
        return;
    ++ShowCount;
    loaded_ = false;
    PostTo<InterstitialAd>([](InterstitialAd& a) { a.OnAdOpening.Raise(a, {}); });
}

void Net::FakeInterstitial::CompleteLoad() {
    // Posted to the fake type rather than the base because the callback writes loaded_. The flag
    // is set before the event, so a handler that calls Show() from OnAdLoaded finds the ad ready.
    PostTo<FakeInterstitial>([](FakeInterstitial& a) {
        a.loaded_ = true;
        a.OnAdLoaded.Raise(a, {});
    });
}

void Net::FakeInterstitial::FailLoad(std::string message) {
    // The message is captured by value because the callback runs after this call has returned.
    PostTo<FakeInterstitial>([message](FakeInterstitial& a) {
        a.loaded_ = false;
        a.OnAdFailedToLoad.Raise(a, {message});
    });
}

void Net::FakeInterstitial::Close() {
    PostTo<InterstitialAd>([](InterstitialAd& a) { a.OnAdClosed.Raise(a, {}); });
}

Net::FakeRewardedVideo::FakeRewardedVideo(RecordingAdNetwork& net)
    : RewardBasedVideoAd(net.Queue()), net_(&net) {}

// The unit id comes with each request because one video object serves the whole network. Unlike
// the interstitial, a new request leaves loaded_ as it is, so a video already loaded can still be
// shown meanwhile.
void Net::FakeRewardedVideo::LoadAd(const AdRequest& request, const std::string& adUnitId) {
    ++LoadCount;
    net_->Loads.push_back({AdKind::RewardedVideo, adUnitId, request});
    if (net_->AutoFill)
        CompleteLoad();
}

// Raises no event itself. The test plays the showing through the Fire methods, which check neither
// loaded_ nor the order they are called in.
void Net::FakeRewardedVideo::Show() {
    if (!loaded_)
        return;
    ++ShowCount;
    loaded_ = false;
}

void Net::FakeRewardedVideo::CompleteLoad() {
    PostTo<FakeRewardedVideo>([](FakeRewardedVideo& a) {
        a.loaded_ = true;
        a.OnAdLoaded.Raise(a, {});
    });
}

void Net::FakeRewardedVideo::FailLoad(std::string message) {
    PostTo<FakeRewardedVideo>([message](FakeRewardedVideo& a) {
        a.loaded_ = false;
        a.OnAdFailedToLoad.Raise(a, {message});
    });
}

void Net::FakeRewardedVideo::FireOpening() {
    PostTo<RewardBasedVideoAd>([](RewardBasedVideoAd& a) { a.OnAdOpening.Raise(a, {}); });
}
void Net::FakeRewardedVideo::FireStarted() {
    PostTo<RewardBasedVideoAd>([](RewardBasedVideoAd& a) { a.OnAdStarted.Raise(a, {}); });
}
void Net::FakeRewardedVideo::FireRewarded(AdReward reward) {
    PostTo<RewardBasedVideoAd>(
        [reward](RewardBasedVideoAd& a) { a.OnAdRewarded.Raise(a, reward); });
}
void Net::FakeRewardedVideo::FireClosed() {
    PostTo<RewardBasedVideoAd>([](RewardBasedVideoAd& a) { a.OnAdClosed.Raise(a, {}); });
}
void Net::FakeRewardedVideo::FireLeftApplication() {
    PostTo<RewardBasedVideoAd>(
        [](RewardBasedVideoAd& a) { a.OnAdLeavingApplication.Raise(a, {}); });
}

Net::FakeBanner::FakeBanner(RecordingAdNetwork& net, std::string id, AdSize size, AdPosition pos)
    : BannerView(net.Queue(), std::move(id), size, pos), net_(&net) {}

void Net::FakeBanner::LoadAd(const AdRequest& request) {
    ++LoadCount;
    Requests.push_back(request);
    net_->Loads.push_back({AdKind::Banner, AdUnitId(), request});
    if (net_->AutoFill)
        CompleteLoad();
}

void Net::FakeBanner::CompleteLoad() {
    // A banner keeps no loaded flag, and Visible does not depend on this event.
    PostTo<BannerView>([](BannerView& b) { b.OnAdLoaded.Raise(b, {}); });
}

// The base class, which supplies Queue(), is built before this member, so the video's constructor
// can already ask for it.
RecordingAdNetwork::RecordingAdNetwork() : rewarded_(std::make_shared<FakeRewardedVideo>(*this)) {}

void RecordingAdNetwork::Initialize(std::function<void(const AdInitializationStatus&)> onComplete) {
    ++InitializeCount;
    // The callback is moved into the posted task and runs after Initialize has returned. With an
    // empty one the call is counted and nothing is posted.
    if (onComplete)
        Queue()->Post([cb = std::move(onComplete)] { cb(AdInitializationStatus{}); });
}

std::shared_ptr<InterstitialAd> RecordingAdNetwork::CreateInterstitial(std::string adUnitId) {
    auto a = std::make_shared<FakeInterstitial>(*this, std::move(adUnitId));
    // The list shares ownership, so a test can still inspect the ad after the game has let go of
    // it.
    Interstitials.push_back(a);
    return a;
}

std::shared_ptr<BannerView> RecordingAdNetwork::CreateBanner(std::string adUnitId, AdSize size,
                                                             AdPosition position) {
    auto b = std::make_shared<FakeBanner>(*this, std::move(adUnitId), size, position);
    Banners.push_back(b);
    return b;
}

int RecordingAdNetwork::CountLoads(AdKind kind) const {
    // Counts requests, not fills: a load that later fails, or is never answered, is included.
    return static_cast<int>(std::count_if(Loads.begin(), Loads.end(),
                                          [kind](const auto& l) { return l.Kind == kind; }));
}

} // namespace hh
