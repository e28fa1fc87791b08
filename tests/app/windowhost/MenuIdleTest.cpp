// SPDX-License-Identifier: GPL-3.0-or-later
// The real main menu in a window on the virtual clock: drawn while it moves, then, once it has
// come to rest, not drawn at all while the game steps at the idle rate; a pointer movement has it
// drawn again on the very next pass.
#include "app/WindowHost.h"
#include "engine/core/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "frontend/MenuRest.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace hh::test {
namespace {

TEST(MenuIdleTest, AMenuAtRestIsNotDrawnAndInputDrawsItAtOnce) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    GameHarness game;
    Input::ReleaseAll();
    game.Load("MainMenuKVZ");
    UiSystem::Current().BuildEachFrame = true; // as the program sets it for a window
    const MenuRest* rest = game.FindComponent<MenuRest>();
    ASSERT_NE(rest, nullptr);

    double seconds = 100.0;
    WindowOptions options;
    options.Width = 160;
    options.Height = 90;
    options.MaxFps = 10; // every pass a tenth of a second, drawn or resting
    options.Now = [&] { return seconds; };
    options.Sleep = [&](double s) { seconds += s; };
    const Renderer* renderer = nullptr;
    const int restPasses =
        static_cast<int>((rest->RestAfterSeconds + rest->EaseSeconds) * options.MaxFps) + 10;
    int pass = 0;
    uint64_t movingDrawn = 0, restDrawn = 0, atRest = 0, woken = 0;
    options.ShouldStop = [&] {
        renderer = renderer ? renderer : game.GetEngine().GetSystem<Renderer>();
        const uint64_t drawn = renderer->FramesRendered();
        ++pass;
        if (pass == 20)
            movingDrawn = drawn;
        if (pass == restPasses)
            restDrawn = drawn;
        if (pass == restPasses + 100) {
            atRest = drawn;
            Input::SetMousePosition({40.0f, 50.0f});
        }
        if (pass == restPasses + 101)
            woken = drawn;
        return pass > restPasses + 101;
    };
    ASSERT_EQ(RunWindowed(game.GetEngine(), options), 0);
    EXPECT_GE(movingDrawn, 19u) << "in motion, every pass is drawn";
    EXPECT_TRUE(rest->Speed() > 0.0f);
    EXPECT_EQ(atRest, restDrawn) << "ten seconds at rest, and nothing drawn";
    EXPECT_EQ(woken, atRest + 1) << "the pass after the input draws";
    Input::ReleaseAll();
}

} // namespace
} // namespace hh::test
