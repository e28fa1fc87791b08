// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiFixture.h"

#include "engine/ui/Canvas.h"

#include <cmath>

using namespace hh;
using hh::test::UiFixture;

namespace {

struct ScaleCase {
    Vec2 Screen;
    float Match;
    float Expected;
};
class CanvasScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, BlendsTheWidthAndHeightRatios) {
    const ScaleCase& c = GetParam();
    EXPECT_NEAR(Canvas::ScaleFor(c.Screen, {1920.0f, 1080.0f}, c.Match), c.Expected, 1e-4f);
}
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScale,
    testing::Values(ScaleCase{{1920, 1080}, 0.5f, 1.0f}, ScaleCase{{3840, 2160}, 0.5f, 2.0f},
                    ScaleCase{{960, 540}, 0.5f, 0.5f},
                    // A 19.5:9 phone: between its width ratio (1.21875) and height ratio (1).
                    ScaleCase{{2340, 1080}, 0.5f, 1.103970f},
                    ScaleCase{{2340, 1080}, 0.0f, 1.21875f}, ScaleCase{{2340, 1080}, 1.0f, 1.0f},
                    ScaleCase{{0, 0}, 0.5f, 1.0f})); // no screen yet: no scaling

using Layout = UiFixture;

TEST_F(Layout, AnchorsPivotAndPositionPlaceTheElementInWindowPixels) {
    // Bottom-left anchor, centre pivot: the centre sits 100 right and 50 up from the corner.
    GameObject* e = ui::CreateRect("e", canvas, {0.0f, 0.0f}, {200.0f, 100.0f}, {100.0f, 50.0f});
    auto node = ui.NodeOf(*e);
    ASSERT_TRUE(node);
    std::vector<Vec2> corners = node->ScreenCorners();
    EXPECT_EQ(corners[0], Vec2(0.0f, 980.0f)); // top-left
    EXPECT_EQ(corners[2], Vec2(200.0f, 1080.0f));

    // On a screen twice as large everything doubles.
    ui.SetScreenSize({3840.0f, 2160.0f});
    corners = ui.NodeOf(*e)->ScreenCorners();
    EXPECT_EQ(corners[0], Vec2(0.0f, 1960.0f));
    EXPECT_EQ(corners[2], Vec2(400.0f, 2160.0f));

    // A phone keeps the element inside the screen: the canvas is wider in canvas units.
    ui.SetScreenSize({2340.0f, 1080.0f});
    GameObject* right = ui::CreateRect("right", canvas, {1.0f, 1.0f}, {200.0f, 100.0f});
    right->GetComponent<RectTransform>()->Pivot = {1.0f, 1.0f};
    corners = ui.NodeOf(*right)->ScreenCorners();
    EXPECT_NEAR(corners[1].x, 2340.0f, 1e-3f);
    EXPECT_NEAR(corners[1].y, 0.0f, 1e-3f);
}

TEST_F(Layout, OneElementsNodeIsWhereTheWholeLayoutPutsIt) {
    // A tree with what the whole layout skips or treats apart: an inactive branch, a plain
    // grouping object, a canvas nested in another, a second canvas drawn under the first, a
    // disabled canvas, an object on no canvas, and rotated, scaled, slid elements.
    GameObject* panel = ui::CreatePanel("Panel", canvas);
    panel->GetTransform().SetLocalPosition({-300.0f, 20.0f, 0.0f});
    GameObject* group = GameObject::Create("Group", panel);
    group->GetTransform().SetLocalScale(Vec3(0.5f));
    GameObject* deep = ui::CreateRect("Deep", group, {0.25f, 0.75f}, {120.0f, 60.0f}, {5, 5});
    deep->GetTransform().SetLocalEulerAngles({0, 0, 30});
    GameObject* hidden = ui::CreateRect("Hidden", panel, {0.5f, 0.5f}, {10.0f, 10.0f});
    GameObject* underHidden = ui::CreateRect("UnderHidden", hidden, {0, 0}, {4.0f, 4.0f});
    hidden->SetActive(false);
    GameObject* nested = ui::CreateCanvas("Nested", 5);
    nested->GetTransform().SetParent(&deep->GetTransform(), false);
    GameObject* inNested = ui::CreateRect("InNested", nested, {1, 1}, {30.0f, 30.0f});
    GameObject* lower = ui::CreateCanvas("Lower", -1);
    GameObject* onLower = ui::CreateRect("OnLower", lower, {0.5f, 0.0f}, {300.0f, 80.0f});
    GameObject* off = ui::CreateCanvas("Off");
    GameObject* onOff = ui::CreateRect("OnOff", off, {0.5f, 0.5f}, {50.0f, 50.0f});
    off->GetComponent<Canvas>()->SetEnabled(false);
    GameObject* loose = GameObject::Create("Loose");
    ui.SetScreenSize({2340.0f, 1080.0f});

    const std::vector<UiNode> all = ui.Layout();
    for (const UiNode& n : all) {
        const auto one = ui.NodeOf(*n.Object);
        ASSERT_TRUE(one) << n.Object->Name;
        EXPECT_EQ(one->Root, n.Root) << n.Object->Name;
        EXPECT_EQ(one->Size, n.Size) << n.Object->Name;
        EXPECT_EQ(one->Pivot, n.Pivot) << n.Object->Name;
        EXPECT_EQ(one->CanvasScale, n.CanvasScale) << n.Object->Name;
        EXPECT_EQ(one->Matrix, n.Matrix) << n.Object->Name;
    }
    for (GameObject* o : {deep, nested, inNested, onLower})
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const UiNode& n) {
            return n.Object == o;
        })) << o->Name;
    for (GameObject* o : {hidden, underHidden, off, onOff, loose})
        EXPECT_FALSE(ui.NodeOf(*o)) << o->Name << " is on no active canvas";
}

TEST_F(Layout, StretchedChildrenFollowTheirParentAndItsLocalXAndScale) {
    GameObject* panel = ui::CreatePanel("Panel", canvas);
    GameObject* inner = ui::CreateRect("Inner", panel, {0.5f, 0.5f}, {100.0f, 100.0f});
    EXPECT_EQ(ui.NodeOf(*panel)->ScreenCorners()[2], Vec2(1920.0f, 1080.0f));

    panel->GetTransform().SetLocalPosition({-4000.0f, 0.0f, 0.0f}); // slid out to the left
    EXPECT_LT(ui.NodeOf(*inner)->ScreenCorners()[1].x, 0.0f);

    panel->GetTransform().SetLocalPosition(Vec3(0.0f));
    panel->GetTransform().SetLocalScale(Vec3(0.5f));
    const auto corners = ui.NodeOf(*inner)->ScreenCorners();
    EXPECT_EQ(corners[0], Vec2(935.0f, 515.0f));
    EXPECT_EQ(corners[2], Vec2(985.0f, 565.0f));

    panel->GetTransform().SetLocalScale(Vec3(0.0f)); // a closed pop-up covers nothing
    EXPECT_FALSE(ui.NodeOf(*inner)->Contains({960.0f, 540.0f}));
}

TEST_F(Layout, InactiveObjectsAndCanvasesAreLeftOut) {
    GameObject* hidden = ui::CreatePanel("Hidden", canvas);
    GameObject* child = ui::CreateRect("Child", hidden, {0.5f, 0.5f}, {10.0f, 10.0f});
    hidden->SetActive(false);
    EXPECT_FALSE(ui.NodeOf(*child));
    hidden->SetActive(true);
    EXPECT_TRUE(ui.NodeOf(*child));
    canvas->SetActive(false);
    EXPECT_TRUE(ui.Layout().empty());
}

} // namespace
