// SPDX-License-Identifier: GPL-3.0-or-later
// Bodies: where they come to rest, constraints, activation, reparenting, kinematic pushes,
// teleports and the stopped clock.
#include "PhysicsFixture.h"

using namespace hh;
using hh::test::PhysicsTest;

namespace {

// Drives the physics world through small scenes and compares where bodies end up with figures
// worked out by hand. The fixture's helpers create the objects, forces and settings are applied,
// and the world is then advanced, either by a number of fixed steps or through engine time when
// frames, the clock or interpolation matter. A fixed step is 0.02 s, and the expected distances
// and speeds follow from that. The last tests leave the fixture aside and check how the world is
// installed in an engine.
class BodyTest : public PhysicsTest {};

TEST_F(BodyTest, BallAndCompoundComeToRestOnTheGround) {
    Ground();
    Rigidbody* ball = Body(Ball("Ball", Vec3(0, 3, 0), 0.5f));
    // A body whose only colliders hang below it on a child: it rests on the child.
    GameObject* crate = GameObject::Create("Crate");
    crate->GetTransform().SetPosition(Vec3(5, 4, 0));
    // The body exists before the foot does, so a collider added later to a child must still become
    // part of it.
    Rigidbody* crateBody = Body(crate, 10.0f);
    Box("Foot", Vec3(5, 3, 0), Vec3(1, 0.4f, 1), crate);
    Steps(150);
    EXPECT_NEAR(ball->Owner().GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(ball->Velocity()), 0.05f);
    // The foot sat 1 below the body's origin and is 0.4 tall.
    EXPECT_NEAR(crateBody->Owner().GetTransform().Position().y, 1.2f, 0.03f);
}

// FallsWhileFrozen is true only where the vertical axis is left free.
struct FreezeCase {
    const char* Name;
    RigidbodyConstraints Constraints;
    bool FallsWhileFrozen;
};

class FreezeTest : public BodyTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezeTest, FrozenBodyHoldsUntilItsConstraintsAreCleared) {
    Rigidbody* rb = Body(Ball("Ball", Vec3(0, 10, 0)));
    rb->SetConstraints(GetParam().Constraints);
    // A push sideways and a spin, which a frozen body must ignore as well as gravity.
    rb->AddForce(Vec3(5, 0, 0), ForceMode::VelocityChange);
    rb->AddTorque(Vec3(0, 0, 3), ForceMode::VelocityChange);
    // Half a second: free fall covers about 1.2 m, so a body that does fall is clearly below 9.
    Steps(25);
    const Vec3 p = rb->Owner().GetTransform().Position();
    if (GetParam().FallsWhileFrozen) {
        EXPECT_LT(p.y, 9.0f);
    } else {
        // Compared as equal floats, not within a tolerance, because a locked axis must not drift
        // at all.
        EXPECT_FLOAT_EQ(p.y, 10.0f);
    }
    // With only the height frozen the sideways push is free to act, so x is checked only where it
    // is locked.
    if (HasFlag(GetParam().Constraints, RigidbodyConstraints::FreezePositionX)) {
        EXPECT_FLOAT_EQ(p.x, 0.0f);
    }
    rb->SetConstraints(RigidbodyConstraints::None);
    // Measured afresh because the sideways case has already been falling; all cases must drop
    // another metre from here.
    const float before = rb->Owner().GetTransform().Position().y;
    Steps(25);
    EXPECT_LT(rb->Owner().GetTransform().Position().y, before - 1.0f) << "falls once released";
}

