// SPDX-License-Identifier: GPL-3.0-or-later
// The top-view inset of the rig and the bay in the real "GamePlayKVZ" scene: shown only while
// backing up coupled in a Parking level with the trailer path switched on, drawn from the
// bodies' real poses, and clear of the driving controls.
#include "gameplay/TopViewInset.h"
#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "gameplay/TrailerPathGuide.h"
#include "scenes/GamePlayScene.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

namespace {

using Role = TopViewInset::Role;

class TopViewInsetTest : public ::testing::Test {
protected:
    // Into the level with the engine running, in reverse, the trailer coupled and settled.
    void BackUpCoupled(LevelMode mode, int number) {
        game.Load("LoadingKVZ");
        game.Step();
        ASSERT_TRUE(SelectLevelForPlay({mode, number}, 0, 0));
        game.GetEngine().LoadScene("GamePlayKVZ");
        game.Step();
        game.Step();
        inset = game.FindComponent<TopViewInset>();
        guide = game.FindComponent<TrailerPathGuide>();
        hitch = game.FindComponent<TrailerAttachPointKVZ>(false);
        ASSERT_TRUE(inset && guide && hitch);
        game.Find("TractorCanvas")->SetActive(true); // as Enter does
        ASSERT_TRUE(
            game.Find("TractorCanvas/StartEngineButton")->GetComponent<hh::Button>()->Press());
        controller = GamePlayKVZ::Instance->Owner().GetComponent<hh::VehicleController>();
        controller->ShiftTo(hh::GearDirection::Reverse);
        game.Step();
        game.Step();
        EXPECT_FALSE(inset->Showing()) << "not coupled yet";
        hitch->AttachTrailer();
        // The cargo choice comes up once the trailer settles, the play panel with the inset
        // hidden behind it; a load chosen, the panel comes back.
        ASSERT_TRUE(game.AdvanceUntil(
            [&] { return LevelHandlerKVZ::Instance->CargoSelectionPanelBase->ActiveSelf(); }, 5.0));
        EXPECT_FALSE(inset->Showing()) << "behind the cargo choice";
        LevelHandlerKVZ::Instance->SelectCargo(0);
        ASSERT_TRUE(
            game.AdvanceUntil([&] { return PlayUIKVZ::Instance->PlayPanel->ActiveSelf(); }, 10.0));
        controller->ShiftTo(hh::GearDirection::Reverse);
        for (int i = 0; i < 10; ++i)
            game.Step();
    }
    hh::Transform& TractorT() { return GamePlayKVZ::Instance->GetTransform(); }
    hh::Transform& TrailerT() { return hitch->RootRigidbody->GetTransform(); }
    const TopViewInset::Shape* Find(Role role) {
        for (const auto& s : inset->Shapes()) {
            if (s.What == role)
                return &s;
        }
        return nullptr;
    }
    static hh::Vec2 Mean(const std::vector<hh::Vec2>& points) {
        hh::Vec2 m(0.0f);
        for (hh::Vec2 p : points)
            m += p / static_cast<float>(points.size());
        return m;
    }

