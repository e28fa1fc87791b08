// SPDX-License-Identifier: GPL-3.0-or-later
// The house-ad network: load latency and fill on real time, the full-screen cards with their
// buttons and rewards, and where banner strips sit.
#include "engine/adsdk/HouseAdNetwork.h"
#include "engine/adsdk/AdsSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace hh;

namespace {

// Settings that make a load predictable: fill 1.0 loads each time, 0.0 fails each time, and the
// answer is due once one second has been polled. Tests that only need a loaded ad poll 1.5 seconds
// to be well past that. The seed is fixed so that a fractional fill, such as 0.3, does not hang on
// a seed picked at run time.
HouseAdSettings Certain(double fill = 1.0) {
    HouseAdSettings s;
    s.FillRate = fill;
    s.LoadLatencySeconds = 1.0;
    s.RewardedVideoSeconds = 3.0;
    s.Seed = 7;
    return s;
}

AdRequest Request() {
    return AdRequest::Builder().Build();
}

// The result points into the caller's vector, so it is good only while that vector lives. It is
// the first button in list order, or null when there is none.
const AdOverlayItem* FindButton(const std::vector<AdOverlayItem>& items) {
    for (const auto& i : items) {
        if (i.ItemKind == AdOverlayItem::Kind::Button)
            return &i;
    }
    return nullptr;
}

} // namespace

TEST(HouseAdNetwork, LoadsAfterTheLatencyWhenFilledAndFailsOtherwise) {
    for (double fill : {1.0, 0.0}) {
        // Each fill rate gets its own network, so the clock starts again from zero.
        HouseAdNetwork net(Certain(fill));
        auto ad = net.CreateInterstitial("unit");
        int loaded = 0, failed = 0;
        std::string why;
        ad->OnAdLoaded.Subscribe([&](InterstitialAd&, const AdEventArgs&) { ++loaded; });
        ad->OnAdFailedToLoad.Subscribe([&](InterstitialAd&, const AdFailedToLoadEventArgs& e) {
            ++failed;
            why = e.Message;
        });
        ad->LoadAd(Request());
        // 0.9 seconds is short of the one-second latency, so neither event may have come yet.
        net.Poll(0.9);
        EXPECT_FALSE(ad->IsLoaded());
        EXPECT_EQ(loaded + failed, 0);
        // 0.9 + 0.2 makes 1.1 seconds, past the latency, so the answer falls in this poll. With
        // fill 1.0 loaded becomes 1 and failed stays 0; with fill 0.0 it is the other way round.
        net.Poll(0.2);
        EXPECT_EQ(ad->IsLoaded(), fill == 1.0);
        EXPECT_EQ(loaded, fill == 1.0 ? 1 : 0);
        EXPECT_EQ(failed, fill == 1.0 ? 0 : 1);
        if (failed) {
            EXPECT_EQ(why, "No fill");
        }
    }
}

TEST(HouseAdNetwork, FillRateHoldsOverManyLoads) {
    HouseAdNetwork net(Certain(0.3));
    int loaded = 0;
    // The handles are kept so that each ad can be asked for its state after the one poll that
    // answers all 2000 loads.
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    for (int i = 0; i < 2000; ++i) {
        ads.push_back(net.CreateInterstitial("unit"));
        ads.back()->LoadAd(Request());
    }
    net.Poll(1.5);
    for (const auto& a : ads)
        loaded += a->IsLoaded();
    // The tolerance accepts 520 to 680 loaded ads around the expected 600. The standard deviation
    // of the share is sqrt(0.3 * 0.7 / 2000), about 0.01, so 0.04 is some four deviations wide.
    EXPECT_NEAR(loaded / 2000.0, 0.3, 0.04);
}

TEST(HouseAdNetwork, TimesItselfOnRealTimeWhileTheGameIsPaused) {
    auto net = std::make_shared<HouseAdNetwork>(Certain());
    MobileAds::SetNetwork(net);
    Engine engine;
    AdsSystem::Ensure();
    // At scale 0 game time stands still, so a network driven by scaled time would never reach its
    // latency.
    engine.SetTimeScale(0.0);
    auto ad = net->CreateInterstitial("unit");
    ad->LoadAd(Request());
    // The test never polls the network itself: the load can finish only if advancing the engine
    // polls it, and with the unscaled 1.1 seconds.
    engine.Advance(1.1);
    EXPECT_TRUE(ad->IsLoaded());
    // The network was installed in static state that outlives this test, so it is taken out again
    // before another test runs.
    MobileAds::Reset();
}