INSTANTIATE_TEST_SUITE_P(
    Constraints, FreezeTest,
    ::testing::Values(FreezeCase{"All", RigidbodyConstraints::FreezeAll, false},
                      FreezeCase{"Position", RigidbodyConstraints::FreezePosition, false},
                      FreezeCase{"HeightOnly", RigidbodyConstraints::FreezePositionY, false},
                      FreezeCase{"SidewaysOnly",
                                 RigidbodyConstraints::FreezePositionX |
                                     RigidbodyConstraints::FreezeRotation,
                                 true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BodyTest, ReparentedDynamicBodyKeepsSimulatingInWorldSpace) {
    Ground();
    // A driven parent body sliding along x and a free twin that is never parented.
    GameObject* carrier = Box("Carrier", Vec3(0, 0.5f, 0), Vec3(2, 1, 2));
    Rigidbody* carrierBody = Body(carrier, 100.0f);
    Rigidbody* rider = Body(Ball("Rider", Vec3(0, 5, 20)));
    Rigidbody* twin = Body(Ball("Twin", Vec3(10, 5, 20)));
    Steps(2);
    // The second argument keeps the world position, so the rider stays where it is when it gets a
    // parent.
    rider->Owner().GetTransform().SetParent(&carrier->GetTransform(), true);
    for (int i = 0; i < 60; ++i) {
        // The speed along x is renewed before each step so friction cannot slow the carrier, while
        // its own vertical speed is kept. 60 steps at 6 m/s come to about 7.2 m.
        carrierBody->SetVelocity(Vec3(6, carrierBody->Velocity().y, 0));
        Steps(1);
        const Vec3 r = rider->Owner().GetTransform().Position();
        // The twin falls from the same height at the same time, so its y and z are the right
        // answer at every step, including the landing.
        const Vec3 t = twin->Owner().GetTransform().Position();
        ASSERT_NEAR(r.x, 0.0f, 1e-3f) << "the parent's motion does not drag the child, step " << i;
        ASSERT_NEAR(r.y, t.y, 1e-3f);
        ASSERT_NEAR(r.z, t.z, 1e-3f);
    }
    EXPECT_GT(carrier->GetTransform().Position().x, 4.0f);
    EXPECT_NEAR(rider->Owner().GetTransform().Position().y, 0.5f, 0.05f) << "rests on the ground";
    // Its transform stays a true child: local = parent inverse * world.
    const Vec3 local = rider->Owner().GetTransform().LocalPosition();
    // The carrier is not turned and the rider's world x stays 0, so with the carrier at 7.2 the
    // local x must be -7.2.
    EXPECT_NEAR(local.x, -carrier->GetTransform().Position().x, 1e-2f);
}

TEST_F(BodyTest, InactiveObjectsTakeNoPart) {
    GameObject* floor = Ground();
    Rigidbody* ball = Body(Ball("Ball", Vec3(0, 2, 0)));
    ball->Owner().SetActive(false);
    Steps(20);
    EXPECT_FLOAT_EQ(ball->Owner().GetTransform().Position().y, 2.0f);
    ball->Owner().SetActive(true);
    Steps(100);
    EXPECT_NEAR(ball->Owner().GetTransform().Position().y, 0.5f, 0.02f);
    // The ball has been lying still and is not touched itself; taking its support away must be
    // enough to set it moving again.
    floor->SetActive(false);
    Steps(30);
    EXPECT_LT(ball->Owner().GetTransform().Position().y, 0.0f) << "falls once the floor is gone";
}

TEST_F(BodyTest, KinematicBodyPushesAndTeleportsMoveDynamicOnes) {
    Ground();
    GameObject* pusher = Box("Pusher", Vec3(-3, 0.5f, 0), Vec3(1, 1, 3));
    Body(pusher)->SetIsKinematic(true);
    Rigidbody* crate = Body(Box("Crate", Vec3(0, 0.5f, 0), Vec3(1, 1, 1)), 5.0f);
    Steps(10);
    for (int i = 0; i < 100; ++i) {
        // 0.04 m in each step of 0.02 s; 100 of them carry the pusher from -3 to 1.
        pusher->GetTransform().Translate(Vec3(0.04f, 0, 0)); // 2 m/s
        Steps(1);
    }
    EXPECT_NEAR(pusher->GetTransform().Position().x, 1.0f, 1e-4f) << "kinematic: goes where told";
    // The pusher's front face ends at 1.5 and the crate is 0.5 deep from its centre, so a crate
    // that was truly pushed sits at about 2.
    EXPECT_GT(crate->Owner().GetTransform().Position().x, 1.4f) << "pushed ahead of it";
    crate->Owner().GetTransform().SetPosition(Vec3(20, 0.5f, 20));
    Steps(1);
    // The simulation must start from the new place and not put the crate back; the tolerance
    // leaves room for the speed it still had from the push.
    EXPECT_NEAR(crate->Owner().GetTransform().Position().x, 20.0f, 0.1f);
}

TEST_F(BodyTest, NoStepsWhileTheClockStands) {
    Rigidbody* ball = Body(Ball("Ball", Vec3(0, 5, 0)));
    engine.SetTimeScale(0.0);
    engine.Advance(1.0);
    EXPECT_FLOAT_EQ(ball->Owner().GetTransform().Position().y, 5.0f);
    // Counted from the start of the world, so nothing may be stepped before this point.
    EXPECT_EQ(World().StepCount(), 0u);
    engine.SetTimeScale(1.0);
    engine.Advance(0.5);
    EXPECT_EQ(World().StepCount(), 25u);
    // The formula gives a drop of 1.23 m, while adding up 25 separate steps gives about 1.28 m;
    // the tolerance covers the difference.
    EXPECT_NEAR(ball->Owner().GetTransform().Position().y, 5.0f - 0.5f * 9.81f * 0.25f, 0.1f);
}

TEST_F(BodyTest, InterpolatedPoseBlendsTheLastTwoSteps) {
    Rigidbody* ball = Body(Ball("Ball", Vec3(0, 0, 0)));
    ball->SetUseGravity(false);
    ball->Interpolate = true;
    ball->SetVelocity(Vec3(1, 0, 0));
    // Frames of 0.03 s: the steps fall at uneven points of the frames.
    float lastDrawn = -1.0f;
    for (int i = 0; i < 40; ++i) {
        engine.Step(0.03);
        const float drawn = ball->Owner().GetTransform().Position().x;
        EXPECT_GT(drawn, lastDrawn);
        lastDrawn = drawn;
        if (i < 2)
            continue; // the first step has nothing to blend from
        // At 1 m/s the position equals the time. After three frames, at 0.09 s, the last steps
        // were at 0.06 and 0.08, and halfway between them is 0.07, exactly one step behind.
        const float expected = static_cast<float>(engine.GameTime()) - Engine::kFixedStep;
        EXPECT_NEAR(drawn, expected, 2e-3f) << "one step behind, without the 50/33 Hz beat";
    }
    // The simulated position is not blended and matches the time of the last step.
    EXPECT_NEAR(ball->PhysicsPosition().x, static_cast<float>(engine.FixedTime()), 2e-3f);
}

} // namespace

namespace {

struct ForceCase {
    const char* Name;
    ForceMode Mode;
    float Expected; // m/s after one step of a 10-unit push on a 2 kg body
};

class ForceModeTest : public BodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, EachModeChangesVelocityByItsRule) {
    Rigidbody* rb = Body(Ball("Ball", Vec3(0)), 2.0f);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.0f);
    rb->AddForce(Vec3(10, 0, 0), GetParam().Mode);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, GetParam().Expected, 1e-3f);
    // No new push is given, so a force that was kept would raise the Force case from 0.1 to 0.2
    // here.
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, GetParam().Expected, 1e-3f) << "a force lasts one step only";
}

