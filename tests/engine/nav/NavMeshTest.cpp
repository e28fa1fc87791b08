// SPDX-License-Identifier: GPL-3.0-or-later
// Building the mesh: from triangles, boxes and scene surfaces, and refusing what cannot be built.
#include "NavFixture.h"

#include "engine/nav/NavMesh.h"

using namespace hh;
using hh::test::NavFixture;

using NavMeshBuild = NavFixture;

TEST_F(NavMeshBuild, TriangleSoupGivesAMeshThatFollowsItsOutline) {
    // An L of two quads: the inside corner of the L is not walkable.
    NavGeometry geo;
    geo.AddQuad({0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0});
    geo.AddQuad({0, 0, 10}, {0, 0, 30}, {10, 0, 30}, {10, 0, 10});
    geo.AddQuad({10, 0, 0}, {10, 0, 10}, {30, 0, 10}, {30, 0, 0});
    ASSERT_TRUE(system_->Build(geo));
    EXPECT_TRUE(Walkable({5, 0, 25}));
    EXPECT_TRUE(Walkable({25, 0, 5}));
    EXPECT_FALSE(Walkable({25, 0, 25}));
    // Kept an agent radius away from the open edges.
    EXPECT_FALSE(Walkable({0.1f, 0, 5}));
    // Around the corner, not across the gap.
    const auto d = system_->Mesh()->PathDistance({5, 0, 25}, {25, 0, 5});
    ASSERT_TRUE(d.has_value());
    EXPECT_GT(*d, glm::length(Vec3(20, 0, -20)) + 1.0f);
}

TEST_F(NavMeshBuild, OnlyEnabledSurfacesOfActiveObjectsAreWalkable) {
    Ground(20.0f);
    auto island = [](const char* name, float x) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform().SetPosition({x, 0, 0});
        o->AddComponent<NavMeshSurface>()->Boxes.push_back({Vec3(0, -0.5f, 0), Vec3(8, 1, 8)});
        return o;
    };
    island("Inactive", 30.0f)->SetActive(false);
    island("Disabled", -30.0f)->GetComponent<NavMeshSurface>()->SetEnabled(false);
    // Triangles in local space follow the object's placement.
    GameObject* ramp = GameObject::Create("Deck");
    ramp->GetTransform().SetPosition({0, 0, 30});
    auto* deck = ramp->AddComponent<NavMeshSurface>();
    deck->Vertices = {{-4, 0, -4}, {-4, 0, 4}, {4, 0, 4}, {4, 0, -4}};
    deck->Indices = {0, 1, 2, 0, 2, 3};
    ASSERT_TRUE(system_->BuildFromScene());
    EXPECT_TRUE(Walkable({0, 0, 0}));
    EXPECT_TRUE(Walkable({0, 0, 30}));
    EXPECT_FALSE(Walkable({30, 0, 0}));
    EXPECT_FALSE(Walkable({-30, 0, 0}));
}

