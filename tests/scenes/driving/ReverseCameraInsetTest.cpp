// SPDX-License-Identifier: GPL-3.0-or-later
// The rear camera inset in the real "GamePlayKVZ" scene: up while the tractor is in reverse and
// gone once it is not, looking at the hitch before coupling and from the trailer's tail after,
// in the minimap's corner (the map standing down meanwhile) or, in Parking, beside the top view.
#include "gameplay/ReverseCameraInset.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "scenes/GamePlayScene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

struct InsetCase {
    const char* Name;
    LevelMode Mode;
    bool InTheCorner; // in the minimap's place; else beside the corner
};

class ReverseInsetTest : public ::testing::TestWithParam<InsetCase> {
protected:
    hh::test::GameHarness game;
};

TEST_P(ReverseInsetTest, ComesUpInReverseAndGoesAgain) {
    const InsetCase& c = GetParam();
    game.Load("LoadingKVZ");
    game.Step();
    ASSERT_TRUE(SelectLevelForPlay({c.Mode, 1}, 0, 0));
    game.GetEngine().LoadScene("GamePlayKVZ");
    game.Step();
    game.Step();
    auto* inset = game.FindComponent<ReverseCameraInset>(false);
    ASSERT_TRUE(inset && inset->Screen.Get());
    game.Find("TractorCanvas")->SetActive(true); // as Enter does
    ASSERT_TRUE(game.Find("TractorCanvas/StartEngineButton")->GetComponent<hh::Button>()->Press());
    auto* vehicle = GamePlayKVZ::Instance->Owner().GetComponent<hh::VehicleController>();
    auto* camera = inset->Owner().GetComponent<hh::Camera>();
    game.Step();
    game.Step();
    EXPECT_FALSE(inset->Showing()) << "driving forward";
    EXPECT_EQ(camera->Viewport.z, 0.0f) << "draws nothing";

    vehicle->ShiftTo(hh::GearDirection::Reverse);
    game.Step();
    game.Step();
    ASSERT_TRUE(inset->Showing());
    EXPECT_FALSE(inset->LooksAtTrailer()) << "not coupled: at the hitch";
    EXPECT_TRUE(inset->Screen->ActiveInHierarchy());
    EXPECT_GT(camera->Viewport.z, 0.05f);
    EXPECT_LT(camera->Viewport.z, 0.4f) << "a corner, not the view";
    // Behind the tractor and looking back.
    const hh::Transform& tractor = GamePlayKVZ::Instance->GetTransform();
    const hh::Vec3 eye = tractor.InverseTransformPoint(inset->GetTransform().Position());
    EXPECT_LT(eye.z, 0.0f);
    EXPECT_LT(glm::dot(inset->GetTransform().Forward(), tractor.Forward()), -0.3f);
    const hh::Vec2 at = inset->Screen->GetComponent<hh::RectTransform>()->AnchoredPosition();
    const hh::Vec2 map =
        PlayUIKVZ::Instance->MinimapObj->GetComponent<hh::RectTransform>()->AnchoredPosition();
    EXPECT_EQ(glm::length(at - map) < 1.0f, c.InTheCorner);
    if (c.InTheCorner) {
        EXPECT_FALSE(PlayUIKVZ::Instance->MinimapObj->ActiveSelf()) << "the map stands down";
    }

    // Coupled: from the trailer's tail.
    auto* hitch = game.FindComponent<TrailerAttachPointKVZ>(false);
    ASSERT_TRUE(hitch);
    hitch->AttachTrailer();
    game.Step();
    game.Step();
    ASSERT_TRUE(inset->Showing());
    EXPECT_TRUE(inset->LooksAtTrailer());
    const hh::Transform& trailer = hitch->RootRigidbody->GetTransform();
    EXPECT_LT(trailer.InverseTransformPoint(inset->GetTransform().Position()).z, -1.5f);

    // Out of reverse, it goes, and the map comes back where it was.
    vehicle->ShiftTo(hh::GearDirection::Drive);
    game.Step();
    game.Step();
    EXPECT_FALSE(inset->Showing());
    EXPECT_FALSE(inset->Screen->ActiveSelf());
    EXPECT_EQ(camera->Viewport.z, 0.0f);
    EXPECT_EQ(PlayUIKVZ::Instance->MinimapObj->ActiveSelf(), c.Mode != LevelMode::Parking);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReverseInsetTest,
                         ::testing::Values(InsetCase{"Hill", LevelMode::Hill, true},
                                           InsetCase{"City", LevelMode::City, true},
                                           InsetCase{"Parking", LevelMode::Parking, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
