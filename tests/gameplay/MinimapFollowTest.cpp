// SPDX-License-Identifier: GPL-3.0-or-later
// The minimap camera: straight above the active tractor, drawn exactly inside the HUD's minimap
// element on any screen, and not at all while the element is hidden.
#include "gameplay/MinimapFollow.h"

#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GamePlayKVZ.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class MinimapFollowTest : public testing::TestWithParam<Vec2> {
protected:
    MinimapFollowTest() : ui_(UiSystem::Install(engine_)) {
        Prefs::OpenInMemory();
        ui_.SetScreenSize(GetParam());
        // The HUD's minimap element: 260 units square, its centre 165 units in from the top
        // right corner of the 1920x1080 reference canvas.
        GameObject* canvas = ui::CreateCanvas("TractorCanvas", 1);
        screen_ = ui::CreateRect("MinimapObj", canvas, {1.0f, 1.0f}, {260, 260}, {-165, -165});
        GameObject* map = GameObject::Create("HillMinimap");
        camera_ = map->AddComponent<Camera>();
        follow_ = map->AddComponent<MinimapFollow>();
        follow_->Screen = screen_;
    }
    ~MinimapFollowTest() override { Prefs::Close(); }

    Engine engine_;
    UiSystem& ui_;
    GameObject* screen_ = nullptr;
    Camera* camera_ = nullptr;
    MinimapFollow* follow_ = nullptr;
};

} // namespace

TEST_P(MinimapFollowTest, DrawsInsideTheElementAboveTheTractor) {
    GameObject* tractor = GameObject::Create("Tractor");
    tractor->AddComponent<GamePlayKVZ>();
    tractor->GetTransform().SetPosition({12.0f, 3.0f, -40.0f});
    engine_.Step(kFrame);
    EXPECT_EQ(follow_->GetTransform().Position(), Vec3(12.0f, 123.0f, -40.0f));

    // The element's square in window pixels, y down, as the canvas scales it onto this screen.
    const UiNode node = *ui_.NodeOf(*screen_);
    const float scale = node.CanvasScale;
    const Vec2 size = GetParam();
    const float side = 260.0f * scale, inset = (165.0f - 130.0f) * scale;
    const Vec4 expected{(size.x - inset - side) / size.x, 1.0f - (inset + side) / size.y,
                        side / size.x, side / size.y};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(camera_->Viewport[i], expected[i], 1e-4f) << i;

    tractor->GetTransform().SetPosition({-5.0f, 0.0f, 7.0f});
    engine_.Step(kFrame);
    EXPECT_EQ(follow_->GetTransform().Position(), Vec3(-5.0f, 120.0f, 7.0f)) << "it follows";
}

TEST_P(MinimapFollowTest, DrawsNothingWhileTheElementIsHiddenOrGone) {
    engine_.Step(kFrame);
    ASSERT_GT(camera_->Viewport.z, 0.0f);
    screen_->GetTransform().Parent()->Owner().SetActive(false); // the whole HUD canvas off
    engine_.Step(kFrame);
    EXPECT_EQ(camera_->Viewport, Vec4(0.0f));
    screen_->GetTransform().Parent()->Owner().SetActive(true);
    engine_.Step(kFrame);
    EXPECT_GT(camera_->Viewport.z, 0.0f) << "back with the element";
    GameObject::Destroy(screen_);
    engine_.Step(kFrame);
    engine_.Step(kFrame);
    EXPECT_EQ(camera_->Viewport, Vec4(0.0f));
}

// The reference screen, a wide phone and a tall tablet.
INSTANTIATE_TEST_SUITE_P(Screens, MinimapFollowTest,
                         testing::Values(Vec2(1920, 1080), Vec2(2400, 1080), Vec2(1600, 1200)),
                         [](const auto& info) {
                             return std::to_string(int(info.param.x)) + "x" +
                                    std::to_string(int(info.param.y));
                         });
