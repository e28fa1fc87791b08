// SPDX-License-Identifier: GPL-3.0-or-later
// The advertising SDK as the game sees it: initialisation, interstitials, the one shared
// rewarded-video object and banner views, behind an AdNetwork that can be the shipped house-ad
// network or a recording fake. Every event reaches its handlers on the main thread, from the
// network's Poll(), whichever thread the network produced it on.
#pragma once

#include "engine/adsdk/AdEvent.h"
#include "engine/adsdk/AdRequest.h"
#include "engine/adsdk/MainThreadQueue.h"

#include <functional>
#include <memory>
#include <string>

namespace hh {

struct AdSize {
    int Width = 0;
    int Height = 0;
    // The anchored adaptive banner: as wide as the screen, height chosen by the network.
    bool FullWidth = false;

    static constexpr AdSize Banner() { return {320, 50, false}; }
    static constexpr AdSize LargeBanner() { return {320, 100, false}; }
    static constexpr AdSize MediumRectangle() { return {300, 250, false}; }
    static constexpr AdSize FullWidthAdaptive() { return {0, 0, true}; }
    friend bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdFailedToLoadEventArgs {
    std::string Message;
};

struct AdReward {
    std::string Type;
    double Amount = 0.0;
};

// Base of every ad object: the queue its events go through, and a way to post work that is
// dropped when the object is gone by the time the main thread gets to it.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    explicit AdObject(std::shared_ptr<MainThreadQueue> queue) : queue_(std::move(queue)) {}
    virtual ~AdObject() = default;
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

protected:
    // `work` runs on the main thread at the next poll, with the object still alive.
    template <class Self, class F> void PostTo(F work) {
        auto queue = queue_.lock();
        if (!queue)
            return; // the network is gone: nobody polls any more
        std::weak_ptr<AdObject> weak = weak_from_this();
        queue->Post([weak, work = std::move(work)]() mutable {
            if (auto self = weak.lock())
                work(static_cast<Self&>(*self));
        });
    }

    // As PostTo, keeping the object alive until then: for an ad's last events (closed), which
    // its subscribers hear even when the game has dropped the ad meanwhile.
    template <class Self, class F> void PostKeepingAlive(F work) {
        auto queue = queue_.lock();
        if (!queue)
            return;
        std::shared_ptr<AdObject> self = shared_from_this();
        queue->Post([self, work = std::move(work)]() mutable { work(static_cast<Self&>(*self)); });
    }

private:
    // Weak: the network owns its queue, and queued work may hold ads, so a strong link back
    // would keep an undrained queue and its ads alive for ever.
    std::weak_ptr<MainThreadQueue> queue_;
};

class InterstitialAd : public AdObject {
public:
    InterstitialAd(std::shared_ptr<MainThreadQueue> queue, std::string adUnitId)
        : AdObject(std::move(queue)), adUnitId_(std::move(adUnitId)) {}
    const std::string& AdUnitId() const { return adUnitId_; }

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows a loaded ad; does nothing otherwise. An ad is shown once.
    virtual void Show() = 0;
    virtual void Destroy() = 0;
    // The network holds full-screen ads back for now (a frequency cap): none will show however
    // often it is asked, so a caller need not wait for one.
    virtual bool IsCapped() const { return false; }

    AdEvent<InterstitialAd> OnAdLoaded;
    AdEvent<InterstitialAd, AdFailedToLoadEventArgs> OnAdFailedToLoad;
    AdEvent<InterstitialAd> OnAdOpening;
    AdEvent<InterstitialAd> OnAdClosed;
    AdEvent<InterstitialAd> OnAdLeavingApplication;

private:
    std::string adUnitId_;
};

class RewardBasedVideoAd : public AdObject {
public:
    using AdObject::AdObject;

    virtual void LoadAd(const AdRequest& request, const std::string& adUnitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;

    AdEvent<RewardBasedVideoAd> OnAdLoaded;
    AdEvent<RewardBasedVideoAd, AdFailedToLoadEventArgs> OnAdFailedToLoad;
    AdEvent<RewardBasedVideoAd> OnAdOpening;
    AdEvent<RewardBasedVideoAd> OnAdStarted;
    AdEvent<RewardBasedVideoAd, AdReward> OnAdRewarded;
    AdEvent<RewardBasedVideoAd> OnAdClosed;
    AdEvent<RewardBasedVideoAd> OnAdLeavingApplication;
};

class BannerView : public AdObject {
public:
    BannerView(std::shared_ptr<MainThreadQueue> queue, std::string adUnitId, AdSize size,
               AdPosition position)
        : AdObject(std::move(queue)), adUnitId_(std::move(adUnitId)), size_(size),
          position_(position) {}
    const std::string& AdUnitId() const { return adUnitId_; }
    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }

    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Removes the banner for good; later calls on it do nothing.
    virtual void Destroy() = 0;

    AdEvent<BannerView> OnAdLoaded;
    AdEvent<BannerView, AdFailedToLoadEventArgs> OnAdFailedToLoad;
    AdEvent<BannerView> OnAdOpening;
    AdEvent<BannerView> OnAdClosed;
    AdEvent<BannerView> OnAdLeavingApplication;

private:
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
};

struct AdInitializationStatus {
    bool Ready = true;
};

class AdNetwork {
public:
    AdNetwork() : queue_(std::make_shared<MainThreadQueue>()) {}
    virtual ~AdNetwork() = default;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    // The completion callback runs on the main thread, from a later Poll().
    virtual void Initialize(std::function<void(const AdInitializationStatus&)> onComplete) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string adUnitId) = 0;
    // The one rewarded-video object of the network, the same on every call.
    virtual std::shared_ptr<RewardBasedVideoAd> RewardBasedVideo() = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(std::string adUnitId, AdSize size,
                                                     AdPosition position) = 0;

    // Main thread, once per frame: moves the network's own timers on by `realSeconds` and then
    // delivers every event queued so far.
    virtual void Poll(double realSeconds);
    // A new round of play begins (a level, from its start to the next one's): a network that
    // caps full-screen ads per round counts afresh.
    virtual void BeginCycle() {}

    const std::shared_ptr<MainThreadQueue>& Queue() const { return queue_; }

protected:
    virtual void Advance(double /*realSeconds*/) {}

private:
    std::shared_ptr<MainThreadQueue> queue_;
};

// The process-wide network the game uses: the house-ad network unless another is set.
class MobileAds {
public:
    static AdNetwork& Network();
    // The same network, for holders that must notice when it is replaced (through a weak_ptr).
    static std::shared_ptr<AdNetwork> Shared();
    static void SetNetwork(std::shared_ptr<AdNetwork> network);
    // Whether SetNetwork chose the network (a test's fake, a configured house network) rather
    // than the default being in use.
    static bool NetworkChosen();
    // Back to a fresh house-ad network with default settings, not chosen.
    static void Reset();
};

} // namespace hh
