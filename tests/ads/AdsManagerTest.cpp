// SPDX-License-Identifier: GPL-3.0-or-later
// The ads manager with the recording network: consent-dependent requests, creation, the
// interstitial flow on real time, the rewarded video and its reward, and the banner operations.
#include "tests/ads/AdsFixture.h"

#include "engine/core/GameObject.h"

using namespace hh;
using hh::test::AdsTest;
using hh::test::MenuRecorder;
using Kind = RecordingAdNetwork::AdKind;

namespace {

// Drives the ads manager against a recording network on a clock the tests advance themselves, then
// checks what was requested, shown and credited. Tests usually call Boot, which builds the loading
// scene and runs one frame, so stored preferences and a changed configure must be in place before
// it. They then call the manager or fire events on the fake network, and read the outcome from
// net, the log, the preferences or the menu recorder. The parameterised suites carry their
// expected results in case structs.
struct ConsentCase {
    const char* Name;
    const char* Stored; // nullptr: no key
    const char* After;  // what "Gdpr" holds once the manager is up
    bool Personalised;
};

// GoogleTest finds this overload by argument type and prints the case's name in its output instead
// of the struct's raw bytes.
void PrintTo(const ConsentCase& c, std::ostream* os) {
    *os << c.Name;
}

class Consent : public AdsTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(Consent, EveryRequestFollowsTheStoredChoice) {
    const ConsentCase& c = GetParam();
    // Stored before Boot because the manager writes its default while it is created. A nullptr
    // leaves the key absent, which is the one case where the manager is expected to fill it in.
    if (c.Stored)
        Prefs::SetString("Gdpr", c.Stored);
    AdsManager& ads = Boot();
    EXPECT_EQ(Prefs::GetString("Gdpr"), c.After);
    // Loads of every kind go through the same rule, at creation and later.
    ads.ShowBanner(1);
    ads.ShowRewardedVideoAd();
    ASSERT_EQ(net->CountLoads(Kind::Interstitial), 1);
    ASSERT_EQ(net->CountLoads(Kind::Banner), 2);
    // One video request comes from creation and at least one more from ShowRewardedVideoAd. The
    // two banner loads are those of the two configured slots; ShowBanner adds none.
    ASSERT_GE(net->CountLoads(Kind::RewardedVideo), 2);
    for (const auto& load : net->Loads) {
        const AdRequest& r = load.Request;
        if (c.Personalised) {
            ASSERT_TRUE(r.Birthday().has_value());
            // The outer parentheses keep the preprocessor from splitting the braced list at its
            // commas into extra macro arguments.
            EXPECT_EQ(*r.Birthday(), (AdDate{1985, 1, 1}));
            ASSERT_TRUE(r.ChildDirected().has_value());
            EXPECT_FALSE(*r.ChildDirected());
            EXPECT_EQ(r.Extras(), (decltype(r.Extras()){{"max_ad_content_rating", "MA"}}));
        } else {
            EXPECT_FALSE(r.Birthday().has_value());
            EXPECT_FALSE(r.ChildDirected().has_value());
            EXPECT_EQ(r.Extras(), (decltype(r.Extras()){{"npa", "1"}}));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    AdsManager, Consent,
    ::testing::Values(ConsentCase{"FirstRun", nullptr, "ShowRelevant", true},
                      ConsentCase{"Relevant", "ShowRelevant", "ShowRelevant", true},
                      ConsentCase{"Irrelevant", "ShowIrrelevant", "ShowIrrelevant", false},
                      ConsentCase{"CaseMatters", "showrelevant", "showrelevant", false},
                      ConsentCase{"EmptyText", "", "", false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AdsTest, CreationSetsUpTheSdkOnceWithEverySubscription) {
    AdsManager& ads = Boot();
    EXPECT_EQ(net->InitializeCount, 1);
    ASSERT_EQ(net->Interstitials.size(), 1u);
    EXPECT_EQ(net->Interstitials[0]->AdUnitId(), "inter-unit");
    EXPECT_EQ(ads.Interstitial.get(), net->Interstitials[0].get());
    EXPECT_EQ(net->CountLoads(Kind::RewardedVideo), 1);
    // Holds only while creation requests the video last, after the interstitial and both banners.
    EXPECT_EQ(net->Loads.back().AdUnitId, "video-unit");
    ASSERT_EQ(net->Banners.size(), 2u);
    for (const auto& b : net->Banners) {
        EXPECT_EQ(b->LoadCount, 1);
        EXPECT_FALSE(b->Visible); // created, loading, hidden
    }
    auto& v = net->Rewarded();
    // Exactly one handler per event: a second subscription to OnAdRewarded would pay a single
    // reward twice.
    for (size_t n :
         {v.OnAdLoaded.HandlerCount(), v.OnAdFailedToLoad.HandlerCount(),
          v.OnAdOpening.HandlerCount(), v.OnAdStarted.HandlerCount(), v.OnAdRewarded.HandlerCount(),
          v.OnAdClosed.HandlerCount(), v.OnAdLeavingApplication.HandlerCount()})
        EXPECT_EQ(n, 1u);
    EXPECT_FALSE(ads.MoveOnAfterAd());
    EXPECT_TRUE(ads.Owner().IsPersistent());
}

TEST_F(AdsTest, ALaterCopyDestroysItselfAndTouchesNothing) {
    AdsManager& first = Boot();
    // With the key gone, a second manager that ran the full creation step would show itself by
    // writing the default consent again.
    Prefs::DeleteKey("Gdpr");
    const size_t loads = net->Loads.size();
    Load("LoadingKVZ"); // builds a second manager
    Step();
    EXPECT_EQ(AdsManager::Instance(), &first);
    EXPECT_EQ(engine->FindAll("AdsManager").size(), 1u);
    EXPECT_EQ(net->InitializeCount, 1);
    EXPECT_EQ(net->Loads.size(), loads);
    EXPECT_FALSE(Prefs::HasKey("Gdpr"));
    auto& v = net->Rewarded();
    EXPECT_EQ(v.OnAdRewarded.HandlerCount(), 1u);
}

TEST_F(AdsTest, MissingBannerConfigurationIsLoggedAndBannerCallsDoNothing) {
    // The scene builder calls configure during Boot, so an empty one leaves BannerHandler without
    // a value. The calls below must then cope with there being no list at all.
    configure = [](AdsManager&) {};
    AdsManager& ads = Boot();
    EXPECT_TRUE(Log::Contains("No Banner"));
    ads.ShowBanner(0);
    ads.HideBanner(0);
    ads.DestroyAllBanners();
    ads.ShowSingleBanner();
    EXPECT_TRUE(net->Banners.empty());
}

TEST_F(AdsTest, AnEmptySlotListIsNotMissing) {
    // emplace() without a size makes a list that is present but has no slots. The log line depends
    // on the list being absent, not on its being empty.
    configure = [](AdsManager& m) { m.BannerHandler.emplace(); };
    Boot();
    EXPECT_FALSE(Log::Contains("No Banner"));
    EXPECT_TRUE(net->Banners.empty());
}

// --- Interstitial flow -------------------------------------------------------------------

class NothingLoads : public AdsTest, public ::testing::WithParamInterface<double> {};

// The same timeline must hold at time scale 1 and 0, so the flow's waits have to run on real time;
// scaled waits would never end while the game is paused. Boot leaves one interstitial, and each of
// the three failed checks adds one, which makes four at the end.
TEST_P(NothingLoads, FlowEndsAfterThreeChecksOnRealTime) {
    AdsManager& ads = Boot();
    engine->SetTimeScale(GetParam());
    ads.ShowInterstitial();
    EXPECT_FALSE(ads.MoveOnAfterAd());
    EXPECT_TRUE(Panel()->ActiveSelf());
    // One fresh interstitial per failed check, at about 1, 2 and 3 seconds.
    const std::vector<std::pair<double, size_t>> timeline = {
        {0.9, 1u}, {1.1, 2u}, {1.9, 2u}, {2.1, 3u}, {2.9, 3u}};
    double at = 0.0;
    for (auto [time, count] : timeline) {
        // The timeline holds times since the start while Advance takes a span, so the steps are
        // 0.9, 0.2, 0.8, 0.2 and 0.8 seconds.
        Advance(time - at);
        at = time;
        EXPECT_EQ(net->Interstitials.size(), count) << "at " << time;
        EXPECT_FALSE(ads.MoveOnAfterAd()) << "at " << time;
    }
    // Brings the clock to about 3.1 seconds, just past the third check, where the flow gives up,
    // raises the flag and closes the panel.
    Advance(0.2);
    EXPECT_EQ(net->Interstitials.size(), 4u);
    EXPECT_TRUE(ads.MoveOnAfterAd());
    EXPECT_FALSE(Panel()->ActiveSelf());
    // Five more seconds would expose a flow that went on checking: the count would pass four.
    Advance(5.0);
    EXPECT_EQ(net->Interstitials.size(), 4u);
    EXPECT_FALSE(ads.IsRoutineRunning("InterstitialHandler"));
    for (const auto& i : net->Interstitials)
        EXPECT_EQ(i->ShowCount, 0);
}

INSTANTIATE_TEST_SUITE_P(AdsManager, NothingLoads, ::testing::Values(1.0, 0.0),
                         [](const auto& info) { return info.param == 0.0 ? "Paused" : "Running"; });

TEST_F(AdsTest, LoadedInterstitialIsShownAfterASecondAndTheFlowEndsASecondLater) {
    AdsManager& ads = Boot();
    net->LastInterstitial()->CompleteLoad();
    Step();
    ASSERT_TRUE(ads.Interstitial->IsLoaded());
    // Taken before the flow starts, because showing the ad puts the next interstitial into
    // ads.Interstitial and the test still needs the one that was shown.
    auto* shown = net->LastInterstitial();
    ads.ShowInterstitial();
    Advance(0.9);
    EXPECT_EQ(shown->ShowCount, 0);
    Advance(0.2);
    EXPECT_EQ(shown->ShowCount, 1);
    EXPECT_EQ(net->Interstitials.size(), 2u); // the next one loads at once
    EXPECT_NE(ads.Interstitial.get(), shown);
    EXPECT_FALSE(ads.MoveOnAfterAd());
    // Now about 1.9 seconds in, with the ad shown at about one second; the flag may rise only
    // after the next advance, at about 2.1.
    Advance(0.8);
    EXPECT_FALSE(ads.MoveOnAfterAd());
    Advance(0.2);
    EXPECT_TRUE(ads.MoveOnAfterAd());
    EXPECT_FALSE(Panel()->ActiveSelf());
}

TEST_F(AdsTest, OverlappingFlowsShareTheFlagAndTheFirstToEndRaisesIt) {
    AdsManager& ads = Boot();
    ads.ShowInterstitial();
    Advance(1.5);
    ads.ShowInterstitial(); // a second flow, one check behind
    EXPECT_FALSE(ads.MoveOnAfterAd());
    // The first flow is now about 3.1 seconds old and finished, the second only 1.6 and still due
    // two checks. The flag is up and the panel closed all the same, since both flows share them.
    Advance(1.6); // the first has had its three checks
    EXPECT_TRUE(ads.MoveOnAfterAd());
    EXPECT_FALSE(Panel()->ActiveSelf());
}

TEST_F(AdsTest, AManagerMadeOnDemandStillEndsItsFlow) {
    // There is no Boot here: asking for the instance creates the manager. It gets neither banner
    // slots nor a panel, as only the loading scene's builder assigns those, so the flow has to
    // reach its end without a panel to open or close.
    AdsManager* ads = AdsManager::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->Owner().Name, "AdsManager");
    EXPECT_EQ(AdsManager::Instance(), ads);
    EXPECT_TRUE(Log::Contains("No Banner"));
    ads->ShowInterstitial();
    Advance(3.2);
    EXPECT_TRUE(ads->MoveOnAfterAd());
}

// --- Rewarded video ---------------------------------------------------------------------

struct RewardCase {
    const char* Name;
    const char* Scene;
    // Coins the balance must gain; IsCurrencyUpdated is expected to be raised exactly when this is
    // not 0.
    int Credit;
    // Message names in the order they pop up; empty also stands for a scene that has no menu.
    std::vector<std::string> Messages;
};

void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.Name;
}

class Reward : public AdsTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(Reward, CreditsOnlyInTheMainMenu) {
    const RewardCase& c = GetParam();
    Boot();
    Load("MainMenuKVZ");
    Step();
    // The other scenes are entered by way of the main menu, so a menu has already registered
    // itself with the manager and been destroyed. A reward arriving now must not reach it.
    if (std::string(c.Scene) != "MainMenuKVZ") {
        Load(c.Scene); // the menu, and its messages, are gone
        Step();
    }
    const int before = GameManager::Instance()->Currency;
    const int loads = net->CountLoads(Kind::RewardedVideo);
    // Cleared so that only the reward fired below can raise it.
    GameManager::Instance()->IsCurrencyUpdated = false;
    // The event says 7 coins, yet the menu case expects 100 and the others 0, so a credit taken
    // from the event would fail.
    net->Rewarded().FireRewarded({"coins", 7}); // the network's amount is not ours
    Step();
    EXPECT_EQ(GameManager::Instance()->Currency, before + c.Credit);
    EXPECT_EQ(Prefs::GetInt("Curreny"), before + c.Credit);
    EXPECT_EQ(GameManager::Instance()->IsCurrencyUpdated, c.Credit != 0);
    // The next video is requested in every scene, whether or not the reward was credited.
    EXPECT_EQ(net->CountLoads(Kind::RewardedVideo), loads + 1);
    MenuRecorder* menu = Menu();
    EXPECT_EQ(menu ? menu->Shown : std::vector<std::string>{}, c.Messages);
}

INSTANTIATE_TEST_SUITE_P(
    AdsManager, Reward,
    ::testing::Values(RewardCase{"MainMenu", "MainMenuKVZ", 100, {"EarnedCashMsgKVZ"}},
                      RewardCase{"DrivingScene", "GamePlayKVZ", 0, {}},
                      RewardCase{"LoadingScene", "LoadingKVZ", 0, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AdsTest, RewardInTheMenuSceneWithoutAMenuStillCredits) {
    Boot();
    // Takes the place of the fixture's menu scene under the same name but adds no MenuRecorder.
    // The credit therefore has to follow from the scene's name, not from a menu being there to
    // show the message.
    engine->RegisterScene("MainMenuKVZ", [] { GameObject::Create("Bare"); });
    Load("MainMenuKVZ");
    Step();
    const int before = GameManager::Instance()->Currency;
    net->Rewarded().FireRewarded();
    Step();
    EXPECT_EQ(GameManager::Instance()->Currency, before + 100);
}

TEST_F(AdsTest, OtherVideoEventsChangeNothing) {
    Boot();
    Load("MainMenuKVZ");
    Step();
    const int before = GameManager::Instance()->Currency;
    const size_t loads = net->Loads.size();
    // Goes through the other events, load results included. A failed load in particular must not
    // start a new request, or the load count below would change.
    auto& v = net->Rewarded();
    v.FireOpening();
    v.FireStarted();
    v.FireClosed();
    v.FireLeftApplication();
    v.FailLoad();
    v.CompleteLoad();
    Step();
    EXPECT_EQ(GameManager::Instance()->Currency, before);
    EXPECT_EQ(net->Loads.size(), loads);
    EXPECT_TRUE(Menu()->Shown.empty());
}

TEST_F(AdsTest, WatchAdWithNothingLoadedTellsThePlayerAndRequestsTwice) {
    AdsManager& ads = Boot();
    Load("MainMenuKVZ");
    Step();
    const int before = GameManager::Instance()->Currency;
    const int loads = net->CountLoads(Kind::RewardedVideo);
    ads.ShowRewardedVideoAdOnMain();
    // One request more than when a video is ready, where the next test expects loads + 1.
    EXPECT_EQ(net->CountLoads(Kind::RewardedVideo), loads + 2);
    EXPECT_EQ(Menu()->Shown, (std::vector<std::string>{"NoAdAvailableMsgKVZ"}));
    EXPECT_EQ(net->Rewarded().ShowCount, 0);
    Step();
    EXPECT_EQ(GameManager::Instance()->Currency, before);
}

TEST_F(AdsTest, WatchAdWithAVideoLoadedShowsItAndCreditsNothingByItself) {
    AdsManager& ads = Boot();
    Load("MainMenuKVZ");
    Step();
    net->Rewarded().CompleteLoad();
    Step();
    const int before = GameManager::Instance()->Currency;
    const int loads = net->CountLoads(Kind::RewardedVideo);
    ads.ShowRewardedVideoAdOnMain();
    EXPECT_EQ(net->Rewarded().ShowCount, 1);
    EXPECT_EQ(net->CountLoads(Kind::RewardedVideo), loads + 1);
    EXPECT_TRUE(Menu()->Shown.empty());
    Step();
    // Showing a video pays nothing; the credit belongs to the OnAdRewarded event, which this test
    // does not fire.
    EXPECT_EQ(GameManager::Instance()->Currency, before);
}

TEST_F(AdsTest, PlainShowWithNothingLoadedReportsNothing) {
    AdsManager& ads = Boot();
    Load("MainMenuKVZ");
    Step();
    const int loads = net->CountLoads(Kind::RewardedVideo);
    ads.ShowRewardedVideoAd();
    EXPECT_EQ(net->CountLoads(Kind::RewardedVideo), loads + 2);
    // The menu is present and the requests match those of ShowRewardedVideoAdOnMain, so the
    // missing message is the only difference between the two calls.
    EXPECT_TRUE(Menu()->Shown.empty());
}

TEST_F(AdsTest, VideoEventsAfterTheManagerIsGoneReachNobody) {
    Boot();
    // The network belongs to the fixture and outlives the engine. A handler still subscribed at
    // this point would be called on a destroyed manager, hence the check for zero handlers before
    // the event is fired.
    engine.reset(); // every object, the manager included, is destroyed
    EXPECT_EQ(net->Rewarded().OnAdRewarded.HandlerCount(), 0u);
    net->Rewarded().FireRewarded();
    // With no engine left to step, the network is polled directly to give the fired event its
    // chance to be delivered.
    net->Poll(0.0);
    engine = std::make_unique<Engine>();
}

// --- Banner operations ------------------------------------------------------------------

struct BannerOpCase {
    const char* Name;
    // Replaced and Visible need one entry for each slot, as the test indexes them by slot number.
    int Slots;
    std::function<void(AdsManager&)> Op;
    std::vector<bool> Replaced; // per slot: the view was destroyed and a fresh one made
    std::vector<bool> Visible;  // per slot, afterwards
};

void PrintTo(const BannerOpCase& c, std::ostream* os) {
    *os << c.Name;
}

class BannerOps : public AdsTest, public ::testing::WithParamInterface<BannerOpCase> {};

TEST_P(BannerOps, TouchOnlyTheAddressedSlot) {
    const BannerOpCase& c = GetParam();
    // Overrides the fixture's two named slots, and must do so before Boot, which runs configure.
    configure = [&c](AdsManager& m) { m.BannerHandler.emplace(static_cast<size_t>(c.Slots)); };
    AdsManager& ads = Boot();
    std::vector<std::shared_ptr<BannerView>> before;
    // Holding the shared pointers keeps a replaced view alive after its slot lets go of it, so its
    // Destroyed flag can still be read.
    for (const auto& slot : *ads.BannerHandler)
        before.push_back(slot.BannerView());
    c.Op(ads);
    for (int i = 0; i < c.Slots; ++i) {
        const auto& now = (*ads.BannerHandler)[static_cast<size_t>(i)].BannerView();
        auto* old = static_cast<RecordingAdNetwork::FakeBanner*>(before[i].get());
        auto* fresh = static_cast<RecordingAdNetwork::FakeBanner*>(now.get());
        EXPECT_EQ(now != before[i], c.Replaced[i]) << "slot " << i;
        EXPECT_EQ(old->Destroyed, c.Replaced[i]) << "slot " << i;
        EXPECT_EQ(fresh->Visible, c.Visible[i]) << "slot " << i;
        // Holds for kept and fresh views alike: each is loaded once when made, and showing or
        // hiding it does not load it again.
        EXPECT_EQ(fresh->LoadCount, 1) << "slot " << i;
    }
    // The network lists every view ever made: three slots with one replaced give four.
    EXPECT_EQ(net->Banners.size(), static_cast<size_t>(c.Slots) +
                                       std::count(c.Replaced.begin(), c.Replaced.end(), true));
}

INSTANTIATE_TEST_SUITE_P(AdsManager, BannerOps,
                         ::testing::Values(BannerOpCase{"DestroyAllTouchesSlotZeroOnly",
                                                        3,
                                                        [](AdsManager& a) {
                                                            // Slot 1 is made visible first, so finding it still
                                                            // visible afterwards proves that DestroyAllBanners
                                                            // left it alone.
                                                            a.ShowBanner(1);
                                                            a.DestroyAllBanners();
                                                        },
                                                        {true, false, false},
                                                        {false, true, false}},
                                           BannerOpCase{"ShowIndexFiveOfTwo",
                                                        2,
                                                        [](AdsManager& a) { a.ShowBanner(5); },
                                                        {false, false},
                                                        {false, false}},
                                           BannerOpCase{"NegativeIndex",
                                                        2,
                                                        [](AdsManager& a) {
                                                            // Show, hide and destroy each get the negative index
                                                            // in turn, and none may touch a slot.
                                                            a.ShowBanner(-1);
                                                            a.HideBanner(-1);
                                                            a.DestroyBanner(-1);
                                                        },
                                                        {false, false},
                                                        {false, false}},
                                           BannerOpCase{"HideOneOfTwo",
                                                        2,
                                                        [](AdsManager& a) {
                                                            a.ShowBanner(0);
                                                            a.ShowBanner(1);
                                                            // Both slots are visible by now, so slot 0 staying
                                                            // visible shows that only slot 1 was hidden.
                                                            a.HideBanner(1);
                                                        },
                                                        {false, false},
                                                        {true, false}},
                                           BannerOpCase{"SingleBannerIsSlotZero",
                                                        2,
                                                        [](AdsManager& a) { a.ShowSingleBanner(); },
                                                        {false, false},
                                                        {true, false}},
                                           BannerOpCase{"DestroyedSlotHoldsAHiddenFreshView",
                                                        2,
                                                        [](AdsManager& a) {
                                                            // Shown before it is destroyed, so the hidden result
                                                            // proves that the fresh view does not take over the
                                                            // old one's visibility.
                                                            a.ShowBanner(1);
                                                            a.DestroyBanner(1);
                                                        },
                                                        {false, true},
                                                        {false, false}},
                                           BannerOpCase{"DestroyOutOfRange",
                                                        1,
                                                        [](AdsManager& a) { a.DestroyBanner(1); },
                                                        {false},
                                                        {false}}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
