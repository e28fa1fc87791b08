// SPDX-License-Identifier: GPL-3.0-or-later
// Ads manager: consent, banner slots, the interstitial flow and the rewarded video.
#include "ads/AdsManager.h"

#include "ads/ConsentAdRequest.h"
#include "ads/HouseAdOverlay.h"
#include "engine/adsdk/AdsSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "state/GameManager.h"
#include "state/GameUtilsKVZ.h"
#include "state/Settings.h"

// Loads, shows and replaces the game's adverts through the process-wide ad network. Creation
// (AwakeRegistered) settles a default consent, sets up the banner slots and starts loading one
// interstitial and one rewarded video, so the ids and slots must be filled in before it runs. An
// interstitial then runs as a routine that raises IsMoveOn when its callers may go on, while the
// rewarded video answers through event handlers, of which the reward one pays the player.
hh::Ref<hh::Component> AdsManager::menuOwner_;
AdsMenu* AdsManager::menu_ = nullptr;

AdsManager* AdsManager::Instance() {
    return RegisteredOrCreated("AdsManager");
}

// menu_ is a raw interface pointer and cannot tell that its menu is gone; menuOwner_ holds the
// same object as a component and can. SetMenu writes both together, so read the menu through here
// and not from menu_.
AdsMenu* AdsManager::Menu() {
    return menuOwner_ ? menu_ : nullptr;
}

void AdsManager::AwakeRegistered() {
    // Comes first because the ad requests made further down carry the consent. A choice already
    // stored is left alone.
    if (!Settings::Gdpr.IsStored())
        Settings::Gdpr.Set(Settings::kGdprShowRelevant);

    hh::AdsSystem::Ensure();
    hh::MobileAds::Network().Initialize([](const hh::AdInitializationStatus&) {});
    // House ads draw themselves; other networks (the tests' fake) have nothing to draw.
    if (HouseAdOverlay* overlay = HouseAdOverlay::CreateForCurrentNetwork())
        overlay_ = &overlay->Owner();

    if (!BannerHandler) {
        hh::Log::Write("No Banner");
    } else {
        // By reference: InitBanner keeps the new view inside the slot, and a copy would take it
        // away.
        for (BannerClass& slot : *BannerHandler)
            slot.InitBanner();
    }

    InitInterstitial();

    rewardBasedVideo = hh::MobileAds::Network().RewardBasedVideo();
    // Handlers reach the manager through a handle, so an event after its end touches nothing.
    hh::Ref<AdsManager> self(this);
    // Turns a member handler into a callback the event can hold. Args is deduced from the
    // handler's signature, so one lambda serves the plain, failure and reward events alike.
    auto forward =
        [self]<class Args>(void (AdsManager::*handler)(hh::RewardBasedVideoAd&, const Args&)) {
            return [self, handler](hh::RewardBasedVideoAd& sender, const Args& args) {
                if (AdsManager* manager = self.Get())
                    (manager->*handler)(sender, args);
            };
        };
    auto& v = *rewardBasedVideo;
    // The braces evaluate left to right, so token 0 belongs to OnAdLoaded and token 6 to
    // OnAdLeavingApplication. OnDestroy relies on these positions and on the count of 7: a new
    // event needs changes in both places.
    subscriptions_ = {
        v.OnAdLoaded.Subscribe(forward(&AdsManager::HandleRewardBasedVideoLoaded)),
        v.OnAdFailedToLoad.Subscribe(forward(&AdsManager::HandleRewardBasedVideoFailedToLoad)),
        v.OnAdOpening.Subscribe(forward(&AdsManager::HandleRewardBasedVideoOpened)),
        v.OnAdStarted.Subscribe(forward(&AdsManager::HandleRewardBasedVideoStarted)),
        v.OnAdRewarded.Subscribe(forward(&AdsManager::HandleRewardBasedVideoRewarded)),
        v.OnAdClosed.Subscribe(forward(&AdsManager::HandleRewardBasedVideoClosed)),
        v.OnAdLeavingApplication.Subscribe(
            forward(&AdsManager::HandleRewardBasedVideoLeftApplication)),
    };

    // Last, so that a load which finishes at once already finds its handlers attached.
    RequestRewardBasedVideo();
}