TEST(HouseAdNetwork, InterstitialCardShowsUntilItsCloseButtonIsTapped) {
    HouseAdNetwork net(Certain());
    auto ad = net.CreateInterstitial("unit");
    std::vector<std::string> events;
    ad->OnAdOpening.Subscribe(
        [&](InterstitialAd&, const AdEventArgs&) { events.push_back("open"); });
    ad->OnAdClosed.Subscribe(
        [&](InterstitialAd&, const AdEventArgs&) { events.push_back("close"); });
    ad->Show(); // not loaded: nothing
    // A poll of zero seconds gives the network a turn without moving its clock, so the check below
    // is not a matter of waiting too little.
    net.Poll(0.0);
    EXPECT_FALSE(net.FullScreenAdShowing());
    ad->LoadAd(Request());
    net.Poll(1.5);
    ad->Show();
    net.Poll(0.0);
    ASSERT_TRUE(net.FullScreenAdShowing());
    EXPECT_FALSE(ad->IsLoaded()); // an ad is shown once
    auto overlay = net.Overlay();
    ASSERT_GE(overlay.size(), 3u);
    EXPECT_EQ(overlay.front().ItemKind, AdOverlayItem::Kind::Backdrop);
    // The pointer goes into the local overlay above, not into the network, so it stays usable
    // through the polls and taps that follow.
    const AdOverlayItem* close = FindButton(overlay);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->Action, "close");

    EXPECT_TRUE(net.Tap(1.0f, 1.0f)); // taps outside the button are taken, and change nothing
    // Certain() leaves the auto-close setting alone, and with that default a full minute does not
    // take the card down.
    net.Poll(60.0);
    EXPECT_TRUE(net.FullScreenAdShowing());
    // Half the width and height are added because X and Y are the button's top left corner; the
    // tap lands in its middle.
    EXPECT_TRUE(net.Tap(close->X + close->Width / 2, close->Y + close->Height / 2));
    net.Poll(0.0);
    EXPECT_FALSE(net.FullScreenAdShowing());
    EXPECT_TRUE(net.Overlay().empty());
    // The return value says whether the tap was taken. The same point that the card swallowed
    // above is now left alone, as nothing is on screen.
    EXPECT_FALSE(net.Tap(1.0f, 1.0f));
    EXPECT_EQ(events, (std::vector<std::string>{"open", "close"}));
}

TEST(HouseAdNetwork, AShownAdStaysOnScreenAfterTheGameDropsItsHandle) {
    HouseAdNetwork net(Certain());
    int closed = 0;
    {
        // This is the test's only handle and it goes at the end of the block, while the card is
        // up. The network has to keep the shown ad alive itself, or nobody would be left to report
        // the close counted below.
        auto ad = net.CreateInterstitial("unit");
        ad->OnAdClosed.Subscribe([&](InterstitialAd&, const AdEventArgs&) { ++closed; });
        ad->LoadAd(Request());
        net.Poll(1.5);
        ad->Show();
    }
    net.Poll(5.0);
    EXPECT_TRUE(net.FullScreenAdShowing());
    net.Close();
    net.Poll(0.0);
    EXPECT_FALSE(net.FullScreenAdShowing());
    EXPECT_EQ(closed, 1);
}

TEST(HouseAdNetwork, DestroyingTheShownAdTakesItOffScreen) {
    HouseAdNetwork net(Certain());
    auto ad = net.CreateInterstitial("unit");
    ad->LoadAd(Request());
    net.Poll(1.5);
    ad->Show();
    ASSERT_TRUE(net.FullScreenAdShowing());
    ad->Destroy();
    // There is no poll after Destroy: the card and its overlay must be gone at once, not at the
    // network's next turn.
    EXPECT_FALSE(net.FullScreenAdShowing());
    EXPECT_TRUE(net.Overlay().empty());
}

