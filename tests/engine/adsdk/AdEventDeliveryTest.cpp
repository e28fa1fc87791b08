// SPDX-License-Identifier: GPL-3.0-or-later
// Ad events reach their handlers on the main thread, at the poll, whichever thread raised them.
#include "engine/adsdk/AdsSystem.h"
#include "tests/support/RecordingAdNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace hh;

// Raises events on a recording ad network, from helper threads or the test's own, and checks when
// and how often the handlers run. Raising an event only queues it; polling the network then runs
// the handlers on the polling thread, in the order raised. The other tests cover the queue itself,
// ads released before the poll, handlers that unsubscribe themselves, and the engine system that
// polls on each step.
TEST(AdEventDelivery, EventsRaisedOnOtherThreadsRunOnTheMainThreadAtThePoll) {
    RecordingAdNetwork net;
    auto& video = net.Rewarded();
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> seen;
    bool allOnMain = true;
    // Touches `seen` and the flag without a lock, which relies on handlers running on the main
    // thread alone.
    auto note = [&](std::string what) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        seen.push_back(std::move(what));
    };
    video.OnAdLoaded.Subscribe([&](RewardBasedVideoAd&, const AdEventArgs&) { note("loaded"); });
    video.OnAdRewarded.Subscribe(
        [&](RewardBasedVideoAd&, const AdReward& r) { note("rewarded " + r.Type); });
    video.OnAdClosed.Subscribe([&](RewardBasedVideoAd&, const AdEventArgs&) { note("closed"); });

    std::thread sdk([&] {
        video.CompleteLoad();
        video.FireRewarded({"coins", 5});
        video.FireClosed();
    });
    sdk.join();
    EXPECT_TRUE(seen.empty()); // nothing runs on the SDK's thread
    // The load has completed on the other thread, yet the ad does not report it until the poll, so
    // its state and its events change together.
    EXPECT_FALSE(video.IsLoaded());

    net.Poll(0.0);
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "rewarded coins", "closed"}));
    EXPECT_TRUE(allOnMain);
    EXPECT_TRUE(video.IsLoaded());
}

TEST(AdEventDelivery, ManyThreadsLoseNoEventAndDeliverEachOnce) {
    RecordingAdNetwork net;
    auto& video = net.Rewarded();
    // Plain counters are enough although four threads raise events, because the handler that
    // changes them runs inside Poll on this thread.
    int rewards = 0;
    double total = 0;
    video.OnAdRewarded.Subscribe([&](RewardBasedVideoAd&, const AdReward& r) {
        ++rewards;
        total += r.Amount;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                video.FireRewarded({"coins", 1});
        });
    }
    // The main thread keeps draining while the others post.
    for (int i = 0; i < 50; ++i)
        net.Poll(0.0);
    for (auto& t : threads)
        t.join();
    // Picks up what was posted after the last of the 50 polls. Only after the joins is the total
    // certain: 4 threads times 250 rewards is 1000.
    net.Poll(0.0);
    EXPECT_EQ(rewards, 1000);
    EXPECT_DOUBLE_EQ(total, 1000.0);
    EXPECT_EQ(net.Queue()->Pending(), 0u);
}

TEST(AdEventDelivery, WorkPostedWhileDrainingWaitsForTheNextPoll) {
    MainThreadQueue q;
    int runs = 0;
    // Posts itself again on every run, so a drain that also took work added meanwhile would never
    // return. It captures itself by reference and must outlive its runs.
    std::function<void()> again = [&] {
        ++runs;
        q.Post(again);
    };
    q.Post(again);
    q.Drain();
    EXPECT_EQ(runs, 1);
    q.Drain();
    EXPECT_EQ(runs, 2);
}

TEST(AdEventDelivery, EventsOfAReleasedAdAreDropped) {
    RecordingAdNetwork net;
    int loaded = 0;
    {
        auto ad = net.CreateInterstitial("unit");
        ad->OnAdLoaded.Subscribe([&](InterstitialAd&, const AdEventArgs&) { ++loaded; });
        ad->LoadAd(AdRequest::Builder().Build());
        // Queues the event while the ad is still alive; the list below and `ad` at the end of the
        // block then let go of it, so the poll meets an event without its ad.
        net.LastInterstitial()->CompleteLoad();
        net.Interstitials.clear(); // the last owner lets go before the main thread polls
    }
    net.Poll(0.0);
    EXPECT_EQ(loaded, 0);
}

TEST(AdEventDelivery, HandlersMayUnsubscribeWhileTheEventIsRaised) {
    RecordingAdNetwork net;
    auto& video = net.Rewarded();
    int first = 0, second = 0;
    // Declared ahead of the subscription because the handler captures it by reference; the handler
    // first runs at the poll, when the id has been assigned.
    int firstId = 0;
    firstId = video.OnAdClosed.Subscribe([&](RewardBasedVideoAd& v, const AdEventArgs&) {
        ++first;
        v.OnAdClosed.Unsubscribe(firstId);
    });
    video.OnAdClosed.Subscribe([&](RewardBasedVideoAd&, const AdEventArgs&) { ++second; });
    video.FireClosed();
    video.FireClosed();
    // One poll delivers both closes: the first handler removes itself during the first, and the
    // second handler must still get both.
    net.Poll(0.0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST(AdEventDelivery, TheEngineSystemPollsTheProcessNetworkEveryFrame) {
    auto net = std::make_shared<RecordingAdNetwork>();
    MobileAds::SetNetwork(net);
    Engine engine;
    AdsSystem::Ensure();
    AdsSystem::Ensure(); // one system, not two
    int inits = 0;
    // Ready adds 1 per callback, so the count shows both that the answer waits for a step and that
    // it comes once.
    MobileAds::Network().Initialize([&](const AdInitializationStatus& s) { inits += s.Ready; });
    EXPECT_EQ(inits, 0);
    engine.Step(1.0 / 60);
    EXPECT_EQ(inits, 1);
    engine.Step(1.0 / 60);
    EXPECT_EQ(inits, 1);
    // The network is set for the whole process, so it is reset here to keep it from reaching later
    // tests.
    MobileAds::Reset();
}
