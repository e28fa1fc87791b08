// SPDX-License-Identifier: GPL-3.0-or-later
// The cross-promotion icon and pop-up against a feed made ready by hand: hidden until ready,
// the store link opened through the platform, and the pop-up's countdown on real time.
#include "ads/CPIconAd.h"
#include "ads/CPPopUpAd.h"
#include "ads/CrossPromotionManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {

// One engine step at sixty frames a second, so Frames(30) is half a second in thirty steps.
constexpr double kFrame = 1.0 / 60.0;

// The fixture plays the feed's part: a test sets the ready flags itself, steps the engine so that
// the views poll them, then presses or opens a view and reads what reached Platform. The feed
// pointer is not owned here. GoogleTest builds a new fixture, and so a new Engine, for each test,
// while Platform's list of opened links is static and has to be reset by hand.
class Views : public ::testing::Test {
protected:
    Engine engine;
    CrossPromotionManager* feed = nullptr;
    // Two separate pictures, so that a view showing the other advert's texture fails the
    // comparison.
    TexturePtr iconPicture = Texture::Solid(1, 2, 3);
    TexturePtr popUpPicture = Texture::Solid(4, 5, 6);

    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Platform::Reset();
        feed = CrossPromotionManager::Instance(); // no addresses: fetches nothing
    }
    void TearDown() override { Platform::Reset(); }

    // Link and picture are set before the flag that announces them. No engine step runs in
    // between, so a view never polls a half-filled feed. It may be called before or after the view
    // is made; the tests do both.
    void IconReady() {
        feed->IconAdStoreLink = "https://store.example/icon";
        feed->IconAdTexture = iconPicture;
        feed->IsIconAdReadyToDisplay = true;
    }
    void PopUpReady() {
        feed->PopUpAdStoreLink = "https://store.example/popup";
        feed->PopUpAdTexture = popUpPicture;
        feed->IsPopUpAdReadyToDisplay = true;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(kFrame);
    }

    struct Icon {
        CPIconAd* View;
        Button* AdButton;
        Image* AdImage;
    };
    // Button and image go on before the view, on the same object. The listener added here is what
    // carries a press to OnAdClick. It captures the view pointer by value because the local Icon
    // is gone by the time a button is pressed.
    Icon MakeIcon() {
        ConstructionScope scope;
        GameObject* o = GameObject::Create("CPIconAd");
        Icon icon{nullptr, o->AddComponent<Button>(), o->AddComponent<Image>()};
        icon.View = o->AddComponent<CPIconAd>();
        icon.AdButton->OnClick.AddListener([view = icon.View] { view->OnAdClick(); });
        return icon;
    }

    struct PopUp {
        CPPopUpAd* View;
        Image* Bg;
        GameObject* Holder;
        GameObject* Close;
        Text* Label;
    };
    // Builds the pop-up's tree and fills in the view's references by hand, all before the
    // construction scope closes on return. The background sits on the root and everything else
    // under AdHolder, so hiding the pop-up takes two switches. The view is given the countdown's
    // GameObject, while the tests keep its Text to read the label.
    PopUp MakePopUp(bool countdown, float seconds = 3.0f) {
        ConstructionScope scope;
        GameObject* root = GameObject::Create("CPPopUpAd");
        PopUp p{};
        p.View = root->AddComponent<CPPopUpAd>();
        p.Bg = root->AddComponent<Image>();
        p.Holder = GameObject::Create("AdHolder", root);
        GameObject* picture = GameObject::Create("AdImage", p.Holder);
        p.Close = GameObject::Create("CloseIcon", p.Holder);
        GameObject* label = GameObject::Create("CountDownText", p.Holder);
        p.Label = label->AddComponent<Text>();
        p.View->BgImage = p.Bg;
        p.View->AdHolder = p.Holder;
        p.View->AdImage = picture->AddComponent<Image>();
        p.View->CloseIcon = p.Close;
        p.View->CountDownText = label;
        p.View->IsWaitForCountDownToCloseAd = countdown;
        p.View->CountDownTime = seconds;
        return p;
    }
    // True only when background and holder are both on; a false result therefore does not prove
    // that both are off.
    static bool Shown(const PopUp& p) { return p.Bg->Enabled() && p.Holder->ActiveSelf(); }
};