    hh::test::GameHarness game;
    TopViewInset* inset = nullptr;
    TrailerPathGuide* guide = nullptr;
    TrailerAttachPointKVZ* hitch = nullptr;
    hh::VehicleController* controller = nullptr;
};

// Only in Parking, only while the path guide shows (so only with its switch on), and gone the
// moment the rig stops backing up.
struct WhenCase {
    const char* Name;
    LevelMode Mode;
    bool AidOn;
    bool Shown;
};

class TopViewInsetWhenTest : public TopViewInsetTest,
                             public ::testing::WithParamInterface<WhenCase> {};

TEST_P(TopViewInsetWhenTest, ShowsWhileBackingUpCoupledInParkingWithTheAidOn) {
    const WhenCase& c = GetParam();
    hh::Prefs::SetInt("ReversingAid", c.AidOn ? 1 : 0);
    BackUpCoupled(c.Mode, 1);
    EXPECT_EQ(guide->Showing(), c.AidOn);
    EXPECT_EQ(inset->Showing(), c.Shown);
    if (!c.Shown)
        return;
    EXPECT_FALSE(game.Find("TractorCanvas/PlayPanel/MinimapBG")->ActiveSelf())
        << "Parking has no minimap: the inset takes its corner";
    controller->StopEngine();
    game.Step();
    game.Step();
    EXPECT_FALSE(guide->Showing());
    EXPECT_FALSE(inset->Showing()) << "engine off";
    EXPECT_TRUE(inset->Shapes().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, TopViewInsetWhenTest,
                         ::testing::Values(WhenCase{"Parking", LevelMode::Parking, true, true},
                                           WhenCase{"ParkingAidOff", LevelMode::Parking, false,
                                                    false},
                                           WhenCase{"Hill", LevelMode::Hill, true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The inset draws the bodies where they are: heading up, the trailer swung round its eye shows
// swung by as much, on the side it went, and the bay where the level painted it.
TEST_F(TopViewInsetTest, DrawsTheRigsRealPoseAndTheBay) {
    BackUpCoupled(LevelMode::Parking, 1);
    ASSERT_TRUE(inset->Showing());
    const auto* tractor = Find(Role::Tractor);
    const auto* trailer = Find(Role::Trailer);
    const auto* bay = Find(Role::Bay);
    ASSERT_TRUE(tractor && trailer && bay);
    int wheels = 0;
    for (const auto& s : inset->Shapes())
        wheels += s.What == Role::Wheel;
    EXPECT_EQ(wheels, 6) << "four on the tractor, two on the trailer";

    // The tractor's outline, back to metres: its own size, pointing up the inset.
    const float metres = inset->SpanMetres() / 2.0f; // per inset unit
    hh::Vec2 lo(1e9f), hi(-1e9f);
    for (hh::Vec2 p : tractor->Points) {
        lo = glm::min(lo, p * metres);
        hi = glm::max(hi, p * metres);
    }
    EXPECT_GT(hi.y - lo.y, 3.0f);
    EXPECT_LT(hi.y - lo.y, 6.5f);
    EXPECT_GT(hi.x - lo.x, 1.5f);
    EXPECT_LT(hi.x - lo.x, hi.y - lo.y) << "longer than wide: heading up";
    const hh::Vec3 t = TractorT().Position();
    EXPECT_LT(glm::length(inset->InsetPoint({t.x, t.z}) * metres - (lo + hi) * 0.5f), 0.8f);

    // The bay: its rectangle is the parking volume's.
    hh::GameObject* volume = game.Find("ParkingVolume");
    ASSERT_NE(volume, nullptr);
    const hh::Vec3 b = volume->GetTransform().Position();
    EXPECT_LT(glm::length(Mean(bay->Points) - inset->InsetPoint({b.x, b.z})), 1e-3f);
    ASSERT_EQ(bay->Points.size(), 4u);
    EXPECT_NEAR(glm::length(bay->Points[1] - bay->Points[0]) * metres, 4.0f, 0.05f); // across
    EXPECT_NEAR(glm::length(bay->Points[2] - bay->Points[1]) * metres, 6.0f, 0.05f); // along

    // Lined up straight behind the tractor, then swung 35 degrees round its eye: its body goes
    // to the tractor's left.
    TrailerT().SetRotation(TractorT().Rotation());
    const hh::Vec3 tow = TractorT().TransformPoint(guide->TowPoint);
    TrailerT().SetPosition(TrailerT().Position() + tow - hitch->GetTransform().Position());
    const hh::Vec3 eye = hitch->GetTransform().Position();
    const hh::Quat turn = glm::angleAxis(glm::radians(35.0f), hh::Vec3(0, 1, 0));
    TrailerT().SetPosition(eye + turn * (TrailerT().Position() - eye));
    TrailerT().SetRotation(turn * TrailerT().Rotation());
    game.Step(0.0); // a frame without a step: the inset draws the rig as it was put
    ASSERT_TRUE(inset->Showing());
    const auto* drawbar = Find(Role::Drawbar);
    ASSERT_TRUE(drawbar && drawbar->Points.size() == 2);
    const hh::Vec2 bar = drawbar->Points[1] - drawbar->Points[0];
    const float drawn = glm::degrees(std::atan2(bar.x, bar.y));
    EXPECT_NEAR(std::abs(drawn), std::abs(guide->HitchAngle()), 1.5f);
    EXPECT_NEAR(std::abs(drawn), 35.0f, 6.0f);
    const hh::Vec3 body = TrailerT().Position();
    const hh::Vec2 drawnBody = Mean(Find(Role::Trailer)->Points);
    const hh::Vec2 drawnTractor = Mean(Find(Role::Tractor)->Points);
    EXPECT_LT((drawnBody.x - drawnTractor.x) * metres, -1.0f) << "swung to the left";
    EXPECT_LT(glm::length(drawnBody - inset->InsetPoint({body.x, body.z})) * metres, 0.8f);
}

// The path's marks on the ground beside the inset's dots: on the Parking asphalt (flat, at
// height 0), not sunk under it by a trailer squatting on its springs under its load.
TEST_F(TopViewInsetTest, ThePathMarksLieOnTheGroundUnderALadenTrailer) {
    BackUpCoupled(LevelMode::Parking, 1);
    ASSERT_TRUE(guide->Showing());
    int shown = 0;
    for (const auto& mark : guide->Marks) {
        if (!mark->ActiveSelf())
            continue;
        ++shown;
        const float y = mark->GetTransform().Position().y;
        EXPECT_GT(y, 0.0f) << mark->Name << " under the ground";
        EXPECT_LT(y, 0.15f) << mark->Name << " floating";
    }
    EXPECT_EQ(shown, static_cast<int>(guide->Marks.size()));
}

// In its corner, clear of every driving control on a monitor and a phone.
TEST_F(TopViewInsetTest, StaysClearOfTheDrivingControls) {
    BackUpCoupled(LevelMode::Parking, 1);
    ASSERT_TRUE(inset->Showing());
    for (hh::Vec2 screen : {hh::Vec2(1280, 720), hh::Vec2(1560, 720)}) {
        hh::UiSystem::Current().SetScreenSize(screen);
        auto box = [&](const std::string& name) {
            hh::GameObject* o = game.Find("TractorCanvas/PlayPanel/" + name);
            EXPECT_NE(o, nullptr) << name;
            auto node = o ? hh::UiSystem::Current().NodeOf(*o) : std::nullopt;
            std::pair<hh::Vec2, hh::Vec2> b{hh::Vec2(1e9f), hh::Vec2(-1e9f)};
            for (hh::Vec2 c : node ? node->ScreenCorners() : std::vector<hh::Vec2>{}) {
                b.first = glm::min(b.first, c);
                b.second = glm::max(b.second, c);
            }
            return b;
        };
        const auto mine = box("TopViewInset");
        EXPECT_GE(mine.first.x, 0.0f);
        EXPECT_GE(mine.first.y, 0.0f);
        EXPECT_LE(mine.second.x, screen.x);
        for (const char* name : {"TimeBox", "PauseButton", "CameraButton", "HeadlightsOn",
                                 "SteerModeButton", "Steer", "ThrottleButton", "BrakeButton",
                                 "HandbrakeButton", "HornButton", "SpeedBox", "GearSelector"}) {
            const auto other = box(name);
            const bool apart = mine.second.x <= other.first.x || other.second.x <= mine.first.x ||
                               mine.second.y <= other.first.y || other.second.y <= mine.first.y;
            EXPECT_TRUE(apart) << "overlaps " << name;
        }
    }
}

} // namespace