// The mass and the step length count only where the mode says so: 10 * 0.02 / 2 = 0.1 for Force,
// 10 * 0.02 = 0.2 for Acceleration, 10 / 2 = 5 for Impulse, and the plain 10 for VelocityChange.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 0.1f},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 0.2f},
                                           ForceCase{"Impulse", ForceMode::Impulse, 5.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange,
                                                     10.0f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BodyTest, DragSlowsByItsRatePerSecond) {
    for (float drag : {0.0f, 0.5f, 2.0f}) {
        // Earlier balls stay in the scene, so each starts at its own x (0, 50 and 200) and they
        // never meet.
        Rigidbody* rb = Body(Ball("Ball", Vec3(drag * 100, 50, 0)));
        rb->SetUseGravity(false);
        rb->SetDrag(drag);
        rb->SetVelocity(Vec3(0, 0, 10));
        Steps(50);
        // Each step multiplies the speed by 1 - drag * 0.02. With drag 2 that is 0.96 to the power
        // of 50, leaving about 1.30 m/s; a smooth exponential would leave 1.35 and fail the
        // tolerance.
        EXPECT_NEAR(rb->Velocity().z, 10.0f * std::pow(1.0f - drag * 0.02f, 50.0f), 0.01f)
            << "drag " << drag;
    }
}

