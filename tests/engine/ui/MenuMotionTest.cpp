// SPDX-License-Identifier: GPL-3.0-or-later
// The UI and tweens together, the way the menu uses them: panels slide along local x, pop-ups
// grow from zero scale, and the pointer follows what is on screen.
#include "UiFixture.h"

#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

using namespace hh;
using hh::test::UiFixture;

namespace {

class MenuMotion : public UiFixture {
protected:
    MenuMotion() {
        TweenSystem::Install(engine);
        mainPanel = ui::CreatePanel("MainMenuPanel", canvas);
        play = ui::CreateButton("Play", mainPanel, "Play", {0.5f, 0.5f}, {300.0f, 100.0f});
        play->OnClick.AddListener([this] { ++plays; });
        levelPanel = ui::CreatePanel("LevelPanel", canvas);
        levelPanel->GetTransform().SetLocalPosition({-4000.0f, 0.0f, 0.0f});
        level = ui::CreateButton("Level1", levelPanel, "1", {0.5f, 0.5f}, {300.0f, 100.0f});
        level->OnClick.AddListener([this] { ++levels; });
        popup = ui::CreatePanel("SettingsPanel", canvas);
        popup->GetTransform().SetLocalScale(Vec3(0.0f));
    }
    void Slide(GameObject* in, GameObject* out) {
        Tweens::MoveLocalX(*in, 0.0f, 1.0).SetEase(Ease::OutBack);
        Tweens::MoveLocalX(*out, -4000.0f, 1.0).SetEase(Ease::InBack);
    }
    GameObject* mainPanel = nullptr;
    GameObject* levelPanel = nullptr;
    GameObject* popup = nullptr;
    Button* play = nullptr;
    Button* level = nullptr;
    int plays = 0, levels = 0;
};

TEST_F(MenuMotion, ClicksGoToThePanelOnScreenAndAClosedPopUpBlocksNothing) {
    ClickAt({960.0f, 540.0f});
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(levels, 0);

    Slide(levelPanel, mainPanel);
    engine.Advance(1.1);
    EXPECT_FLOAT_EQ(levelPanel->GetTransform().LocalPosition().x, 0.0f);
    ClickAt({960.0f, 540.0f});
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(levels, 1);

    // The pop-up grows over everything and from then on takes the press.
    Tweens::ScaleTo(*popup, Vec3(1.0f), 0.2);
    engine.Advance(0.3);
    ClickAt({960.0f, 540.0f});
    EXPECT_EQ(levels, 1);
    const UiDrawList& list = ui.BuildDrawList();
    EXPECT_EQ(Bounds(list, list.Vertices.size() - 4, 4).MaxX, 1920.0f);
}

} // namespace
