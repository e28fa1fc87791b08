// SPDX-License-Identifier: GPL-3.0-or-later
// The notice over every scene: one persistent object, shown for its seconds of real time (also
// while the game is paused), replaced by a newer message, and never in the way of a press.
#include "UiFixture.h"

#include "engine/ui/Notice.h"

using namespace hh;
using hh::test::UiFixture;

namespace {

class NoticeTest : public UiFixture {
protected:
    NoticeTest() {
        engine.RegisterScene("First", [] { ui::CreateCanvas("FirstCanvas"); });
        engine.RegisterScene("Second", [] { ui::CreateCanvas("SecondCanvas"); });
    }
    void Seconds(double s) {
        for (double t = 0; t < s; t += 0.1)
            engine.Step(0.1);
    }
};

} // namespace

TEST_F(NoticeTest, ShowsOverScenesForItsTimeEvenWhilePaused) {
    engine.LoadSceneNow("First");
    EXPECT_EQ(Notice::Instance(), nullptr);
    Notice* notice = Notice::Show("Progress could not be saved: the disk is full", 3.0);
    ASSERT_NE(notice, nullptr);
    Frame();
    EXPECT_EQ(notice->Message(), "Progress could not be saved: the disk is full");

    engine.SetTimeScale(0.0); // a pause does not hold the message on screen for ever
    engine.LoadSceneNow("Second");
    Seconds(1.0);
    ASSERT_EQ(Notice::Instance(), notice) << "one notice, kept across scene loads";
    EXPECT_TRUE(notice->Visible());
    Seconds(2.2);
    EXPECT_FALSE(notice->Visible());
    EXPECT_EQ(notice->Message(), "");

    // A newer message replaces the text and starts its own time.
    Notice::Show("first", 2.0);
    Seconds(1.0);
    EXPECT_EQ(Notice::Show("second", 2.0), notice);
    Seconds(1.5);
    EXPECT_EQ(notice->Message(), "second");
    Seconds(1.0);
    EXPECT_FALSE(notice->Visible());
}

TEST_F(NoticeTest, APressUnderTheNoticeReachesTheButton) {
    Button* under =
        ui::CreateButton("Under", canvas, "", {0.5f, 1.0f}, {600.0f, 120.0f}, {0.0f, -70.0f});
    int clicks = 0;
    under->OnClick.AddListener([&] { ++clicks; });
    Notice::Show("a message over the button");
    Frame();
    ClickAt({960.0f, 70.0f});
    EXPECT_EQ(clicks, 1);
}

TEST(NoticeWithoutEngine, ShowsNothingAndDoesNotCrash) {
    EXPECT_EQ(Notice::Show("nobody to show it"), nullptr);
}
