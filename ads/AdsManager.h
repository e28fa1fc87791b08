// SPDX-License-Identifier: GPL-3.0-or-later
// The persistent singleton through which the game talks to the ad SDK: the consent-dependent
// ad request, the banner slots, the interstitial flow scene routines wait on, and the rewarded
// video with its coin reward in the main menu.
#pragma once

#include "ads/BannerClass.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/core/GameObject.h"
#include "engine/core/PersistentSingleton.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// What the reward needs of the main menu: its message pop-up and the two messages. The menu
// registers itself with AdsManager::SetMenu; the handle reads empty once the menu is gone.
class AdsMenu {
public:
    virtual ~AdsMenu() = default;
    virtual void ShowNotificationWithScale(hh::GameObject* message) = 0;
    virtual hh::GameObject* NoAdAvailableMsg() const = 0;
    virtual hh::GameObject* EarnedCashMsg() const = 0;
};

class AdsManager : public hh::PersistentSingleton<AdsManager> {
public:
    static constexpr const char* kMenuScene = "MainMenuKVZ";

    // Absent: "No Banner" at creation and banner operations do nothing.
    std::optional<std::vector<BannerClass>> BannerHandler;
    std::string InterstitialAdId;
    std::string RewardedVideoId;
    std::shared_ptr<hh::InterstitialAd> Interstitial;
    std::shared_ptr<hh::RewardBasedVideoAd> rewardBasedVideo;
    // Shown while the interstitial flow runs; must live as long as the manager (a child of it).
    hh::Ref<hh::GameObject> AdMayAppearPanel;
    bool IsMoveOn = false;

    // The live manager; made on an object "AdsManager" (with no configuration) if none exists.
    static AdsManager* Instance();

    void ShowInterstitial();
    // As ShowInterstitial, for an advert that belongs to a moment the player may leave before it
    // shows (a pause, an end panel): once `wanted` reads false the flow ends at once without
    // showing anything, and the loaded advert waits for the next moment.
    void ShowInterstitial(std::function<bool()> wanted);
    bool MoveOnAfterAd() const { return IsMoveOn; }
    // A level begins (its PLAY, or a replay): the network's per-level advert cap counts afresh.
    void BeginLevelCycle();
    void AfterAd();
    void InitInterstitial();

    // The main menu's offer: with no video to show, the menu pops up its "no ad" message.
    void ShowRewardedVideoAdOnMain();
    void ShowRewardedVideoAd();

    void ShowBanner(int BannerIndex);
    void HideBanner(int BannerIndex);
    void DestroyBanner(int BannerIndex);
    void ShowSingleBanner() { ShowBanner(0); }
    void HideSingleBanner() { HideBanner(0); }
    // Slot 0 only, whatever the number of slots.
    void DestroyAllBanners() { DestroyBanner(0); }

    void HandleRewardBasedVideoLoaded(hh::RewardBasedVideoAd& sender, const hh::AdEventArgs& args);
    void HandleRewardBasedVideoFailedToLoad(hh::RewardBasedVideoAd& sender,
                                            const hh::AdFailedToLoadEventArgs& args);
    void HandleRewardBasedVideoOpened(hh::RewardBasedVideoAd& sender, const hh::AdEventArgs& args);
    void HandleRewardBasedVideoStarted(hh::RewardBasedVideoAd& sender, const hh::AdEventArgs& args);
    void HandleRewardBasedVideoRewarded(hh::RewardBasedVideoAd& sender, const hh::AdReward& args);
    void HandleRewardBasedVideoClosed(hh::RewardBasedVideoAd& sender, const hh::AdEventArgs& args);
    void HandleRewardBasedVideoLeftApplication(hh::RewardBasedVideoAd& sender,
                                               const hh::AdEventArgs& args);

    // The main menu of the current scene; empty outside it.
    template <class Menu> static void SetMenu(Menu* menu) {
        static_assert(std::is_base_of_v<hh::Component, Menu> && std::is_base_of_v<AdsMenu, Menu>,
                      "the menu must be a component implementing AdsMenu");
        menuOwner_ = hh::Ref<hh::Component>(menu);
        menu_ = menu;
    }
    static AdsMenu* Menu();

    void OnDestroy() override;
    void Describe(hh::StateList& out) const override;

protected:
    void AwakeRegistered() override;

private:
    hh::AdRequest CreateAdRequest() const;
    void RequestRewardBasedVideo();
    // Shows the video when it is ready (or becomes ready on a new request at once), and asks
    // for the next one either way; with none to show, the menu may be told so.
    enum class WhenNoVideo { Nothing, TellMenu };
    void ShowRewardedVideo(WhenNoVideo none);
    void RewardedVideoAdResult(bool result);
    hh::Routine InterstitialHandler(std::function<bool()> wanted);
    BannerClass* Slot(int index);

    std::vector<int> subscriptions_;  // on rewardBasedVideo, in subscription order
    hh::Ref<hh::GameObject> overlay_; // the house ads' canvas, when the network draws itself

    static hh::Ref<hh::Component> menuOwner_;
    static AdsMenu* menu_;
};
