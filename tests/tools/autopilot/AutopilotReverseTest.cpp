// SPDX-License-Identifier: GPL-3.0-or-later
// The autopilot backing onto the hitch from a tractor that stands off the trailer's axis, in the
// real driving scene: it must steer the tow point onto the eye and couple in line. Driving
// straight back, an offset of a few tenths of a metre put the hitch against the side of the eye,
// where the tractor pushed and pivoted for a minute and coupled across the drawbar.
#include "scenes/GamePlayScene.h"
#include "tools/autopilot/Autopilot.h"

#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using hh::test::GameHarness;

struct OffAxisCase {
    const char* Name;
    float SidewaysM; // along the tractor's right
    float YawDeg;
};

class AutopilotReverses : public testing::TestWithParam<OffAxisCase> {};

float YawOf(const hh::Transform& t) {
    const hh::Vec3 f = t.Forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST_P(AutopilotReverses, OntoTheEyeFromOffTheTrailersAxis) {
    const OffAxisCase& c = GetParam();
    GameHarness game;
    game.GetEngine().AddSystem<Autopilot>();
    game.GetEngine().AddSystem<LevelLauncher>(PlayChoice{LevelMode::Hill, 1}, 0, 0);
    game.Load("LoadingKVZ");
    auto running = [] {
        GamePlayKVZ* t = GamePlayKVZ::Instance.Get();
        auto* v = t ? t->Owner().GetComponent<hh::VehicleController>() : nullptr;
        return v && v->IsEngineRunning();
    };
    ASSERT_TRUE(game.AdvanceUntil(running, 60.0, 0.02));
    // Put the standing tractor off the line the level gave it.
    hh::Transform& t = GamePlayKVZ::Instance->GetTransform();
    t.SetPosition(t.Position() + t.Right() * c.SidewaysM + hh::Vec3(0, 0.05f, 0));
    t.SetRotation(t.Rotation() * hh::QuatFromEuler({0, c.YawDeg, 0}));
    if (auto* body = t.Owner().GetComponent<hh::Rigidbody>())
        body->SetVelocity(hh::Vec3(0.0f));

    ASSERT_TRUE(
        game.AdvanceUntil([] { return GamePlayKVZ::Instance->IsTrailerConnected; }, 40.0, 0.02))
        << "no coupling within 40 s of the engine's start";
    LevelHandlerKVZ& handler = *LevelHandlerKVZ::Instance;
    const hh::Transform& trailer =
        handler.Trailers[static_cast<size_t>(handler.SelectedTrailer)]->GetTransform();
    float angle = std::fabs(YawOf(t) - YawOf(trailer));
    angle = std::min(angle, 360.0f - angle);
    EXPECT_LT(angle, 8.0f) << "coupled in line with the drawbar";
}

INSTANTIATE_TEST_SUITE_P(Offsets, AutopilotReverses,
                         testing::Values(OffAxisCase{"HalfAMetreRight", 0.5f, 0.0f},
                                         OffAxisCase{"HalfAMetreLeft", -0.5f, 0.0f},
                                         OffAxisCase{"TurnedFiveDegrees", 0.0f, 5.0f},
                                         OffAxisCase{"OffAndTurnedBack", 0.4f, -4.0f}),
                         [](const testing::TestParamInfo<OffAxisCase>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
