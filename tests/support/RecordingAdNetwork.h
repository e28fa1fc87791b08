// SPDX-License-Identifier: GPL-3.0-or-later
// An ad network for tests: records every object made and every request with its extras, and
// lets the test decide when loads succeed or fail and when events fire. Test calls may come
// from any thread; their effects (loaded state, events) happen on the main thread at the next
// Poll(), as with a real SDK.
#pragma once

#include "engine/adsdk/AdSdk.h"

#include <memory>
#include <string>
#include <vector>

namespace hh {

class RecordingAdNetwork : public AdNetwork {
public:
    enum class AdKind { Interstitial, RewardedVideo, Banner };
    struct LoadRecord {
        AdKind Kind;
        std::string AdUnitId;
        AdRequest Request;
    };

    class FakeInterstitial : public InterstitialAd {
    public:
        FakeInterstitial(RecordingAdNetwork& net, std::string id);
        void LoadAd(const AdRequest& request) override;
        bool IsLoaded() const override { return loaded_; }
        void Show() override;
        void Destroy() override { Destroyed = true; }

        // Test controls, delivered at the next poll.
        void CompleteLoad();
        void FailLoad(std::string message = "No fill");
        void Close();

        int LoadCount = 0;
        int ShowCount = 0;
        bool Destroyed = false;

    private:
        RecordingAdNetwork* net_;
        bool loaded_ = false;
    };

    class FakeRewardedVideo : public RewardBasedVideoAd {
    public:
        explicit FakeRewardedVideo(RecordingAdNetwork& net);
        void LoadAd(const AdRequest& request, const std::string& adUnitId) override;
        bool IsLoaded() const override { return loaded_; }
        void Show() override;

        void CompleteLoad();
        void FailLoad(std::string message = "No fill");
        void FireOpening();
        void FireStarted();
        void FireRewarded(AdReward reward = {"coins", 1.0});
        void FireClosed();
        void FireLeftApplication();

        int LoadCount = 0;
        int ShowCount = 0;

    private:
        RecordingAdNetwork* net_;
        bool loaded_ = false;
    };

    class FakeBanner : public BannerView {
    public:
        FakeBanner(RecordingAdNetwork& net, std::string id, AdSize size, AdPosition pos);
        void LoadAd(const AdRequest& request) override;
        void Show() override { Visible = !Destroyed; }
        void Hide() override { Visible = false; }
        void Destroy() override {
            Destroyed = true;
            Visible = false;
        }
        void CompleteLoad();

        int LoadCount = 0;
        bool Visible = true;
        bool Destroyed = false;
        std::vector<AdRequest> Requests;

    private:
        RecordingAdNetwork* net_;
    };

    RecordingAdNetwork();

    void Initialize(std::function<void(const AdInitializationStatus&)> onComplete) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string adUnitId) override;
    std::shared_ptr<RewardBasedVideoAd> RewardBasedVideo() override { return rewarded_; }
    std::shared_ptr<BannerView> CreateBanner(std::string adUnitId, AdSize size,
                                             AdPosition position) override;

    // Loads that succeed by themselves, at the next poll.
    bool AutoFill = false;

    int InitializeCount = 0;
    std::vector<LoadRecord> Loads;
    std::vector<std::shared_ptr<FakeInterstitial>> Interstitials; // in creation order
    std::vector<std::shared_ptr<FakeBanner>> Banners;             // in creation order
    FakeRewardedVideo& Rewarded() { return *rewarded_; }

    int CountLoads(AdKind kind) const;
    FakeInterstitial* LastInterstitial() {
        return Interstitials.empty() ? nullptr : Interstitials.back().get();
    }

private:
    std::shared_ptr<FakeRewardedVideo> rewarded_;
};

} // namespace hh