TEST_F(Views, IconStaysHiddenAndDeadUntilTheFeedIsReady) {
    Icon icon = MakeIcon();
    Frames(30);
    EXPECT_FALSE(icon.AdImage->Enabled());
    EXPECT_FALSE(icon.AdButton->Press());
    EXPECT_TRUE(Platform::OpenedURLs().empty());
    IconReady();
    // A single frame must be enough for the view to notice the flag, switch itself on and take the
    // picture.
    Frames(1);
    EXPECT_TRUE(icon.AdImage->Enabled());
    EXPECT_TRUE(icon.AdButton->Enabled());
    EXPECT_EQ(icon.AdImage->Sprite.Texture, iconPicture);
}

TEST_F(Views, IconTapOpensTheStoreLinkAndHidesTheIcon) {
    IconReady();
    Icon icon = MakeIcon();
    Frames(2); // ready before the view starts: shown at its first poll
    ASSERT_TRUE(icon.AdImage->Enabled());
    EXPECT_TRUE(icon.AdButton->Press());
    EXPECT_EQ(Platform::OpenedURLs(), (std::vector<std::string>{"https://store.example/icon"}));
    // The tap switches off the whole object, not just the image, so a second press must find a
    // dead button and the link is opened once.
    EXPECT_FALSE(icon.View->Owner().ActiveSelf());
    EXPECT_FALSE(icon.AdButton->Press());
}

TEST_F(Views, PopUpPreparesItselfButOpensOnlyWhenAsked) {
    PopUp p = MakePopUp(false);
    EXPECT_FALSE(Shown(p));
    Frames(10);
    EXPECT_FALSE(p.View->IsAdLoaded);
    PopUpReady();
    Frames(1);
    EXPECT_TRUE(p.View->IsAdLoaded);
    EXPECT_EQ(p.View->AdImage->Sprite.Texture, popUpPicture);
    // Loading and opening are separate steps: the picture is already in place here, yet nothing
    // shows until OpenPopUpAd.
    EXPECT_FALSE(Shown(p));
    p.View->OpenPopUpAd();
    EXPECT_TRUE(Shown(p));
    // With no countdown to wait for, the close icon is there from the start and the label stays
    // off.
    EXPECT_TRUE(p.Close->ActiveSelf());
    EXPECT_FALSE(p.Label->Owner().ActiveSelf());
    p.View->OnAdClose();
    EXPECT_FALSE(Shown(p));
    EXPECT_TRUE(Platform::OpenedURLs().empty());
}

struct CountdownCase {
    const char* Name;
    float Seconds;
    double TimeScale;
    std::vector<std::string> Labels; // one a second from the opening
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of CountdownCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const CountdownCase& c, std::ostream* os) {
    *os << c.Name;
}

class Countdown : public Views, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(Countdown, LabelCountsOnRealTimeThenTheCloseIconShows) {
    const CountdownCase& c = GetParam();
    PopUpReady();
    PopUp p = MakePopUp(true, c.Seconds);
    // The picture has to load before the time scale changes, so that the paused case tests the
    // countdown alone.
    Frames(2);
    // At scale 0 game time stands still, yet the same labels are expected: the countdown must not
    // run on scaled time.
    engine.SetTimeScale(c.TimeScale);
    p.View->OpenPopUpAd();
    EXPECT_TRUE(Shown(p));
    for (size_t i = 0; i < c.Labels.size(); ++i) {
        EXPECT_EQ(p.Label->GetText(), c.Labels[i]) << "second " << i;
        EXPECT_FALSE(p.Close->ActiveSelf()) << "second " << i;
        EXPECT_TRUE(p.Label->Owner().ActiveSelf()) << "second " << i;
        p.View->OnAdClose(); // not yet allowed
        EXPECT_TRUE(Shown(p));
        // With three labels the loop advances 1.0, 1.0 and 0.95 seconds, and the 0.1 after it
        // brings the total to 3.05, just past the last label's second. For 2.5 seconds the labels
        // read 2.5, 1.5 and 0.5 at 0, 1 and 2 seconds.
        engine.Advance(i + 1 < c.Labels.size() ? 1.0 : 0.95);
    }
    engine.Advance(0.1);
    EXPECT_TRUE(p.Close->ActiveSelf());
    EXPECT_FALSE(p.Label->Owner().ActiveSelf());
    p.View->OnAdClose();
    EXPECT_FALSE(Shown(p));
    // The time is used up: a second opening can be closed at once.
    p.View->OpenPopUpAd();
    EXPECT_TRUE(p.Close->ActiveSelf());
    p.View->OnAdClose();
    EXPECT_FALSE(Shown(p));
}