TEST(HouseAdNetwork, InterstitialClosesByItselfWhenSoConfigured) {
    HouseAdSettings s = Certain();
    s.InterstitialAutoCloseSeconds = 2.0;
    HouseAdNetwork net(s);
    auto ad = net.CreateInterstitial("unit");
    ad->LoadAd(Request());
    net.Poll(1.5);
    ad->Show();
    // The auto-close time counts from Show, not from the load. The clock has run 3.0 seconds in
    // all, but the card has been up for only 1.5 of its 2.0.
    net.Poll(1.5);
    EXPECT_TRUE(net.FullScreenAdShowing());
    // 1.5 + 0.6 makes 2.1 seconds on screen, past the configured 2.0.
    net.Poll(0.6);
    EXPECT_FALSE(net.FullScreenAdShowing());
}

struct VideoCase {
    const char* Name;
    bool Skip;
    // The whole sequence in order, so a missing, extra or misplaced event fails the case.
    std::vector<std::string> Events;
};

class RewardedVideo : public ::testing::TestWithParam<VideoCase> {};

TEST_P(RewardedVideo, RewardsOnlyAWatchedVideo) {
    HouseAdNetwork net(Certain());
    // The network keeps a single video object and hands out the same one on each call, as the next
    // line checks. That is why a plain reference is enough here, for as long as net lives.
    RewardBasedVideoAd& v = *net.RewardBasedVideo();
    EXPECT_EQ(&v, net.RewardBasedVideo().get());
    std::vector<std::string> events;
    // Makes a listener that records one name. The inner lambda copies the pointer e, because the
    // parameter is gone once note has returned, but refers to the shared events list.
    auto note = [&](const char* e) {
        return [&events, e](RewardBasedVideoAd&, const AdEventArgs&) { events.push_back(e); };
    };
    v.OnAdLoaded.Subscribe(note("loaded"));
    v.OnAdOpening.Subscribe(note("opening"));
    v.OnAdStarted.Subscribe(note("started"));
    // This event carries an AdReward instead of AdEventArgs, so the note helper does not fit it.
    v.OnAdRewarded.Subscribe(
        [&](RewardBasedVideoAd&, const AdReward&) { events.push_back("rewarded"); });
    v.OnAdClosed.Subscribe(note("closed"));
    v.LoadAd(Request(), "video");
    net.Poll(1.5);
    v.Show();
    net.Poll(0.0);
    EXPECT_EQ(FindButton(net.Overlay())->Action, "skip");
    // Nothing of the three-second video has played yet, so the countdown must show the full 3
    // somewhere among the overlay items.
    bool countdownShown = false;
    for (const auto& i : net.Overlay())
        countdownShown = countdownShown || i.Text == "Reward in 3";
    EXPECT_TRUE(countdownShown);
    if (GetParam().Skip)
        net.Close();
    // 2.9 of the 3.0 seconds have played: the watched video must still be up, while the skipped
    // one went with Close.
    net.Poll(2.9);
    EXPECT_EQ(net.FullScreenAdShowing(), !GetParam().Skip);
    // 2.9 + 0.2 makes 3.1 seconds, so the watched video ends by itself and gives its reward. In
    // the skipped case this extra time must not bring a late reward.
    net.Poll(0.2);
    EXPECT_FALSE(net.FullScreenAdShowing());
    EXPECT_EQ(events, GetParam().Events);
    EXPECT_FALSE(v.IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    HouseAdNetwork, RewardedVideo,
    ::testing::Values(
        VideoCase{"Watched", false, {"loaded", "opening", "started", "rewarded", "closed"}},
        VideoCase{"Skipped", true, {"loaded", "opening", "started", "closed"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(HouseAdNetwork, OnlyOneFullScreenAdAtATime) {
    HouseAdNetwork net(Certain());
    auto a = net.CreateInterstitial("a");
    a->LoadAd(Request());
    net.RewardBasedVideo()->LoadAd(Request(), "video");
    net.Poll(1.5);
    a->Show();
    net.RewardBasedVideo()->Show(); // refused while the card is up
    // A refused Show must not use up the video; it stays loaded for a later try.
    EXPECT_TRUE(net.RewardBasedVideo()->IsLoaded());
    net.Close();
    net.RewardBasedVideo()->Show();
    // Showing uses up the loaded ad, so this tells that the second Show was accepted. No poll lies
    // between Close and Show: the screen is free again at once.
    EXPECT_FALSE(net.RewardBasedVideo()->IsLoaded());
}

struct BannerCase {
    const char* Name;
    AdSize Size;
    AdPosition Position;
    float X, Y, W, H; // on a 1280 x 720 screen
};

// Each row checks one pairing of size and position, with the expected rectangle written out
// instead of computed by the test.
class BannerPlacement : public ::testing::TestWithParam<BannerCase> {};

TEST_P(BannerPlacement, StripSitsAtItsPositionAndSize) {
    const BannerCase& c = GetParam();
    HouseAdNetwork net(Certain());
    auto b = net.CreateBanner("banner", c.Size, c.Position);
    b->LoadAd(Request());
    net.Poll(1.5);
    auto overlay = net.Overlay();
    ASSERT_FALSE(overlay.empty());
    // The strip must come first in the overlay; anything else drawn for the banner follows it.
    const AdOverlayItem& strip = overlay.front();
    EXPECT_EQ(strip.ItemKind, AdOverlayItem::Kind::Banner);
    EXPECT_FLOAT_EQ(strip.X, c.X);
    EXPECT_FLOAT_EQ(strip.Y, c.Y);
    EXPECT_FLOAT_EQ(strip.Width, c.W);
    EXPECT_FLOAT_EQ(strip.Height, c.H);
    // One unit inside the strip's top left corner, so the banner must take the tap.
    EXPECT_TRUE(net.Tap(c.X + 1, c.Y + 1));
}

// A centred strip starts at (1280 - W) / 2 and a right-hand one at 1280 - W; a bottom one has its
// top at 720 - H. The 468 x 60 strip thus sits at (1280 - 468) / 2 = 406 and 720 - 60 = 660, and
// the 300 x 250 one in the middle at 490 and 235. The adaptive size takes the full 1280 and is 50
// high here.
INSTANTIATE_TEST_SUITE_P(
    HouseAdNetwork, BannerPlacement,
    ::testing::Values(
        BannerCase{"TopCentre", AdSize::Banner(), AdPosition::Top, 480, 0, 320, 50},
        BannerCase{"BottomLeft", AdSize::Banner(), AdPosition::BottomLeft, 0, 670, 320, 50},
        BannerCase{"TopRight", AdSize::LargeBanner(), AdPosition::TopRight, 960, 0, 320, 100},
        BannerCase{"BottomRight", AdSize::Banner(), AdPosition::BottomRight, 960, 670, 320, 50},
        BannerCase{"Centre", AdSize::MediumRectangle(), AdPosition::Center, 490, 235, 300, 250},
        BannerCase{"CustomBottom", AdSize{468, 60}, AdPosition::Bottom, 406, 660, 468, 60},
        BannerCase{"FullWidthBottom", AdSize::FullWidthAdaptive(), AdPosition::Bottom, 0, 670, 1280,
                   50}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(HouseAdNetwork, BannerIsDrawnOnlyWhileLoadedVisibleAndAlive) {
    HouseAdNetwork net(Certain());
    auto b = net.CreateBanner("banner", AdSize::Banner(), AdPosition::Bottom);
    b->LoadAd(Request());
    // Hiding comes before the load has answered and must be remembered: when the load completes,
    // the strip may not appear by itself.
    b->Hide();
    EXPECT_TRUE(net.Overlay().empty()); // not loaded yet
    net.Poll(1.5);
    EXPECT_TRUE(net.Overlay().empty()); // loaded, hidden
    b->Show();
    EXPECT_FALSE(net.Overlay().empty());
    b->Destroy();
    EXPECT_TRUE(net.Overlay().empty());
    b->Show(); // a destroyed banner stays gone
    EXPECT_TRUE(net.Overlay().empty());
    // Now the banner object itself may go as well, and asking for the overlay must still work with
    // nothing left to draw.
    b.reset();
    EXPECT_TRUE(net.Overlay().empty());
}

TEST(HouseAdNetwork, AdsOutlivingTheirNetworkAreInert) {
    // Declared outside the block so that the ad lives on after the network is destroyed.
    std::shared_ptr<InterstitialAd> ad;
    {
        HouseAdNetwork net(Certain());
        ad = net.CreateInterstitial("unit");
        // This load is still unanswered when the network goes at the end of the block.
        ad->LoadAd(Request());
    }
    ad->LoadAd(Request());
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded());
}

namespace {

enum class AdKind { Interstitial, Rewarded, Banner };
enum class MidLoad { Nothing, LoadAgain, Destroy };

struct LoadCase {
    const char* Name;
    AdKind Kind;
    double Fill;
    MidLoad Then; // half way through the latency
    // Reports expected by the end of the test: one in total for a load that is answered, and none
    // for an ad destroyed on the way.
    int Loaded, Failed;
};

// One ad of any kind, seen through what a load needs of it.
struct LoadProbe {
    // Destroy stays empty for the rewarded video. Calling an empty std::function throws, so a case
    // may not pair Rewarded with MidLoad::Destroy.
    std::function<void()> Load, Destroy;
    std::function<bool()> IsLoaded;
    int Loaded = 0, Failed = 0;
};

// Works for the three ad types because each passes itself as the first argument of its events. The
// listeners hold the probe by reference, so it must stay where it is until the last poll.
template <class Ad> void Listen(Ad& ad, LoadProbe& probe) {
    ad.OnAdLoaded.Subscribe([&probe](Ad&, const AdEventArgs&) { ++probe.Loaded; });
    ad.OnAdFailedToLoad.Subscribe(
        [&probe](Ad&, const AdFailedToLoadEventArgs&) { ++probe.Failed; });
}

class HouseAdLoad : public testing::TestWithParam<LoadCase> {};

} // namespace

// Every kind loads after the latency, filled or not; a second load on the way replaces the
// first (the video keeps its one load); an ad destroyed meanwhile reports nothing.
TEST_P(HouseAdLoad, ReportsOnceAfterTheLatencyForTheLatestLoadOnly) {
    const LoadCase& c = GetParam();
    HouseAdNetwork net(Certain(c.Fill));
    LoadProbe probe;
    // The handles stand outside the switch because the probe's functions capture them by reference
    // and are called after it. Only the one for the case's kind is filled.
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardBasedVideoAd> video;
    std::shared_ptr<BannerView> banner;
    switch (c.Kind) {
    case AdKind::Interstitial:
        interstitial = net.CreateInterstitial("unit");
        Listen(*interstitial, probe);
        probe.Load = [&] { interstitial->LoadAd(Request()); };
        probe.Destroy = [&] { interstitial->Destroy(); };
        probe.IsLoaded = [&] { return interstitial->IsLoaded(); };
        break;
    case AdKind::Rewarded:
        video = net.RewardBasedVideo();
        Listen(*video, probe);
        probe.Load = [&] { video->LoadAd(Request(), "video"); };
        probe.IsLoaded = [&] { return video->IsLoaded(); };
        break;
    case AdKind::Banner:
        banner = net.CreateBanner("banner", AdSize::Banner(), AdPosition::Bottom);
        Listen(*banner, probe);
        probe.Load = [&] { banner->LoadAd(Request()); };
        probe.Destroy = [&] { banner->Destroy(); };
        // The banner is asked through the overlay: it is the only ad in this test, so anything
        // drawn means that it is loaded.
        probe.IsLoaded = [&] { return !net.Overlay().empty(); };
        break;
    }
    probe.Load();
    // Half of the one-second latency, so the load is still on its way when the next step
    // interferes.
    net.Poll(0.5);
    if (c.Then == MidLoad::LoadAgain)
        probe.Load();
    else if (c.Then == MidLoad::Destroy)
        probe.Destroy();
    // 0.5 + 0.6 puts the clock at 1.1 seconds. The first load would be due by now, but one started
    // half way is only 0.6 seconds old.
    net.Poll(0.6); // past the first load's latency
    // For an interstitial or a banner the second load starts the wait afresh, so nothing may be
    // reported yet. The video ignores a second load while one is under way, so its first answer is
    // already expected here.
    const bool replaced = c.Then == MidLoad::LoadAgain && c.Kind != AdKind::Rewarded;
    EXPECT_EQ(probe.Loaded + probe.Failed, replaced ? 0 : c.Loaded + c.Failed)
        << "the first load reports only when nothing replaced or ended it";
    // Now at 2.1 seconds a second load is 1.6 seconds old and has answered. The extra time also
    // brings out a replaced load that reports after all, which would make the count 2.
    net.Poll(1.0);
    EXPECT_EQ(probe.Loaded, c.Loaded);
    EXPECT_EQ(probe.Failed, c.Failed);
    EXPECT_EQ(probe.IsLoaded(), c.Loaded == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HouseAdLoad,
    testing::Values(
        LoadCase{"InterstitialFilled", AdKind::Interstitial, 1.0, MidLoad::Nothing, 1, 0},
        LoadCase{"InterstitialUnfilled", AdKind::Interstitial, 0.0, MidLoad::Nothing, 0, 1},
        LoadCase{"VideoFilled", AdKind::Rewarded, 1.0, MidLoad::Nothing, 1, 0},
        LoadCase{"VideoUnfilled", AdKind::Rewarded, 0.0, MidLoad::Nothing, 0, 1},
        LoadCase{"BannerFilled", AdKind::Banner, 1.0, MidLoad::Nothing, 1, 0},
        LoadCase{"BannerUnfilled", AdKind::Banner, 0.0, MidLoad::Nothing, 0, 1},
        LoadCase{"InterstitialLoadedAgain", AdKind::Interstitial, 1.0, MidLoad::LoadAgain, 1, 0},
        LoadCase{"VideoLoadedAgain", AdKind::Rewarded, 1.0, MidLoad::LoadAgain, 1, 0},
        LoadCase{"BannerLoadedAgain", AdKind::Banner, 1.0, MidLoad::LoadAgain, 1, 0},
        LoadCase{"InterstitialDestroyed", AdKind::Interstitial, 1.0, MidLoad::Destroy, 0, 0},
        LoadCase{"BannerDestroyed", AdKind::Banner, 1.0, MidLoad::Destroy, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// The frequency cap: after one interstitial none for the interval, and no more than the
// per-cycle count until the next cycle begins; while capped a load fails at once and a loaded
// ad neither reports loaded nor shows.
struct CapCase {
    const char* Name;
    double SecondsAfterFirst; // played between the first interstitial and the next try
    bool NewCycle;            // BeginCycle() in between
    // Whether the second interstitial gets through; its cap state, its failure message and the
    // screen at the end must all agree with this.
    bool Shows;
};

class InterstitialCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(InterstitialCap, HoldsBackWithinTheIntervalAndTheCycle) {
    const CapCase& c = GetParam();
    HouseAdSettings s = Certain();
    // Both limits are set together, so an ad has to pass the interval as well as the count before
    // it may show.
    s.InterstitialMinIntervalSeconds = 180.0;
    s.InterstitialsPerCycle = 1;
    HouseAdNetwork net(s);
    auto first = net.CreateInterstitial("unit");
    first->LoadAd(Request());
    net.Poll(1.5);
    // Nothing has been shown yet, so neither limit may hold the first ad back.
    ASSERT_FALSE(first->IsCapped());
    first->Show();
    ASSERT_TRUE(net.FullScreenAdShowing());
    net.Close();
    if (c.NewCycle)
        net.BeginCycle();
    // No time is polled between Show and Close, so these seconds count alike from either of them.
    net.Poll(c.SecondsAfterFirst);

    auto next = net.CreateInterstitial("unit");
    std::string failure;
    next->OnAdFailedToLoad.Subscribe(
        [&](InterstitialAd&, const AdFailedToLoadEventArgs& e) { failure = e.Message; });
    next->LoadAd(Request());
    // No time passes, so a failure seen here did not wait for the latency. An ad that is not
    // capped has no answer yet, and its message is still empty.
    net.Poll(0.0);
    EXPECT_EQ(next->IsCapped(), !c.Shows);
    EXPECT_EQ(failure, c.Shows ? "" : "Capped") << "a capped load says so at once";
    // Enough for a load to finish, but too little to change a case: 30 and 60 seconds become 31.5
    // and 61.5, still far below 180.
    net.Poll(1.5);
    next->Show();
    EXPECT_EQ(net.FullScreenAdShowing(), c.Shows);
}

// At 30 seconds in the same cycle both limits refuse. At 400 the interval is over but the count of
// one is used up. At 60 in a new cycle the count is fresh but the interval still runs. Only 181
// seconds and a new cycle satisfy both.
INSTANTIATE_TEST_SUITE_P(HouseAdNetwork, InterstitialCap,
                         ::testing::Values(CapCase{"SameCycleSoonAfter", 30.0, false, false},
                                           CapCase{"SameCycleLongAfter", 400.0, false, false},
                                           CapCase{"NextCycleSoonAfter", 60.0, true, false},
                                           CapCase{"NextCycleAfterTheInterval", 181.0, true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(HouseAdNetwork, ALoadedAdWaitsOutTheCapAndShowsAfterIt) {
    HouseAdSettings s = Certain();
    s.InterstitialMinIntervalSeconds = 10.0;
    HouseAdNetwork net(s);
    auto first = net.CreateInterstitial("unit");
    // Both ads are loading before either is shown, so the second is already filled when the cap
    // begins. It is held back, not failed.
    auto second = net.CreateInterstitial("unit");
    first->LoadAd(Request());
    second->LoadAd(Request());
    net.Poll(1.5);
    first->Show();
    net.Close();
    EXPECT_FALSE(second->IsLoaded()) << "held back while capped";
    // A refused Show must leave the ad in place, since the same one is expected to show below
    // without another load.
    second->Show();
    EXPECT_FALSE(net.FullScreenAdShowing());
    // 8.0 of the 10 seconds have passed, so the cap still holds.
    net.Poll(8.0);
    EXPECT_FALSE(second->IsLoaded());
    // 8.0 + 2.1 makes 10.1 seconds. The ad counts as loaded again without a new LoadAd.
    net.Poll(2.1); // ten seconds after the first showed
    EXPECT_TRUE(second->IsLoaded());
    second->Show();
    EXPECT_TRUE(net.FullScreenAdShowing());
}

TEST(HouseAdNetwork, ACardShowsItsPictureTitleLineAndAButtonThatCloses) {
    HouseAdSettings s = Certain();
    // Two cards for three rounds, so that the third round shows what happens after the last card.
    s.Cards = {{"mode:Parking", "Parking mode", "Back into the bay.", "Continue"},
               {"mode:Hill", "Hill climbs", "Mind the brakes.", "Continue"}};
    HouseAdNetwork net(s);
    std::vector<std::string> titles;
    for (int round = 0; round < 3; ++round) {
        auto ad = net.CreateInterstitial("unit");
        ad->LoadAd(Request());
        net.Poll(1.5);
        ad->Show();
        // Kept for the whole round, because go and picture point into it.
        const auto items = net.Overlay();
        const AdOverlayItem* go = nullptr;
        const AdOverlayItem* picture = nullptr;
        for (const auto& i : items) {
            if (i.ItemKind == AdOverlayItem::Kind::Title)
                titles.push_back(i.Text);
            if (i.ItemKind == AdOverlayItem::Kind::Picture)
                picture = &i;
            // Picked by its action, as FindButton would return the first button whatever it does.
            if (i.Action == "go")
                go = &i;
        }
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->Text, "Continue");
        EXPECT_TRUE(net.Tap(go->X + go->Width / 2, go->Y + go->Height / 2));
        // Checked without a poll: the tap itself takes the card down, which also frees the screen
        // for the next round.
        EXPECT_FALSE(net.FullScreenAdShowing()) << "the card's own button closes it";
    }
    // Cards are taken in order and start again after the last. The place in the list belongs to
    // the network, because each round makes a new ad.
    EXPECT_EQ(titles, (std::vector<std::string>{"Parking mode", "Hill climbs", "Parking mode"}));
}
