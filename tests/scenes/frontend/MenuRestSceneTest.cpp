// SPDX-License-Identifier: GPL-3.0-or-later
// The real menu left alone: after its quiet while every page shows one still picture (the
// renderer's scene key, which the window compares to keep a picture, stays the same frame after
// frame), and a pointer movement changes it on the next frame.
#include "tests/scenes/frontend/MenuFixture.h"

#include "engine/core/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "frontend/MenuRest.h"

#include <functional>

namespace hh::test {
namespace {

class MenuAtRest : public MenuTest {
protected:
    void SetUp() override {
        Input::ReleaseAll();
        OpenMenu();
        UiSystem::Current().BuildEachFrame = true; // as in a window: the key covers the UI too
    }
    void TearDown() override { Input::ReleaseAll(); }
    uint64_t Key() {
        return game.GetEngine().GetSystem<Renderer>()->SceneKey(1280, 720,
                                                                &UiSystem::Current().DrawList());
    }
};

TEST_F(MenuAtRest, EveryPageComesToAStillPictureAndWakesOnInput) {
    const struct {
        const char* Name;
        std::function<void()> Open;
    } pages[] = {
        {"main", [] {}},
        {"showroom",
         [this] {
             Click("PlayButton");
             Settle();
         }},
        {"level page",
         [this] {
             GoToModePage();
             Click("HillModeButton");
             Settle();
         }},
    };
    const MenuRest* rest = game.FindComponent<MenuRest>();
    ASSERT_NE(rest, nullptr);
    Vec2 pointer(20.0f, 360.0f);
    for (const auto& page : pages) {
        page.Open();
        game.Step();
        uint64_t key = Key();
        game.Step();
        EXPECT_NE(Key(), key) << page.Name << ": in motion before it rests";
        game.Advance(rest->RestAfterSeconds + rest->EaseSeconds + 0.5);
        ASSERT_TRUE(rest->AtRest()) << page.Name;
        key = Key();
        for (int i = 0; i < 120; ++i) {
            game.Step();
            ASSERT_EQ(Key(), key) << page.Name << ": frame " << i << " at rest shows something new";
        }
        pointer.y += 40.0f; // over the backdrop at the page's left edge
        Input::SetMousePosition(pointer);
        game.Step();
        EXPECT_NE(Key(), key) << page.Name << ": woken by the pointer";
    }
}

} // namespace
} // namespace hh::test