INSTANTIATE_TEST_SUITE_P(
    CPPopUpAd, Countdown,
    ::testing::Values(CountdownCase{"ThreeSeconds", 3.0f, 1.0, {"3", "2", "1"}},
                      CountdownCase{"Fractional", 2.5f, 1.0, {"2.5", "1.5", "0.5"}},
                      CountdownCase{"WhilePaused", 3.0f, 0.0, {"3", "2", "1"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// Unlike OnAdClose, a tap on the picture is accepted while the countdown still has two of its
// three seconds to go.
TEST_F(Views, TappingThePictureDuringTheCountdownOpensTheLinkAndHides) {
    PopUpReady();
    PopUp p = MakePopUp(true);
    Frames(2);
    p.View->OpenPopUpAd();
    engine.Advance(1.0);
    p.View->OnAdClick();
    EXPECT_FALSE(Shown(p));
    EXPECT_EQ(Platform::OpenedURLs(), (std::vector<std::string>{"https://store.example/popup"}));
}

// Feeds are often written with each value on its own line; the link keeps those breaks as
// stored, and a tap must still open the address they surround.
struct TapCase {
    const char* Name;
    std::string StoreLink;
    // The whole list of links expected after one tap; empty means that nothing may reach the
    // platform.
    std::vector<std::string> Opened;
};

void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.Name;
}

class Tap : public Views, public ::testing::WithParamInterface<TapCase> {};

TEST_P(Tap, IconAndPictureOpenTheAddressTheFeedGave) {
    const TapCase& c = GetParam();
    IconReady();
    PopUpReady();
    // Replaces the links the ready helpers have just stored, so this must come after them.
    feed->IconAdStoreLink = c.StoreLink;
    feed->PopUpAdStoreLink = c.StoreLink;
    Icon icon = MakeIcon();
    PopUp p = MakePopUp(false);
    Frames(2);
    p.View->OpenPopUpAd();
    EXPECT_TRUE(icon.AdButton->Press());
    EXPECT_EQ(Platform::OpenedURLs(), c.Opened) << "icon";
    // The advert hides even in the cases where its link is refused and nothing opens.
    EXPECT_FALSE(icon.View->Owner().ActiveSelf());
    // The list grows with each opened link; without clearing it, the pop-up's check would also see
    // the icon's entry.
    Platform::ClearOpenedURLs();
    p.View->OnAdClick();
    EXPECT_EQ(Platform::OpenedURLs(), c.Opened) << "pop-up";
    EXPECT_FALSE(Shown(p));
}

INSTANTIATE_TEST_SUITE_P(
    CrossPromotionViews, Tap,
    ::testing::Values(TapCase{"Plain", "https://store.example/a", {"https://store.example/a"}},
                      TapCase{"OnItsOwnLine",
                              "\n  https://store.example/a?id=1&x=2\n  ",
                              {"https://store.example/a?id=1&x=2"}},
                      TapCase{"TabsAndCarriageReturns",
                              "\r\n\thttps://store.example/a\t\r\n",
                              {"https://store.example/a"}},
                      // Only the surrounding blanks go: a break inside is still no address.
                      TapCase{"BreakInside", "https://store.example/a\n--help", {}},
                      TapCase{"OnlyBlanks", "\n  \n", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
