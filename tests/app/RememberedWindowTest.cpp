// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the player left it: used on the next start unless the command line says how,
// kept (within range) when it changes, and switching away pauses a running level.
#include "app/WindowHost.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "state/Settings.h"

#include <gtest/gtest.h>

namespace {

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
    first.Remember(2560, 1080, true);
    WindowOptions next;
    UseRememberedWindow(false, next);
    EXPECT_EQ(next.Width, 2560);
    EXPECT_EQ(next.Height, 1080);
    EXPECT_TRUE(next.Fullscreen);
    WindowOptions given;
    given.Width = 1024;
    given.Height = 576;
    UseRememberedWindow(true, given);
    EXPECT_EQ(given.Width, 1024) << "--size wins";
    EXPECT_FALSE(given.Fullscreen);
}

TEST_F(RememberedWindow, ASizeOutOfRangeIsKeptWithinIt) {
    WindowOptions w;
    UseRememberedWindow(false, w);
    w.Remember(10, 100000, false);
    EXPECT_EQ(Settings::WindowWidth.Get(), Settings::WindowWidth.Min);
    EXPECT_EQ(Settings::WindowHeight.Get(), Settings::WindowHeight.Max);
    Settings::WindowWidth.Set(-5); // an edited store
    WindowOptions next;
    UseRememberedWindow(false, next);
    EXPECT_EQ(next.Width, Settings::WindowWidth.Min);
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
    w.FocusLost();
    EXPECT_EQ(pauses, 1);
    pause->Owner().SetActive(false); // paused already, or no level
    w.FocusLost();
    EXPECT_EQ(pauses, 1);
}

} // namespace
