// SPDX-License-Identifier: GPL-3.0-or-later
// The adverts of the pause and the endings, with the shipped house network in the real driving
// scene: Escape (or the pad's back button) closes the pause's onto the pause panel and a second
// press resumes; the notice before an advert does not stop the player leaving, and a pause or end
// panel left before its advert came shows none, the advert waiting for the next; the countdown
// and the rig stand meanwhile.
#include "engine/adsdk/AdSdk.h"
#include "engine/adsdk/HouseAdNetwork.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "scenes/GamePlayScene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using hh::Input;
using hh::test::GameHarness;

// How the player backs out: the key, or the controller's east button.
enum class Back { Escape, PadEast };

class HouseAdvertTest : public ::testing::Test {
protected:
    void SetUp() override {
        hh::HouseAdSettings settings;
        settings.FillRate = 1.0;
        settings.LoadLatencySeconds = 0.1;
        settings.Seed = 3;
        house = std::make_shared<hh::HouseAdNetwork>(settings);
        hh::MobileAds::SetNetwork(house);
        game.Load("LoadingKVZ");
        game.Step();
        ASSERT_TRUE(SelectLevelForPlay({LevelMode::Hill, 1}, 0, 0));
        game.GetEngine().LoadScene("GamePlayKVZ");
        game.Step();
        game.Step();
        game.Find("TractorCanvas")->SetActive(true); // as getting in does
        ASSERT_TRUE(
            game.Find("TractorCanvas/StartEngineButton")->GetComponent<hh::Button>()->Press());
        game.Advance(3.0); // the first advert has loaded
    }
    void TearDown() override {
        Input::ReleaseAll();
        Input::SetControllerConnected(false);
        hh::MobileAds::SetNetwork(game.Ads);
    }
    // One press of the back key or button, as the player's: down for a frame, then up.
    void PressBack() {
        if (back == Back::Escape) {
            Input::SetKey(hh::Key::Escape, true);
            game.Step();
            Input::SetKey(hh::Key::Escape, false);
        } else {
            Input::SetControllerConnected(true);
            Input::SetControllerButton(hh::ControllerButton::B, true);
            game.Step();

            Input::SetControllerButton(hh::ControllerButton::B, false);
        }
        game.Step();
    }
    void Pause() {
        ASSERT_TRUE(
            game.Find("TractorCanvas/PlayPanel/PauseButton")->GetComponent<hh::Button>()->Press());
        game.Step();
    }
    bool Paused() { return Hud().PausePanel->ActiveInHierarchy(); }
    PlayUIKVZ& Hud() { return *PlayUIKVZ::Instance; }
    hh::Vec3 TractorAt() { return GamePlayKVZ::Instance->GetTransform().Position(); }

    GameHarness game;
    std::shared_ptr<hh::HouseAdNetwork> house;
    Back back = Back::Escape;
};

class PauseAdvertTest : public HouseAdvertTest, public ::testing::WithParamInterface<Back> {
protected:
    void SetUp() override {
        back = GetParam();
        HouseAdvertTest::SetUp();
    }
};

TEST_P(PauseAdvertTest, BackClosesTheAdvertOntoThePausePanelAndAgainResumes) {
    const int time = Hud().TimeRemaining();
    const hh::Vec3 at = TractorAt();
    Pause();
    ASSERT_TRUE(game.AdvanceUntil([&] { return house->FullScreenAdShowing(); }, 5.0))
        << "the pause brings its advert";
    EXPECT_TRUE(Paused()) << "the pause panel waits under the advert";

    game.Advance(0.3); // seen, and then backed out of
    PressBack();
    EXPECT_FALSE(house->FullScreenAdShowing()) << "one press closes the advert";
    EXPECT_TRUE(Paused()) << "and lands on the pause panel";
    EXPECT_EQ(hh::Time::TimeScale(), 0.0);

    PressBack();
    EXPECT_FALSE(Paused()) << "the next press resumes";
    EXPECT_EQ(hh::Time::TimeScale(), 1.0);
    EXPECT_TRUE(Hud().PlayPanel->ActiveInHierarchy());
    EXPECT_EQ(Hud().TimeRemaining(), time) << "no play time went by";
    EXPECT_LT(glm::length(TractorAt() - at), 0.05f);

    game.Advance(5.0);
    EXPECT_FALSE(house->FullScreenAdShowing()) << "no advert follows into play";
}

