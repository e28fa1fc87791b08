// SPDX-License-Identifier: GPL-3.0-or-later
// Obstacles: carved while enabled and active, steered around, following their object, turning
// with it; cylinders and boxes.
#include "NavFixture.h"

#include <cmath>

using namespace hh;
using hh::test::NavFixture;

namespace {

// Puts box and cylinder obstacles on a flat ground and checks the navigation mesh in two ways: by
// sending an agent across it and by asking whether single points can be walked on. Changes to an
// obstacle are followed by an engine step before the mesh is probed, because carving happens while
// frames are stepped. The parameterised cases share one crossing and differ in the obstacle's
// state and shape. The remaining tests move, turn, destroy or multiply obstacles and then look at
// the ground they covered or left.
enum class WallState { Enabled, ComponentDisabled, ObjectInactive, EnabledAgain };

struct DetourCase {
    const char* Name;
    WallState State;
    NavMeshObstacleShape Shape;
    bool GoesAround;
};

class NavObstacleDetour : public NavFixture, public ::testing::WithParamInterface<DetourCase> {};

} // namespace

TEST_P(NavObstacleDetour, AgentGoesAroundOnlyAnObstacleThatIsOn) {
    const DetourCase c = GetParam();
    ASSERT_TRUE(BuildGround());
    NavMeshObstacle* wall = Wall({0, 0, 0}, {2, 2, 12});
    wall->Shape = c.Shape;
    wall->Radius = 4.0f; // as a cylinder: 8 m across
    // Lets the wall be carved first, so that the switched-off cases prove an existing hole is
    // closed again, not merely that none was made.
    engine_.Step(kFrame);
    switch (c.State) {
    case WallState::Enabled:
        break;
    case WallState::ComponentDisabled:
        wall->SetEnabled(false);
        break;
    case WallState::ObjectInactive:
        wall->Owner().SetActive(false);
        break;
    case WallState::EnabledAgain:
        wall->Owner().SetActive(false);
        // A whole frame passes while the object is inactive; without it the mesh would never be
        // stepped in the off state.
        engine_.Step(kFrame);
        wall->Owner().SetActive(true);
        break;
    }
    NavMeshAgent* a = Agent({-10, 0, 0});
    a->SetDestination({10, 0, 0});
    float widest = 0.0f;
    bool entered = false;
    ASSERT_TRUE(RunUntil([&] { return a->RemainingDistance() < 0.2f; }, 30.0,
                         [&] {
                             const Vec3 p = a->GetTransform().Position();
                             widest = std::max(widest, std::abs(p.z));
                             // The forbidden area must match the shape: a point at x = 0, z = 5 is
                             // inside the 12 m long box (5 < 6) but outside the cylinder of radius
                             // 4.
                             if (c.Shape == NavMeshObstacleShape::Box)
                                 entered |= std::abs(p.x) < 1.0f && std::abs(p.z) < 6.0f;
                             else
                                 entered |= glm::length(Vec2(p.x, p.z)) < 4.0f;
                         }));
    EXPECT_EQ(wall->IsCarved(), c.GoesAround);
    if (c.GoesAround) {
        EXPECT_FALSE(entered);
        // The straight line runs along z = 0, so getting past means swinging out beyond the box's
        // half length of 6 or the cylinder's radius of 4.
        EXPECT_GT(widest, c.Shape == NavMeshObstacleShape::Box ? 6.0f : 4.0f);
    } else {
        EXPECT_LT(widest, 0.3f) << "straight through where the obstacle would be";
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, NavObstacleDetour,
    ::testing::Values(
        DetourCase{"BoxEnabled", WallState::Enabled, NavMeshObstacleShape::Box, true},
        DetourCase{"CylinderEnabled", WallState::Enabled, NavMeshObstacleShape::Cylinder, true},
        DetourCase{"ComponentDisabled", WallState::ComponentDisabled, NavMeshObstacleShape::Box,
                   false},
        DetourCase{"ObjectInactive", WallState::ObjectInactive, NavMeshObstacleShape::Box, false},
        DetourCase{"EnabledAgain", WallState::EnabledAgain, NavMeshObstacleShape::Box, true}),
    [](const auto& info) { return std::string(info.param.Name); });

using NavObstacle = NavFixture;

TEST_F(NavObstacle, CarvingFollowsTheObjectAsItMovesAndTurns) {
    ASSERT_TRUE(BuildGround());
    // Covers x from -4 to 4 and z from -0.5 to 0.5, so the probe at x = 3 is blocked and the one
    // at z = 3 is open. A quarter turn swaps the two.
    NavMeshObstacle* bar = Wall({0, 0, 0}, {8, 2, 1}); // long along x
    engine_.Step(kFrame);
    EXPECT_FALSE(Walkable({3, 0, 0}));
    EXPECT_TRUE(Walkable({0, 0, 3}));

    bar->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), kUp)); // long along z
    engine_.Step(kFrame);
    EXPECT_TRUE(Walkable({3, 0, 0}));
    EXPECT_FALSE(Walkable({0, 0, 3}));

    bar->GetTransform().SetPosition({10, 0, 10});
    engine_.Step(kFrame);
    EXPECT_TRUE(Walkable({0, 0, 3})) << "the old place is open again";
    // The bar is still turned, so around z = 10 it reaches from 6 to 14 and covers 13.
    EXPECT_FALSE(Walkable({10, 0, 13}));

    // A nudge below the move threshold does not rebuild; the carve stays where it was.
    bar->MoveThreshold = 0.5f;
    bar->GetTransform().SetPosition({10.3f, 0, 10});
    engine_.Step(kFrame);
    EXPECT_FALSE(Walkable({10, 0, 10}));
    EXPECT_FALSE(Walkable({10, 0, 13}));

    GameObject::Destroy(&bar->Owner());
    engine_.Step(kFrame);
    EXPECT_TRUE(Walkable({10, 0, 13})) << "destroyed obstacles leave the mesh";
}

