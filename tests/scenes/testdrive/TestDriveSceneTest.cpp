// SPDX-License-Identifier: GPL-3.0-or-later
// The "TestDrive" scene played with the keyboard, as a person judging the handling would: back
// onto the trailer (S), pull away with it (W), turn (D), and drive through the trigger volume.
#include "engine/core/Input.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/vehicle/VehicleController.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

using namespace hh;
using hh::test::GameHarness;

namespace {

TEST(TestDriveScene, BackOntoTheTrailerWithTheKeysAndTowItAway) {
    GameHarness game;
    game.Load("TestDrive");
    game.Step();
    GameObject* tractor = game.Find("Tractor");
    GameObject* trailer = game.Find("Trailer");
    ASSERT_NE(tractor, nullptr);
    ASSERT_NE(trailer, nullptr);
    ASSERT_NE(game.Find("Tractor/All Audio Sources"), nullptr);
    auto* vehicle = tractor->GetComponent<VehicleController>();
    EXPECT_TRUE(vehicle->IsEngineRunning()) << "ready to drive";

    Input::SetKey(Key::S, true);
    const bool coupled = game.AdvanceUntil([] { return Log::Contains("Trailer"); }, 12.0);
    Input::SetKey(Key::S, false);
    ASSERT_TRUE(coupled) << "backing up reaches the trailer's eye";
    EXPECT_EQ(trailer->GetTransform().Parent(), &tractor->GetTransform());
    game.Advance(2.0); // the coupling settles onto the tow point

    const Vec3 start = tractor->GetTransform().Position();
    Input::SetKey(Key::W, true);
    game.Advance(6.0);
    Input::SetKey(Key::D, true);
    game.Advance(4.0);
    Input::ReleaseAll();
    game.Advance(0.1);
    const Vec3 end = tractor->GetTransform().Position();
    EXPECT_GT(glm::length(end - start), 20.0f);
    EXPECT_GT(end.x, start.x + 2.0f) << "turned right";
    const Vec3 gap = tractor->GetTransform().Position() - trailer->GetTransform().Position();
    EXPECT_GT(glm::length(gap), 4.0f);
    EXPECT_LT(glm::length(gap), 7.0f) << "the trailer came along";
    EXPECT_GT(trailer->GetTransform().Up().y, 0.95f) << "upright";
    EXPECT_FALSE(trailer->GetComponent<ConfigurableJoint>()->AutoConfigureConnectedAnchor);
}

} // namespace