TEST_P(PauseAdvertTest, APauseLeftBeforeItsAdvertShowsNoneAndTheNextPauseDoes) {
    Pause();
    PressBack();
    EXPECT_FALSE(Paused()) << "back resumes at once, under the advert notice";
    for (double t = 0.0; t < 5.0; t += GameHarness::kFrame) {
        game.Step();
        ASSERT_FALSE(house->FullScreenAdShowing()) << "an advert over play, " << t << " s after";
    }
    EXPECT_EQ(hh::Time::TimeScale(), 1.0);
    EXPECT_FALSE(game.Find("AdMayAppearPanel")->ActiveInHierarchy());

    Pause(); // the advert not shown is still there for the next pause
    EXPECT_TRUE(game.AdvanceUntil([&] { return house->FullScreenAdShowing(); }, 1.5));
}

// A level that ends while an advert covers it (a load on a fail surface fails on real time)
// stays stopped behind its end panel once the advert closes.
TEST_F(HouseAdvertTest, ALevelEndedBehindAnAdvertStaysStoppedWhenTheAdvertCloses) {
    Hud().LoadingCargo(); // the loading's advert comes a second later
    ASSERT_TRUE(game.AdvanceUntil([&] { return house->FullScreenAdShowing(); }, 5.0));
    game.Step();
    ASSERT_EQ(hh::Time::TimeScale(), 0.0) << "held behind the advert";
    const int time = Hud().TimeRemaining();
    const hh::Vec3 at = TractorAt();
    Hud().LevelFail(FailReason::Cargo, at);
    game.Step();
    house->Close();
    for (double t = 0.0; t < 4.0; t += GameHarness::kFrame) {
        game.Step();
        if (house->FullScreenAdShowing())
            house->Close(); // the ending's own advert, closed as soon as it shows
        ASSERT_EQ(hh::Time::TimeScale(), 0.0) << t << " s after the advert closed";
    }
    EXPECT_TRUE(Hud().LevelFailPanel->ActiveInHierarchy());
    EXPECT_EQ(Hud().TimeRemaining(), time) << "the countdown stood";
    EXPECT_LT(glm::length(TractorAt() - at), 0.05f);
}

// The ending's advert comes over its panel; a panel left before it came (a quick replay) brings
// none into the level played next.
TEST_F(HouseAdvertTest, AnEndPanelShowsItsAdvertUnlessItIsLeftFirst) {
    Hud().LevelFail(FailReason::Water, TractorAt());
    EXPECT_TRUE(game.AdvanceUntil([&] { return house->FullScreenAdShowing(); }, 2.0));
    house->Close();
    game.Step();

    ASSERT_TRUE(game.Find("TractorCanvas/LevelFailPanel/ReplayButton")
                    ->GetComponent<hh::Button>()
                    ->Press());
    game.Step();
    game.Step();
    ASSERT_FALSE(game.Find("TractorCanvas/LevelFailPanel")->ActiveInHierarchy());
    game.Find("TractorCanvas")->SetActive(true); // in again
    Hud().LevelFail(FailReason::Water, TractorAt());
    game.Advance(0.3);
    ASSERT_TRUE(game.Find("TractorCanvas/LevelFailPanel/ReplayButton")
                    ->GetComponent<hh::Button>()
                    ->Press());
    for (double t = 0.0; t < 5.0; t += GameHarness::kFrame) {
        game.Step();
        ASSERT_FALSE(house->FullScreenAdShowing()) << "an advert over the replay, " << t << " s on";
    }
    EXPECT_EQ(hh::Time::TimeScale(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Presses, PauseAdvertTest, testing::Values(Back::Escape, Back::PadEast),
                         [](const testing::TestParamInfo<Back>& info) {
                             return info.param == Back::Escape ? "Escape" : "PadEast";
                         });

} // namespace