TEST_F(BodyTest, CentreOfMassDecidesWhichWayABalancedPlankTips) {
    Ground();
    // Its top is at 1.0, exactly the underside of the 0.2 thick plank centred at 1.1, and it is
    // only 0.1 wide, so the centre of mass alone decides the tilt.
    Box("Pivot", Vec3(0, 0.5f, 0), Vec3(0.1f, 1.0f, 1.0f));
    for (float com : {1.2f, -1.2f}) {
        Rigidbody* plank =
            Body(Box("Plank", Vec3(0, 1.1f, com > 0 ? 5.0f : -5.0f), Vec3(4, 0.2f, 0.4f)), 5.0f);
        plank->Owner().GetTransform().SetPosition(Vec3(0, 1.1f, 0));
        plank->SetCenterOfMass(Vec3(com, 0, 0));
        Steps(100);
        const Vec3 right = plank->Owner().GetTransform().Right();
        // Right points along the plank's own x axis, so its y is negative when the +x end is down.
        // Multiplying by the centre's sign makes the same check fit both directions.
        EXPECT_LT(right.y * com, -0.2f) << "the heavy end goes down, centre " << com;
        GameObject::Destroy(&plank->Owner());
        // Steps once so the destroyed plank is gone before the next one is laid on the same pivot.
        Steps(1);
    }
}

TEST_F(BodyTest, ForceOffTheCentreSpinsAndAtTheCentreDoesNot) {
    Rigidbody* rb = Body(Box("Crate", Vec3(0), Vec3(1, 1, 1)), 1.0f);
    rb->SetUseGravity(false);
    // Moves the centre of mass away from the object's origin, so that a force wrongly measured
    // from the origin would cause a spin in the first half.
    rb->SetCenterOfMass(Vec3(0, 0.3f, 0));
    rb->AddForceAtPosition(Vec3(0, 0, 50), rb->WorldCenterOfMass());
    Steps(1);
    EXPECT_LT(glm::length(rb->AngularVelocity()), 1e-4f);
    // A lever of 0.5 up with a force of 50 along z gives a torque of 25 about +x.
    rb->AddForceAtPosition(Vec3(0, 0, 50), rb->WorldCenterOfMass() + Vec3(0, 0.5f, 0));
    Steps(1);
    EXPECT_GT(rb->AngularVelocity().x, 0.1f) << "pushed forward above the centre: pitches forward";
}

} // namespace

