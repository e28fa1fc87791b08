// SPDX-License-Identifier: GPL-3.0-or-later
// Raycasts: the first collider along the ray within the distance, with point, normal, distance,
// collider and body.
#include "PhysicsFixture.h"

using namespace hh;
using hh::test::PhysicsTest;

namespace {

// Builds small scenes from boxes, a terrain and a mesh, runs fixed steps, then casts rays and
// checks what they report. The range cases put one scene through several maximum distances, while
// the other tests set up scenes of their own. New or moved colliders get a step before the next
// cast, whereas switching an object off is checked with no step between.
class RaycastTest : public PhysicsTest {};

struct RangeCase {
    float MaxDistance;
    bool Hits;
};

class RaycastRange : public RaycastTest, public ::testing::WithParamInterface<RangeCase> {};

// A box face 4.5 m ahead (the box centre at 5, 1 m wide).
TEST_P(RaycastRange, HitsOnlyWithinItsDistance) {
    GameObject* hitch = Box("Hitch", Vec3(0, 1, 5), Vec3(1, 1, 1));
    hitch->Tag = "Trailer";
    Steps(1);
    RaycastHit hit;
    // The direction is 2 long on purpose: the limit and the reported distance are in metres, not
    // in multiples of the direction, which would give 2.25 here instead of 4.5.
    const bool got = Physics::Raycast(Vec3(0, 1, 0), Vec3(0, 0, 2), hit, GetParam().MaxDistance);
    ASSERT_EQ(got, GetParam().Hits);
    if (got) {
        EXPECT_NEAR(hit.Distance, 4.5f, 1e-3f);
        EXPECT_NEAR(hit.Point.z, 4.5f, 1e-3f);
        EXPECT_NEAR(hit.Normal.z, -1.0f, 1e-3f);
        EXPECT_EQ(hit.HitCollider->Tag(), "Trailer");
        EXPECT_EQ(hit.Object(), hitch);
    }
}

// 4.49 and 4.51 bracket the face at 4.5, and a zero or negative distance must find nothing.
INSTANTIATE_TEST_SUITE_P(Distances, RaycastRange,
                         ::testing::Values(RangeCase{4.49f, false}, RangeCase{4.51f, true},
                                           RangeCase{100.0f, true}, RangeCase{0.0f, false},
                                           RangeCase{-1.0f, false}));

TEST_F(RaycastTest, StopsAtTheFirstColliderAndSkipsTriggersUnlessAsked) {
    Box("Far", Vec3(0, 0, 8), Vec3(1, 1, 1))->Tag = "Trailer";
    GameObject* volume = Box("Volume", Vec3(0, 0, 3), Vec3(1, 1, 1));
    volume->GetComponent<BoxCollider>()->IsTrigger = true;
    Steps(1);
    RaycastHit hit;
    // The volume's face at 2.5 is nearer than Far's at 7.5, so the default cast has to look past
    // the trigger to find Far.
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 20.0f));
    EXPECT_EQ(hit.Object()->Name, "Far") << "the trigger volume does not block";
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 20.0f, QueryTriggers::Collide));
    EXPECT_EQ(hit.Object(), volume);

    GameObject* blocker = Box("Blocker", Vec3(0, 0, 5), Vec3(1, 1, 1));
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 20.0f));
    EXPECT_EQ(hit.Object(), blocker);
    // No step follows, so the next cast must already pass the blocker's place at 4.5 and reach
    // Far.
    blocker->SetActive(false);
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 20.0f));
    EXPECT_EQ(hit.Object()->Name, "Far") << "an inactive collider is gone at once";
}

TEST_F(RaycastTest, ReportsTheChildColliderOfAMovingBody) {
    GameObject* trailer = GameObject::Create("Trailer");
    trailer->GetTransform().SetPosition(Vec3(0, 0, 6));
    Box("Bed", Vec3(0, 0, 7), Vec3(2, 1, 2), trailer);
    // Positions are in world space even under a parent: the hitch's front is at 5.5 - 0.1 = 5.4,
    // ahead of the bed's at 6.
    GameObject* hitch = Box("Hitch", Vec3(0, 0, 5.5f), Vec3(0.2f, 0.2f, 0.2f), trailer);
    hitch->Tag = "Trailer";
    Rigidbody* rb = Body(trailer);
    // Without this, gravity would move the trailer during the step before the cast.
    rb->SetConstraints(RigidbodyConstraints::FreezeAll);
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 10.0f));
    EXPECT_EQ(hit.Object(), hitch);
    EXPECT_EQ(hit.HitBody, rb);
    EXPECT_NEAR(hit.Distance, 5.4f, 1e-3f);
}

TEST_F(RaycastTest, TerrainAndMeshSurfaces) {
    GameObject* land = GameObject::Create("Land");
    land->GetTransform().SetPosition(Vec3(-50, 0, -50));
    auto* terrain = land->AddComponent<TerrainCollider>();
    std::vector<float> heights(33 * 33);
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x)
            heights[z * 33 + x] = 0.1f * x + 0.05f * z; // a tilted plane
    // 33 samples over 100 m make cells of 3.125 m, and the land spans -50 to 50 on both axes.
    // World (0, 0) falls on sample (16, 16), with height 1.6 + 0.8 = 2.4.
    terrain->SetHeights(33, 33, heights, 100.0f, 100.0f);
    GameObject* ramp = GameObject::Create("Ramp");
    ramp->GetTransform().SetPosition(Vec3(100, 0, 0));
    ramp->AddComponent<MeshCollider>()->SetMesh(
        {Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(5, 2, 5), Vec3(-5, 2, 5)}, {0, 2, 1, 0, 3, 2});
    Steps(1);
    RaycastHit hit;
    for (Vec3 at : {Vec3(0, 0, 0), Vec3(20, 0, -30), Vec3(-40, 0, 45)}) {
        ASSERT_TRUE(Physics::Raycast(Vec3(at.x, 50, at.z), Vec3(0, -1, 0), hit, 100.0f));
        EXPECT_NEAR(hit.Point.y, terrain->HeightAt(at.x, at.z), 0.02f);
        EXPECT_EQ(hit.Object(), land);
        EXPECT_GT(hit.Normal.y, 0.9f);
    }
    // The ramp stands beyond the terrain's edge and rises from 0 to 2 over its length, so it is 1
    // m high at its middle.
    ASSERT_TRUE(Physics::Raycast(Vec3(100, 10, 0), Vec3(0, -1, 0), hit, 20.0f));
    EXPECT_NEAR(hit.Point.y, 1.0f, 0.01f);
    EXPECT_EQ(hit.Object(), ramp);
}

} // namespace

namespace {

TEST_F(RaycastTest, SceneryMovedByCodeIsFoundWhereItNowStands) {
    GameObject* gate = Box("Gate", Vec3(0, 0, 5), Vec3(1, 1, 1));
    Steps(3);
    // The gate has already been stepped at its old place, so a stale position would show as a
    // distance of 4.5 instead of 9.5.
    gate->GetTransform().SetPosition(Vec3(0, 0, 10));
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), hit, 20.0f));
    EXPECT_NEAR(hit.Distance, 9.5f, 1e-3f);
    // And a ball dropped where the gate now is lands on it.
    Rigidbody* ball = Body(Ball("Ball", Vec3(0, 3, 10), 0.25f));
    // Long enough to fall and settle: the gate's top is at 0.5, and the ball's radius of 0.25 puts
    // its centre at 0.75.
    Steps(80);
    EXPECT_NEAR(ball->Owner().GetTransform().Position().y, 0.75f, 0.02f);
}

} // namespace