void AdsManager::OnDestroy() {
    if (hh::GameObject* overlay = overlay_.Get())
        hh::GameObject::Destroy(overlay);
    if (!IsRegistered() || !rewardBasedVideo)
        return;
    auto& v = *rewardBasedVideo;
    if (subscriptions_.size() == 7) {
        v.OnAdLoaded.Unsubscribe(subscriptions_[0]);
        v.OnAdFailedToLoad.Unsubscribe(subscriptions_[1]);
        v.OnAdOpening.Unsubscribe(subscriptions_[2]);
        v.OnAdStarted.Unsubscribe(subscriptions_[3]);
        v.OnAdRewarded.Unsubscribe(subscriptions_[4]);
        v.OnAdClosed.Unsubscribe(subscriptions_[5]);
        v.OnAdLeavingApplication.Unsubscribe(subscriptions_[6]);
    }
    subscriptions_.clear();
}

hh::AdRequest AdsManager::CreateAdRequest() const {
    return CreateConsentAdRequest();
}

// Replaces the held advert with a new one that starts loading, so IsLoaded answers for the latest
// request only. Called at creation, after a showing and after a check that found nothing loaded.
void AdsManager::InitInterstitial() {
    Interstitial = hh::MobileAds::Network().CreateInterstitial(InterstitialAdId);
    Interstitial->LoadAd(CreateAdRequest());
}

void AdsManager::ShowInterstitial() {
    ShowInterstitial({});
}

void AdsManager::ShowInterstitial(std::function<bool()> wanted) {
    StartRoutine("InterstitialHandler", InterstitialHandler(std::move(wanted)));
}

// Every exit of InterstitialHandler passes through here, advert or not; a path that skipped it
// would leave the panel up and code waiting on MoveOnAfterAd stuck.
void AdsManager::AfterAd() {
    hh::SetActive(AdMayAppearPanel, false);
    IsMoveOn = true;
}

void AdsManager::BeginLevelCycle() {
    hh::MobileAds::Network().BeginCycle();
}

hh::Routine AdsManager::InterstitialHandler(std::function<bool()> wanted) {
    // A network holding adverts back (its frequency cap) shows none: the flow ends at once, with
    // no panel and no wait.
    if (Interstitial && Interstitial->IsCapped()) {
        hh::Log::Write("Interstitial capped");
        AfterAd();
        co_return;
    }
    // Clears the result of the previous flow, which would otherwise let waiting code go on before
    // this advert.
    IsMoveOn = false;
    hh::SetActive(AdMayAppearPanel, true);
    int i = 0;
    const auto left = [&wanted] { return wanted && !wanted(); };
    // Real time throughout: the flow also runs while the game is paused. For a moment the player
    // may leave, a wait ends as soon as it is left.
    const auto until = [&left](double seconds) {
        const double end = hh::Time::RealTime() + seconds;
        return [end, &left] { return hh::Time::RealTime() >= end || left(); };
    };
    if (wanted)
        co_await hh::WaitUntil(until(1.0));
    else
        co_await hh::WaitForRealSeconds(1.0);
    for (;;) {
        // Tested before the advert is touched, so a loaded one stays in Interstitial for the next
        // call.
        if (left()) {
            AfterAd();
            co_return;
        }
        if (Interstitial && Interstitial->IsLoaded()) {
            Interstitial->Show();
            InitInterstitial();
            co_await hh::WaitForRealSeconds(1.0);
            AfterAd();
            co_return;
        }
        InitInterstitial();
        ++i;
        // With nothing ever loaded, the checks fall at about 1, 2 and 3 seconds; the third miss
        // makes i 3 and ends the flow, leaving a fresh request behind for the next call.
        if (i >= 3) {
            AfterAd();
            co_return;
        }
        if (wanted)
            co_await hh::WaitUntil(until(1.0));
        else
            co_await hh::WaitForRealSeconds(1.0);
    }
}

void AdsManager::RequestRewardBasedVideo() {
    if (rewardBasedVideo)
        rewardBasedVideo->LoadAd(CreateAdRequest(), RewardedVideoId);
}

void AdsManager::ShowRewardedVideoAd() {
    ShowRewardedVideo(WhenNoVideo::Nothing);
}

