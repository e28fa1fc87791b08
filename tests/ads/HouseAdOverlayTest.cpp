// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped house ads as the player meets them: the ads manager's flow shows the card, the
// overlay draws it on top of everything with a working close button, the video's skip button,
// and a banner strip along the bottom.
#include "ads/HouseAdOverlay.h"
#include "ads/AdsManager.h"
#include "engine/adsdk/HouseAdNetwork.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <optional>

using namespace hh;

namespace {

// Joins the whole chain: a test asks the ads manager for an advert, engine time lets the network
// load and show it, and the overlay turns it into objects that the test finds by name and presses.
// The network is shared with MobileAds, and the fixture keeps its own pointer to ask what is
// showing. The engine is held by pointer so that TearDown can end it before the network is reset.
class HouseAds : public ::testing::Test {
protected:
    std::shared_ptr<HouseAdNetwork> net;
    std::unique_ptr<Engine> engine;
    AdsManager* ads = nullptr;

    // The in-memory prefs and the network are in place before the engine and the manager exist, so
    // the manager meets this network from the start. The full fill rate and fixed seed keep chance
    // out of the results. Loading takes 0.5 seconds, which is why the tests advance 0.6 before
    // they expect an advert to be ready.
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Prefs::OpenInMemory();
        HouseAdSettings s;
        s.FillRate = 1.0;
        s.LoadLatencySeconds = 0.5;
        s.RewardedVideoSeconds = 2.0;
        s.Seed = 3;
        net = std::make_shared<HouseAdNetwork>(s);
        MobileAds::SetNetwork(net);
        engine = std::make_unique<Engine>();
        ConstructionScope scope;
        ads = GameObject::Create("AdsManager")->AddComponent<AdsManager>();
        // Makes a list of one entry, so that index 0 exists for the settings that follow.
        ads->BannerHandler.emplace(1);
        (*ads->BannerHandler)[0].Banner_Sample_Position = BannerSamplePositions::BottomCentre;
        (*ads->BannerHandler)[0].UseBannerSampleSize = true;
        (*ads->BannerHandler)[0].Banner_Sample_Sizes = BannerSampleSizes::AdaptiveBannerFullWidth;
    }
    // The engine goes first, taking the manager and overlay with it while their network is still
    // set.
    void TearDown() override {
        engine.reset();
        MobileAds::Reset();
    }
    // Gives null when the overlay has no such element, which the tests use to see that one has
    // gone. Look an element up again after it may have been removed; an older pointer can dangle.
    GameObject* Element(const char* name) {
        return engine->Find("HouseAdOverlay/" + std::string(name));
    }
    // The fixture never adds an overlay itself; the one found here comes into being during the
    // set-up of the others.
    HouseAdOverlay* Overlay() { return engine->FindObjectOfType<HouseAdOverlay>(); }
};

TEST_F(HouseAds, InterstitialCardCoversTheScreenUntilClosed) {
    ASSERT_NE(Overlay(), nullptr);
    EXPECT_TRUE(Overlay()->Owner().IsPersistent());
    engine->Advance(0.6); // loaded
    ads->ShowInterstitial();
    engine->Advance(1.1); // first check: shown
    ASSERT_TRUE(net->FullScreenAdShowing());
    GameObject* backdrop = Element("AdBackdrop");
    ASSERT_NE(backdrop, nullptr);
    auto* rect = backdrop->GetComponent<RectTransform>();
    EXPECT_EQ(rect->SizeDelta, (Vec2{1920.0f, 1080.0f})); // the whole canvas
    GameObject* close = Element("AdCloseButton");
    ASSERT_NE(close, nullptr);
    engine->Advance(1.0);
    EXPECT_TRUE(ads->MoveOnAfterAd()); // the flow does not wait for the close
    EXPECT_TRUE(net->FullScreenAdShowing());
    EXPECT_TRUE(close->GetComponent<Button>()->Press());
    // The tests allow two frames between a close and the check that the objects have gone.
    engine->Step(1.0 / 60);
    engine->Step(1.0 / 60);
    EXPECT_FALSE(net->FullScreenAdShowing());
    EXPECT_EQ(Element("AdBackdrop"), nullptr);
    EXPECT_EQ(Element("AdCloseButton"), nullptr);
}