TEST_F(NavMeshBuild, NothingToWalkOnIsAFailureNotAMesh) {
    EXPECT_FALSE(system_->Build(NavGeometry{}));
    EXPECT_EQ(system_->Mesh(), nullptr);
    // A wall only: too steep to stand on.
    NavGeometry wall;
    wall.AddQuad({0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0});
    EXPECT_FALSE(system_->Build(wall));
    EXPECT_EQ(system_->Mesh(), nullptr);
    EXPECT_FALSE(Log::Lines().empty());
    // Indices past the vertices are refused by the geometry, not read.
    NavGeometry bad;
    bad.AddMesh(Mat4(1.0f), {{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});
    EXPECT_TRUE(bad.Empty());
}

TEST_F(NavMeshBuild, SceneLoadDropsTheScenesMesh) {
    engine_.RegisterScene("A", [] {});
    ASSERT_TRUE(BuildGround());
    engine_.LoadSceneNow("A");
    EXPECT_EQ(system_->Mesh(), nullptr);
}

struct FloorCase {
    float Height;
    float Tolerance; // floors on whole cell heights are exact; others within a cell
};
class NavMeshFloor : public NavFixture, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(NavMeshFloor, TheSurfaceLiesOnTheFloor) {
    const FloorCase c = GetParam();
    NavGeometry geo;
    const float y = c.Height;
    geo.AddQuad({-10, y, -10}, {-10, y, 10}, {10, y, 10}, {10, y, -10});
    geo.AddQuad({20, y + 3, -10}, {20, y + 3, 10}, {40, y + 3, 10}, {40, y + 3, -10});
    ASSERT_TRUE(system_->Build(geo));
    const auto low = system_->Mesh()->ClosestPoint({0, y, 0});
    const auto high = system_->Mesh()->ClosestPoint({30, y + 3, 0});
    ASSERT_TRUE(low && high);
    EXPECT_NEAR(low->y, y, c.Tolerance);
    EXPECT_NEAR(high->y, y + 3, c.Tolerance);
    EXPECT_GE(low->y, y - 0.01f) << "never under the floor";
}

INSTANTIATE_TEST_SUITE_P(Heights, NavMeshFloor,
                         ::testing::Values(FloorCase{0.0f, 0.01f}, FloorCase{1.0f, 0.01f},
                                           FloorCase{-2.4f, 0.01f}, FloorCase{0.33f, 0.21f}));

TEST_F(NavMeshBuild, SurfacesBuildTheMeshByThemselvesAsTheyComeAndGo) {
    // A scene as its builder makes it: surfaces and agents, no call to build anything.
    engine_.RegisterScene("Town", [] {
        GameObject* street = GameObject::Create("Street");
        street->AddComponent<NavMeshSurface>()->Boxes.push_back(
            {Vec3(0, -0.5f, 0), Vec3(30, 1, 10)});
        GameObject* level2 = GameObject::Create("Level2");
        level2->AddComponent<NavMeshSurface>()->Boxes.push_back(
            {Vec3(0, -0.5f, 40), Vec3(10, 1, 10)});
        level2->SetActive(false);
        GameObject* car = GameObject::Create("Car");
        car->GetTransform().SetPosition({-10, 0, 0});
        car->AddComponent<NavMeshAgent>()->SetDestination({10, 0, 0});
    });
    engine_.RegisterScene("Empty", [] {});
    engine_.LoadSceneNow("Town");
    engine_.Step(kFrame);
    ASSERT_NE(system_->Mesh(), nullptr);
    auto* car = GameObject::Find("Car")->GetComponent<NavMeshAgent>();
    EXPECT_TRUE(car->IsOnNavMesh());
    EXPECT_TRUE(car->HasPath());
    EXPECT_FALSE(Walkable({0, 0, 40}));

    GameObject::Find("Level2", true)->SetActive(true); // the selected level switched on
    engine_.Step(kFrame);
    EXPECT_TRUE(Walkable({0, 0, 40}));
    EXPECT_TRUE(car->IsOnNavMesh()) << "carried over to the new mesh";
    ASSERT_TRUE(RunUntil([&] { return car->RemainingDistance() < 0.1f; }, 10.0));

    // A mesh from given geometry is not replaced behind the caller's back.
    NavGeometry pad;
    pad.AddBox(Mat4(1.0f), Vec3(100, -0.5f, 0), Vec3(10, 1, 10));
    ASSERT_TRUE(system_->Build(pad));
    GameObject::Find("Level2")->SetActive(false);
    engine_.Step(kFrame);
    EXPECT_TRUE(Walkable({100, 0, 0}));

    Log::Clear();
    engine_.LoadSceneNow("Empty");
    engine_.Step(kFrame);
    EXPECT_EQ(system_->Mesh(), nullptr);
    EXPECT_TRUE(Log::Lines().empty()) << "no surfaces is no error";
}