void AdsManager::ShowRewardedVideoAdOnMain() {
    ShowRewardedVideo(WhenNoVideo::TellMenu);
}

void AdsManager::ShowRewardedVideo(WhenNoVideo none) {
    if (!rewardBasedVideo)
        return;
    // Not ready: ask again, in case the network has one at hand.
    if (!rewardBasedVideo->IsLoaded())
        RequestRewardBasedVideo();
    // Asked a second time because a network may complete a load inside LoadAd; a slower one counts
    // as no video for this call.
    if (rewardBasedVideo->IsLoaded())
        rewardBasedVideo->Show();
    else if (none == WhenNoVideo::TellMenu)
        RewardedVideoAdResult(false);
    RequestRewardBasedVideo();
}

void AdsManager::HandleRewardBasedVideoLoaded(hh::RewardBasedVideoAd&, const hh::AdEventArgs&) {}
void AdsManager::HandleRewardBasedVideoFailedToLoad(hh::RewardBasedVideoAd&,
                                                    const hh::AdFailedToLoadEventArgs&) {}
void AdsManager::HandleRewardBasedVideoOpened(hh::RewardBasedVideoAd&, const hh::AdEventArgs&) {}
void AdsManager::HandleRewardBasedVideoStarted(hh::RewardBasedVideoAd&, const hh::AdEventArgs&) {}
void AdsManager::HandleRewardBasedVideoClosed(hh::RewardBasedVideoAd&, const hh::AdEventArgs&) {}
void AdsManager::HandleRewardBasedVideoLeftApplication(hh::RewardBasedVideoAd&,
                                                       const hh::AdEventArgs&) {}

void AdsManager::HandleRewardBasedVideoRewarded(hh::RewardBasedVideoAd&, const hh::AdReward&) {
    // The amount the network reports is not read: the game pays its own fixed reward.
    if (hh::SceneManager::ActiveSceneName() == kMenuScene)
        RewardedVideoAdResult(true);
    // Asked for in any scene, while the credit above is given in the main menu only.
    RequestRewardBasedVideo();
}

// Credits the coins even when no menu is there to show the message; a false result changes no
// money and only tells the menu.
void AdsManager::RewardedVideoAdResult(bool result) {
    AdsMenu* menu = Menu();
    if (result) {
        if (GameManager* gm = GameManager::Instance())
            gm->UpdateCurrencyStatus(GameUtilsKVZ::VIDEO_AD_REWARD);
        else
            hh::Log::Warning("Video reward not credited: no GameManager");
        if (menu)
            menu->ShowNotificationWithScale(menu->EarnedCashMsg());
    } else if (menu) {
        menu->ShowNotificationWithScale(menu->NoAdAvailableMsg());
    }
}

BannerClass* AdsManager::Slot(int index) {
    // The cast keeps the comparison signed. With one slot, index 0 passes while -1 and 1 give
    // null, which the banner calls take as nothing to do.
    if (!BannerHandler || index < 0 || index >= static_cast<int>(BannerHandler->size()))
        return nullptr;
    return &(*BannerHandler)[static_cast<size_t>(index)];
}

void AdsManager::ShowBanner(int BannerIndex) {
    if (BannerClass* slot = Slot(BannerIndex))
        slot->ShowBanner();
}

void AdsManager::HideBanner(int BannerIndex) {
    if (BannerClass* slot = Slot(BannerIndex); slot && slot->BannerView())
        slot->BannerView()->Hide();
}

void AdsManager::DestroyBanner(int BannerIndex) {
    if (BannerClass* slot = Slot(BannerIndex))
        slot->DestroyBanner();
}

void AdsManager::Describe(hh::StateList& out) const {
    out.push_back({"IsMoveOn", IsMoveOn});
    out.push_back({"InterstitialLoaded", Interstitial && Interstitial->IsLoaded()});
    out.push_back({"RewardedVideoLoaded", rewardBasedVideo && rewardBasedVideo->IsLoaded()});
    // -1 marks an absent list, 0 a list without slots.
    out.push_back({"BannerSlots", BannerHandler ? static_cast<int>(BannerHandler->size()) : -1});
}