TEST_F(HouseAds, VideoCountsDownOnScreenAndSkipEndsItWithoutReward) {
    int rewards = 0;
    net->RewardBasedVideo()->OnAdRewarded.Subscribe(
        [&](RewardBasedVideoAd&, const AdReward&) { ++rewards; });
    engine->Advance(0.6);
    ads->ShowRewardedVideoAd();
    // One short step only, so the label still reads the full two seconds.
    engine->Step(1.0 / 60);
    GameObject* text = Element("AdText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetComponent<Text>()->GetText(), "Reward in 2");
    GameObject* skip = Element("AdSkipButton");
    ASSERT_NE(skip, nullptr);
    EXPECT_TRUE(skip->GetComponent<Button>()->Press());
    // Longer than the two-second video: had the skip not ended it, the reward would have arrived
    // by now.
    engine->Advance(3.0);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(Element("AdSkipButton"), nullptr);
}

TEST_F(HouseAds, BannerStripRunsAlongTheBottomOnceShownAndLoaded) {
    ads->ShowSingleBanner();
    engine->Step(1.0 / 60);
    // One frame is far short of the 0.5 seconds of loading, so no empty strip may appear early.
    EXPECT_EQ(Element("AdBanner"), nullptr); // still loading
    engine->Advance(0.6);
    GameObject* strip = Element("AdBanner");
    ASSERT_NE(strip, nullptr);
    auto* rect = strip->GetComponent<RectTransform>();
    EXPECT_EQ(rect->SizeDelta.x, 1920.0f);
    // Positions count downwards from the top as negative y. A strip 90 high would have to sit at
    // -990, which puts its lower edge on the canvas's bottom at 1080.
    EXPECT_EQ(rect->AnchoredPosition().y, -(1080.0f - rect->SizeDelta.y));
    ads->HideSingleBanner();
    engine->Step(1.0 / 60);
    engine->Step(1.0 / 60);
    EXPECT_EQ(Element("AdBanner"), nullptr);
}

// Escape, Enter and the pad's east and south buttons close the card as the X does: the card's
// first button holds the focus while it shows.
struct CloseKeyCase {
    // Each case sets either a key or a pad button and leaves the other empty.
    const char* Name;
    std::optional<Key> Pressed;
    std::optional<ControllerButton> Pad;
};

class HouseAdKeys : public HouseAds, public ::testing::WithParamInterface<CloseKeyCase> {};

TEST_P(HouseAdKeys, CloseTheCard) {
    // The other tests press buttons directly; here the input has to travel through the UI system
    // and the focus navigator, so both are installed before the card appears.
    UiSystem::Install(*engine);
    FocusNavigator& nav = FocusNavigator::Install(*engine);
    nav.BackNames = {"CloseButton"};
    engine->Advance(0.6);
    ads->ShowInterstitial();
    engine->Advance(1.2);
    ASSERT_TRUE(net->FullScreenAdShowing());
    const CloseKeyCase& c = GetParam();
    Input::SetControllerConnected(c.Pad.has_value());
    // A full press: one frame held, one frame released. Ending on the release also leaves nothing
    // held down for the next case.
    for (bool down : {true, false}) {
        if (c.Pressed)
            Input::SetKey(*c.Pressed, down);
        if (c.Pad)
            Input::SetControllerButton(*c.Pad, down);
        engine->Step(1.0 / 60);
    }
    // Input is static and outlives the fixture, so the pad is unplugged again before the next
    // test.
    Input::SetControllerConnected(false);
    EXPECT_FALSE(net->FullScreenAdShowing());
}

INSTANTIATE_TEST_SUITE_P(
    HouseAds, HouseAdKeys,
    ::testing::Values(CloseKeyCase{"Escape", Key::Escape, std::nullopt},
                      CloseKeyCase{"Enter", Key::Return, std::nullopt},
                      CloseKeyCase{"PadEast", std::nullopt, ControllerButton::B},
                      CloseKeyCase{"PadSouth", std::nullopt, ControllerButton::A}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(HouseAds, ACappedNetworkEndsTheFlowAtOnceWithoutThePanel) {
    // A copy of the running settings, so that only the cap differs and the latency of 0.5 seconds
    // still holds.
    HouseAdSettings s = net->Settings();
    s.InterstitialsPerCycle = 1;
    net = std::make_shared<HouseAdNetwork>(s);
    MobileAds::SetNetwork(net);
    // The manager was set up with the earlier network; this has it prepare an interstitial from
    // the new one.
    ads->InitInterstitial();
    GameObject* panel = GameObject::Create("AdMayAppear");
    panel->SetActive(false);
    ads->AdMayAppearPanel = panel;
    engine->Advance(0.6);
    ads->ShowInterstitial();
    engine->Advance(1.2);
    ASSERT_TRUE(net->FullScreenAdShowing()) << "the first of the level shows";
    net->Close();
    ads->ShowInterstitial();
    // No engine step runs between the request and this check, so the flow must be finished within
    // the call itself.
    EXPECT_TRUE(ads->MoveOnAfterAd()) << "the second of the level: no wait at all";
    EXPECT_FALSE(panel->ActiveSelf());
    ads->BeginLevelCycle();
    ads->ShowInterstitial();
    EXPECT_FALSE(ads->MoveOnAfterAd()) << "a new level may show one again";
    // Time enough for the 0.5 seconds of loading and the flow's check about a second after the
    // request.
    engine->Advance(2.5);
    EXPECT_TRUE(net->FullScreenAdShowing());
}

TEST_F(HouseAds, TheOverlayGoesWithItsManager) {
    // The overlay is persistent and does not depend on a scene to end it, so its removal must
    // follow from the manager's. The ads pointer must not be used after this.
    GameObject::Destroy(&ads->Owner());
    engine->Step(1.0 / 60);
    engine->Step(1.0 / 60);
    EXPECT_EQ(Overlay(), nullptr);
}

} // namespace