TEST_F(NavObstacle, AnObstacleMovedIntoThePathTurnsTheAgentAside) {
    ASSERT_TRUE(BuildGround());
    NavMeshObstacle* wall = Wall({0, 0, 15}, {2, 2, 12});
    NavMeshAgent* a = Agent({-12, 0, 0});
    a->SetDestination({12, 0, 0});
    // The agent is under way with a path planned over open ground. The wall's near face will be at
    // x = -1, 11 m from the start, so the wall lands ahead of any agent slower than 22 m/s.
    engine_.Advance(0.5, kFrame);
    wall->GetTransform().SetPosition({0, 0, 0});
    bool entered = false;
    ASSERT_TRUE(RunUntil([&] { return a->RemainingDistance() < 0.2f; }, 30.0,
                         [&] {
                             const Vec3 p = a->GetTransform().Position();
                             entered |= std::abs(p.x) < 1.0f && std::abs(p.z) < 6.0f;
                         }));
    EXPECT_FALSE(entered);
}

TEST_F(NavObstacle, ManyObstaclesInOneFrameAreAllCarved) {
    ASSERT_TRUE(BuildGround(60.0f));
    std::vector<Vec3> spots;
    for (int i = 0; i < 40; ++i) {
        // Eight columns 7 m apart and five rows 10 m apart; i = 9 gives column 1, row 1, at (-18,
        // 0, -10). The 1 m boxes never touch, so each needs its own carve.
        const Vec3 p(-25.0f + static_cast<float>(i % 8) * 7.0f, 0,
                     -20.0f + static_cast<float>(i / 8) * 10.0f);
        Wall(p, {1, 2, 1});
        spots.push_back(p);
    }
    engine_.Step(kFrame);
    int open = 0;
    for (const Vec3& p : spots)
        open += Walkable(p) ? 1 : 0;
    EXPECT_EQ(open, 0);
}

TEST_F(NavObstacle, AnObstacleDrivenAboutOffTheMeshStillCarvesWhenItComesBack) {
    ASSERT_TRUE(BuildGround());
    NavMeshObstacle* car = Wall({200, 0, 200}, {2, 2, 4}); // far beyond the ground's tiles
    car->MoveThreshold = 0.1f;
    // Far more moves than the obstacle table has slots: none may be lost to ground it never
    // touched.
    for (int i = 0; i < 600; ++i) {
        // Moves 1 m a frame from 200 to 249 and then jumps back, each time well over the 0.1 m
        // threshold, so no move is skipped as too small.
        car->GetTransform().SetPosition({200.0f + static_cast<float>(i % 50), 0, 200});
        engine_.Step(kFrame);
    }
    car->GetTransform().SetPosition({0, 0, 0});
    engine_.Step(kFrame);
    EXPECT_TRUE(car->IsCarved());
    EXPECT_FALSE(Walkable({0, 0, 0}));
    EXPECT_EQ(Log::Count("Warning: NavMesh: obstacle table full; an obstacle was not carved"), 0);
}