namespace {

TEST_F(BodyTest, InterpolatedChildUnderAnInterpolatedParentKeepsItsOwnPath) {
    // Made in the order child first, so that no list order hides a parent-first assumption.
    Rigidbody* child = Body(Ball("Child", Vec3(0, 0, 0)));
    Rigidbody* parent = Body(Ball("Parent", Vec3(0, 10, 0)));
    for (Rigidbody* rb : {child, parent}) {
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0.0f);
        rb->Interpolate = true;
    }
    // A parent's transform carries its children along, so drawing the parent at its blended place
    // must not shift the child, whose own path has no motion in x.
    child->Owner().GetTransform().SetParent(&parent->Owner().GetTransform(), true);
    parent->SetVelocity(Vec3(5, 0, 0));
    child->SetVelocity(Vec3(0, 0, 2));
    for (int i = 0; i < 90; ++i) {
        // Frames at 45 Hz against steps at 50 Hz, so the blend between steps differs from frame to
        // frame.
        engine.Step(1.0 / 45.0);
        const float t = static_cast<float>(engine.FixedTime());
        ASSERT_NEAR(child->PhysicsPosition().x, 0.0f, 1e-3f) << "frame " << i;
        ASSERT_NEAR(child->PhysicsPosition().z, 2.0f * t, 1e-3f) << "frame " << i;
        ASSERT_NEAR(parent->PhysicsPosition().x, 5.0f * t, 1e-3f) << "frame " << i;
        // Drawn: both one blend behind, the child's drawn place on its own path.
        ASSERT_NEAR(child->Owner().GetTransform().Position().x, 0.0f, 1e-3f) << "frame " << i;
    }
}

} // namespace

namespace {

TEST_F(BodyTest, BoxSlidesAcrossATriangleFloorWithoutCatchingOnItsEdges) {
    // A flat floor of 2 m triangles, as terrain and level meshes are.
    std::vector<Vec3> v;
    std::vector<uint32_t> idx;
    // 20 x 20 squares of 2 m, made from 21 x 21 shared vertices, spanning -20 to 20 both ways.
    const int n = 20;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            v.push_back(Vec3(x * 2.0f - 20.0f, 0.0f, z * 2.0f - 20.0f));
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            // The corners of one square: a, its neighbour b along x, c along z, and d opposite;
            // the first square is 0, 1, 21, 22. Both triangles are wound so that their normals
            // point up.
            const uint32_t a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<MeshCollider>()->SetMesh(v, idx);
    Rigidbody* crate = Body(Box("Crate", Vec3(-15, 0.25f, -12), Vec3(1, 0.5f, 1)), 20.0f);
    // Lets the crate settle first, so that the heights measured later come from the sliding alone.
    Steps(20);
    // Slanted against the grid, so the crate crosses edges in every direction. Even without
    // friction, 2 s take it only to about (3, 2), still well on the floor.
    crate->SetVelocity(Vec3(9, 0, 7));
    float highest = 0.0f, worstTurn = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        highest = std::max(highest, crate->Owner().GetTransform().Position().y);
        worstTurn = std::max(worstTurn, glm::length(crate->AngularVelocity()));
    }
    // The crate's centre rests at 0.25, so this allows a rise of less than 1 cm.
    EXPECT_LT(highest, 0.26f) << "no hop over an inner edge";
    EXPECT_LT(worstTurn, 1.5f) << "no trip on an inner edge";
}

} // namespace

namespace {

// The world is installed with the engine's other systems, never added behind the scenes by the
// first collider (which put it after whatever was installed before); forgetting it stops with
// the fix named.
TEST(PhysicsWorldInstall, AColliderWithoutAnInstalledWorldStopsAndNamesTheFix) {
    // The statement runs in a child process, so its stop does not end the test program, and the
    // text is matched against what that process wrote to standard error.
    EXPECT_DEATH(
        {
            Engine engine;
            GameObject::Create("Ball")->AddComponent<SphereCollider>();
        },
        "PhysicsWorld::Install");
}

TEST(PhysicsWorldInstall, InstallingTwiceKeepsOneWorld) {
    Engine engine;
    PhysicsWorld& first = PhysicsWorld::Install(engine);
    EXPECT_EQ(&PhysicsWorld::Install(engine), &first);
    // A new engine starts with no systems, so a count of one shows that the second call added
    // nothing.
    EXPECT_EQ(engine.Systems().size(), 1u);
}

} // namespace
