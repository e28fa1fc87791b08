// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the player left it: used on the next start unless the command line says how,
// kept (within range) when it changes, and switching away pauses a running level.
#include "app/WindowHost.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Window.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "state/Settings.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with a new in-memory store, so the defaults hold and no window size carries
// over from the test before.
class RememberedWindow : public testing::Test {
protected:
    void SetUp() override { hh::Prefs::OpenInMemory(); }
    void TearDown() override { hh::Prefs::Close(); }
};

TEST_F(RememberedWindow, TheLastWindowIsUsedUnlessTheCommandLineSaysHow) {
    WindowOptions first;
    UseRememberedWindow(false, first);
    EXPECT_EQ(first.Width, 1280) << "nothing kept yet: the default";
    ASSERT_TRUE(first.Remember);
    // Remember is the hook that writes the window to the settings; the next
    // UseRememberedWindow(false, ...) reads it back from there.
    first.Remember(2560, 1080, true);
    WindowOptions next;
    UseRememberedWindow(false, next);
    EXPECT_EQ(next.Width, 2560);
    EXPECT_EQ(next.Height, 1080);
    EXPECT_TRUE(next.Fullscreen);
    WindowOptions given;
    given.Width = 1024;
    given.Height = 576;
    // With true the caller's values stay as they are, so the stored fullscreen flag is not taken
    // over either.
    UseRememberedWindow(true, given);
    EXPECT_EQ(given.Width, 1024) << "--size wins";
    EXPECT_FALSE(given.Fullscreen);
}

TEST_F(RememberedWindow, ASizeOutOfRangeIsKeptWithinIt) {
    WindowOptions w;
    UseRememberedWindow(false, w);
    // One side is too small and the other too large, so 10 ends at the width's Min and 100000 at
    // the height's Max.
    w.Remember(10, 100000, false);
    EXPECT_EQ(Settings::WindowWidth.Get(), Settings::WindowWidth.Min);
    EXPECT_EQ(Settings::WindowHeight.Get(), Settings::WindowHeight.Max);
    // This goes past Remember, so the range has to hold on the way to the next window as well.
    Settings::WindowWidth.Set(-5); // an edited store
    WindowOptions next;
    UseRememberedWindow(false, next);
    EXPECT_EQ(next.Width, Settings::WindowWidth.Min);
}

// A remembered window larger than the display it opens on (kept from a bigger screen) is
// brought within it; one the command line names is left as asked.
TEST_F(RememberedWindow, ARememberedSizeIsFittedToTheDisplay) {
    Settings::WindowWidth.Set(8000);
    Settings::WindowHeight.Set(8000);
    WindowOptions remembered;
    UseRememberedWindow(false, remembered);
    EXPECT_TRUE(remembered.FitDisplay);
    WindowOptions given;
    UseRememberedWindow(true, given);
    EXPECT_FALSE(given.FitDisplay);
    const struct {
        int W, H, DisplayW, DisplayH, ExpectW, ExpectH;
    } cases[] = {
        {8000, 8000, 1280, 1024, 1280, 1024}, // the measured case: 1.2 GB at 4.7 frames/s
        {1280, 720, 1920, 1080, 1280, 720},   // fits: untouched
        {2560, 600, 1920, 1080, 1920, 600},   // one side only
        {1280, 720, 0, 0, 1280, 720},         // a display that says nothing
        {800, 600, 40, 30, 40, 30},           // a display smaller than the least window
    };
    for (const auto& c : cases) {
        int w = c.W, h = c.H;
        hh::FitToDisplay(w, h, c.DisplayW, c.DisplayH);
        EXPECT_EQ(w, c.ExpectW) << c.W << "x" << c.H << " on " << c.DisplayW << "x" << c.DisplayH;
        EXPECT_EQ(h, c.ExpectH) << c.W << "x" << c.H << " on " << c.DisplayW << "x" << c.DisplayH;
    }
}

TEST_F(RememberedWindow, SwitchingAwayPausesARunningLevelOnly) {
    hh::Engine engine;
    hh::UiSystem::Install(engine);
    hh::FocusNavigator::Install(engine);
    hh::GameObject* canvas = hh::ui::CreateCanvas("Canvas");
    int pauses = 0;
    hh::Button* pause = hh::ui::CreateButton("PauseButton", canvas, "II", {0.1f, 0.9f}, {90, 90});
    pause->OnClick.AddListener([&pauses] { ++pauses; });
    engine.Step(1.0 / 60.0);
    WindowOptions w;
    UseRememberedWindow(false, w);
    ASSERT_TRUE(w.FocusLost);
    // The hook is given no pointer to the button; it has to reach it and set off its click
    // listeners itself. An inactive button therefore means no pause, which the second call checks.
    w.FocusLost();
    EXPECT_EQ(pauses, 1);
    pause->Owner().SetActive(false); // paused already, or no level
    w.FocusLost();
    EXPECT_EQ(pauses, 1);
}

} // namespace
