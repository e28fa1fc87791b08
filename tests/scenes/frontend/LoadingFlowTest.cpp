// SPDX-License-Identifier: GPL-3.0-or-later
// The loading scene on the real builders: the bar, the banner, the advert on later visits, the
// restored effects volume and the way on to the menu.
#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "tests/scenes/frontend/MenuFixture.h"

#include <vector>

using namespace hh;
using hh::test::MenuTest;

namespace {

class LoadingFlow : public MenuTest {};

TEST_F(LoadingFlow, FirstLaunchFillsTheBarInFiftyOneStepsAndReachesTheMenuAfterAboutNineSeconds) {
    game.Load("LoadingKVZ");
    Ref<Image> bar = Object("LoadingBar").GetComponent<Image>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->FillAmount(), 0.0f);
    std::vector<float> steps; // the bar's value after each step
    const bool reached = game.AdvanceUntil(
        [&] {
            if (bar && bar->FillAmount() != (steps.empty() ? 0.0f : steps.back()))
                steps.push_back(bar->FillAmount());
            return game.GetEngine().ActiveSceneName() == "MainMenuKVZ";
        },
        15.0, 0.005);
    ASSERT_TRUE(reached);
    EXPECT_NEAR(game.GetEngine().RealTime(), 9.1, 0.15);
    ASSERT_EQ(steps.size(), 51u);
    EXPECT_LT(steps[49], 1.0f);
    EXPECT_EQ(steps[50], 1.0f);

    EXPECT_FALSE(Manager().IsGameFirstLoop);
    EXPECT_TRUE(game.Ads->Interstitials.empty() || game.Ads->LastInterstitial()->ShowCount == 0);
    bool bannerShown = false;
    for (const auto& banner : game.Ads->Banners)
        bannerShown = bannerShown || (banner->Visible && !banner->Destroyed);
    EXPECT_TRUE(bannerShown);
}

TEST_F(LoadingFlow, ALaterVisitRunsTheInterstitialFlowAndRestoresTheMutedEffects) {
    OpenMenu();
    Prefs::SetInt("Sfx", -20);
    SoundManager::instance()->StopSound(); // as a level's end leaves it
    const size_t interstitialsBefore = game.Ads->Interstitials.size();
    const double start = game.GetEngine().RealTime();
    game.GetEngine().LoadScene("LoadingKVZ");
    game.Step();
    ASSERT_TRUE(ReachScene("MainMenuKVZ", 20.0));
    // Nothing loads: three checks about a second apart, each replacing the interstitial.
    EXPECT_EQ(game.Ads->Interstitials.size(), interstitialsBefore + 3);
    EXPECT_NEAR(game.GetEngine().RealTime() - start, 9.1 + 3.0, 0.3);
    float sfx = 0.0f;
    ASSERT_TRUE(SoundManager::instance()->gameSound.GetMixer().GetFloat("Sfx", sfx));
    EXPECT_FLOAT_EQ(sfx, -20.0f);
    EXPECT_EQ(game.GetEngine().FindAll("GameManager").size(), 1u);
    EXPECT_EQ(game.GetEngine().FindAll("AdsManager").size(), 1u);
}

TEST_F(LoadingFlow, ALoadedInterstitialIsShownOnALaterVisit) {
    game.Ads->AutoFill = true;
    OpenMenu();
    game.GetEngine().LoadScene("LoadingKVZ");
    game.Advance(0.1);
    ASSERT_TRUE(ReachScene("MainMenuKVZ", 20.0));
    int shown = 0;
    for (const auto& ad : game.Ads->Interstitials)
        shown += ad->ShowCount;
    EXPECT_EQ(shown, 1);
}

} // namespace
