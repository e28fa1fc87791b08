// SPDX-License-Identifier: GPL-3.0-or-later
// Agents: reaching destinations over the mesh, path state, remaining path distance, braking,
// turning, time scale, teleports and agents that cannot be placed.
#include "NavFixture.h"

#include "engine/nav/NavMesh.h"

#include <cmath>

using namespace hh;
using hh::test::NavFixture;

using NavAgent = NavFixture;

namespace {
// Distance on the ground plane. Height is left out, so a test that cares about it has to check y
// itself.
float Flat(Vec3 a, Vec3 b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}
} // namespace

TEST_F(NavAgent, ReachesItsDestinationAtItsSpeed) {
    ASSERT_TRUE(BuildGround());
    NavMeshAgent* a = Agent({-15, 0, 0}, 5.0f);
    const Vec3 goal(15, 0, 5);
    a->SetDestination(goal);
    const double start = engine_.GameTime();
    float topSpeed = 0.0f;
    // RunUntil calls the watcher before it tests the condition, so the top speed includes the
    // frame of arrival.
    ASSERT_TRUE(RunUntil([&] { return !a->PathPending() && a->RemainingDistance() < 0.05f; }, 20.0,
                         [&] { topSpeed = std::max(topSpeed, glm::length(a->Velocity())); }));
    EXPECT_LT(Flat(a->GetTransform().Position(), goal), 0.2f);
    EXPECT_NEAR(a->GetTransform().Position().y, 0.0f, 0.01f) << "on the floor, not above it";
    EXPECT_LE(topSpeed, 5.0f * 1.01f);
    // 30.4 m at 5 m/s: about six seconds of game time, not instant and not dawdling.
    const double took = engine_.GameTime() - start;
    // 30.4 / 5 is 6.08 s, a lower bound that catches an agent that jumps or speeds. The two extra
    // seconds below leave room for speeding up and braking.
    EXPECT_GT(took, 30.4 / 5.0);
    EXPECT_LT(took, 30.4 / 5.0 + 2.0);
}

TEST_F(NavAgent, PathIsPendingUntilTheCrowdHasPlannedIt) {
    ASSERT_TRUE(BuildGround());
    NavMeshAgent* a = Agent({-10, 0, 0});
    EXPECT_FALSE(a->PathPending()) << "no destination, nothing pending";
    // Infinity, not zero, so a check such as "less than 0.1 left" cannot take an agent without a
    // path for one that has arrived.
    EXPECT_TRUE(std::isinf(a->RemainingDistance()));
    a->SetDestination({10, 0, 0});
    EXPECT_TRUE(a->PathPending());
    EXPECT_TRUE(std::isinf(a->RemainingDistance())) << "unknown until planned";
    engine_.Step(kFrame);
    EXPECT_FALSE(a->PathPending());
    EXPECT_TRUE(a->HasPath());
    // The tolerance covers the bit of the way that may already be walked in the frame that planned
    // the path.
    EXPECT_NEAR(a->RemainingDistance(), 20.0f, 0.5f);

    a->SetDestination({500, 0, 500}); // far off the mesh
    engine_.Step(kFrame);
    EXPECT_FALSE(a->PathPending());
    EXPECT_FALSE(a->HasPath());
    EXPECT_TRUE(a->PathFailed());
    // The 20 m of the earlier path must not linger after a failed request.
    EXPECT_TRUE(std::isinf(a->RemainingDistance()));
}

TEST_F(NavAgent, RemainingDistanceIsMeasuredAlongThePath) {
    Ground();
    // The wall reaches from z = -12 to 12 on ground that ends at 20 either way, so there is a way
    // round both ends. The straight line is 16 m, the way round nearly 30.
    Wall({0, 0, 0}, {2, 2, 24});
    ASSERT_TRUE(system_->BuildFromScene());
    NavMeshAgent* a = Agent({-8, 0, 0});
    const Vec3 goal(8, 0, 0);
    a->SetDestination(goal);
    engine_.Step(kFrame); // carves the wall and plans the path
    ASSERT_TRUE(a->HasPath());
    // Asked only after the step, so that the mesh has the wall cut out and the start is where the
    // agent now stands.
    const auto expected = system_->Mesh()->PathDistance(a->GetTransform().Position(), goal);
    ASSERT_TRUE(expected.has_value());
    EXPECT_NEAR(a->RemainingDistance(), *expected, 0.3f);
    EXPECT_GT(a->RemainingDistance(), 16.0f + 8.0f) << "around the wall, not through it";
    // Halfway round, what is left plus what was walked is still the whole path.
    RunUntil([&] { return a->GetTransform().Position().x > 0.0f; }, 10.0);
    const auto left = system_->Mesh()->PathDistance(a->GetTransform().Position(), goal);
    ASSERT_TRUE(left.has_value());
    EXPECT_NEAR(a->RemainingDistance(), *left, 0.5f);
}

// The arrival check may skip the path walk only when the path's ends alone are too far apart; it
// must agree with the distance along the path every frame, round a wall (ends close, path long)
// and up to the arrival itself.
TEST_F(NavAgent, RemainingDistanceBelowAgreesWithTheDistanceAlongThePath) {
    Ground();
    Wall({0, 0, 0}, {2, 2, 24});
    ASSERT_TRUE(system_->BuildFromScene());
    // The ends are 5 m apart, but the path round the wall is more than 24 m. The limit of 8 lies
    // between the two, so a check that looked at the ends alone would wrongly say yes.
    NavMeshAgent* a = Agent({-2.5f, 0, 0});
    a->SetDestination({2.5f, 0, 0});
    const float limits[] = {0.5f, 3.0f, 8.0f, 30.0f};
    int frames = 0, mismatches = 0;
    bool sawLongPathBetweenNearEnds = false;
    ASSERT_TRUE(RunUntil([&] { return a->HasPath() && a->RemainingDistance() < 0.3f; }, 20.0,
                         [&] {
                             if (!a->HasPath())
                                 return;
                             // Counted so that zero mismatches cannot come from a loop that never
                             // compared anything.
                             ++frames;
                             for (float limit : limits) {
                                 const bool quick = a->IsRemainingDistanceBelow(limit);
                                 const bool walked = a->RemainingDistance() < limit;
                                 // Adds one for each disagreement. Counting here and checking once
                                 // at the end gives one failure instead of one per frame and
                                 // limit.
                                 mismatches += quick != walked;
                                 // Notes that the hard case really came up: the agent is still
                                 // near the wall's middle, yet the quick check answers no for 8 m.
                                 sawLongPathBetweenNearEnds |=
                                     !quick && limit == 8.0f &&
                                     glm::length(a->GetTransform().Position()) < 8.0f;
                             }
                         }));
    EXPECT_GT(frames, 10);
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(sawLongPathBetweenNearEnds) << "ends 5 m apart, the path round the wall is longer";
    // No frame has run since the loop ended with less than 0.3 m left, so the quick check must
    // agree at arrival too.
    EXPECT_TRUE(a->IsRemainingDistanceBelow(0.3f));
}

struct BrakingCase {
    bool AutoBraking;
    float MinSpeedNearGoal; // fraction of top speed, measured 0.3..0.6 m before the goal
    float MaxSpeedNearGoal;
};

// The fixture already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class NavAgentBraking : public NavFixture, public ::testing::WithParamInterface<BrakingCase> {};

TEST_P(NavAgentBraking, AutomaticBrakingDecidesTheArrivalSpeed) {
    const BrakingCase c = GetParam();
    ASSERT_TRUE(BuildGround());
    NavMeshAgent* a = Agent({-10, 0, 0}, 6.0f);
    // A radius of 1 makes the slowing zone 2 m long, so the window of 0.3 to 0.6 m lies well
    // inside it.
    a->Radius = 1.0f; // the crowd slows an agent within two radii
    a->AutoBraking = c.AutoBraking;
    a->SetDestination({10, 0, 0});
    // Negative means not measured yet. Zero is a valid reading, from an agent that has stopped,
    // and it ends the run as well.
    float nearGoal = -1.0f;
    ASSERT_TRUE(RunUntil([&] { return nearGoal >= 0.0f; }, 20.0,
                         [&] {
                             const float d = a->RemainingDistance();
                             // At 6 m/s a step of 0.02 s covers 0.12 m, so even an agent that does
                             // not brake cannot jump over this window of 0.3 m.
                             if (d > 0.3f && d < 0.6f)
                                 nearGoal = glm::length(a->Velocity()) / 6.0f;
                         }));
    EXPECT_GE(nearGoal, c.MinSpeedNearGoal);
    EXPECT_LE(nearGoal, c.MaxSpeedNearGoal);
}

INSTANTIATE_TEST_SUITE_P(Braking, NavAgentBraking,
                         ::testing::Values(BrakingCase{true, 0.0f, 0.4f},
                                           // On 0.02 s steps the speed read 0.3..0.6 m out
                                           // may carry a step's easing, under 2 %.
                                           BrakingCase{false, 0.9f, 1.02f}),
                         [](const auto& info) {
                             return std::string(info.param.AutoBraking ? "On" : "Off");
                         });

TEST_F(NavAgent, TurnsTowardWhereItIsGoingAtItsAngularSpeed) {
    ASSERT_TRUE(BuildGround());
    NavMeshAgent* a = Agent({0, 0, -10});
    a->AngularSpeed = 90.0f;
    // The goal lies towards +z, so a full half turn is needed: two seconds at 90 degrees a second.
    a->GetTransform().SetRotation(LookRotation({0, 0, -1})); // facing away
    a->SetDestination({0, 0, 15});
    engine_.Advance(1.0, kFrame);
    // 90 degrees a second: after one second it has turned half way round.
    const Vec3 f = a->GetTransform().Forward();
    // The goal is directly behind, so turning left or right is equally short and the sign of x is
    // left open.
    EXPECT_NEAR(std::abs(f.x), 1.0f, 0.1f);
    // Makes 2.5 s in all, half a second more than the turn needs.
    engine_.Advance(1.5, kFrame);
    EXPECT_GT(a->GetTransform().Forward().z, 0.99f);
}

TEST_F(NavAgent, StandsStillWhileTheClockIsStopped) {
    ASSERT_TRUE(BuildGround());
    NavMeshAgent* a = Agent({-10, 0, 0});
    a->SetDestination({10, 0, 0});
    engine_.Advance(0.5, kFrame);
    const Vec3 before = a->GetTransform().Position();
    engine_.SetTimeScale(0.0);
    engine_.Advance(2.0, kFrame);
    // Exact equality: with the clock stopped, not even a small drift is allowed.
    EXPECT_EQ(a->GetTransform().Position(), before);
    engine_.SetTimeScale(1.0);
    engine_.Advance(0.5, kFrame);
    // The agent must go on to its old destination unasked. From a standstill, at 20 m/s² up to 5
    // m/s, half a second covers almost 1.9 m, so 1 m leaves a margin.
    EXPECT_GT(a->GetTransform().Position().x, before.x + 1.0f);
}

TEST_F(NavAgent, MovingTheObjectPutsTheAgentDownThere) {
    ASSERT_TRUE(BuildGround());
    NavMeshAgent* a = Agent({-10, 0, 0});
    a->SetDestination({10, 0, 0});
    engine_.Advance(0.5, kFrame);
    // Moves the object from outside, past the agent. The next frame has to take this position over
    // instead of pulling the object back to where the crowd last had it.
    a->GetTransform().SetPosition({0, 0, 12});
    engine_.Step(kFrame);
    EXPECT_LT(Flat(a->GetTransform().Position(), {0, 0, 12}), 0.3f);
    // The destination is not set again: it must outlive the move and be planned anew from the new
    // place.
    ASSERT_TRUE(RunUntil([&] { return a->RemainingDistance() < 0.1f; }, 10.0));
    EXPECT_LT(Flat(a->GetTransform().Position(), {10, 0, 0}), 0.2f);
}

TEST_F(NavAgent, AnAgentOffTheMeshStaysPutAndSaysSo) {
    ASSERT_TRUE(BuildGround());
    // The ground ends 20 m from the origin, so there is no mesh anywhere near this point.
    NavMeshAgent* a = Agent({100, 0, 100});
    a->SetDestination({0, 0, 0});
    engine_.Advance(0.5, kFrame);
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_FALSE(a->PathPending()) << "waiting forever would freeze whoever polls it";
    EXPECT_EQ(a->GetTransform().Position(), Vec3(100, 0, 100));
    // Half a second is some 25 frames, and the warning must come once, not on each of them. 'Car'
    // is the name the fixture gives to its agents.
    EXPECT_EQ(Log::Count("Warning: NavMeshAgent 'Car' is not close enough to the navigation "
                         "mesh to be placed on it"),
              1);
}

TEST_F(NavAgent, AgentsWaitForTheMeshAndSurviveItsRebuildAndRemoval) {
    NavMeshAgent* a = Agent({-10, 0, 0});
    a->SetDestination({10, 0, 0});
    engine_.Advance(0.2, kFrame); // no mesh yet
    EXPECT_FALSE(a->IsOnNavMesh());
    // Unlike an agent too far from an existing mesh, one without any mesh stays pending, because a
    // mesh may still be built.
    EXPECT_TRUE(a->PathPending());
    ASSERT_TRUE(BuildGround());
    engine_.Advance(1.0, kFrame);
    const float x = a->GetTransform().Position().x;
    // The destination was set before there was a mesh and is not repeated, so moving at all shows
    // that the request was kept.
    EXPECT_GT(x, -8.0f);
    ASSERT_TRUE(system_->BuildFromScene()); // rebuilt under it
    ASSERT_TRUE(RunUntil([&] { return a->RemainingDistance() < 0.1f; }, 10.0));
    // Destroyed mid-way, with another still walking: the crowd forgets the first.
    NavMeshAgent* b = Agent({0, 0, 10});
    b->SetDestination({0, 0, -10});
    engine_.Step(kFrame);
    GameObject::Destroy(&a->Owner());
    engine_.Advance(0.5, kFrame);
    // Only b is counted. The pointer a must not be used after its object is destroyed.
    EXPECT_EQ(system_->AgentsOnMesh(), 1);
    // Takes the mesh away under a walking agent, which must then report that it is off the mesh.
    system_->Clear();
    engine_.Advance(0.1, kFrame);
    EXPECT_FALSE(b->IsOnNavMesh());
}

TEST_F(NavAgent, TwoAgentsHeadOnPassEachOther) {
    ASSERT_TRUE(BuildGround());
    NavMeshAgent* a = Agent({-10, 0, 0});
    NavMeshAgent* b = Agent({10, 0, 0});
    a->SetDestination({10, 0, 0});
    b->SetDestination({-10, 0, 0});
    float closest = 1e9f;
    // Both have to arrive, so neither may block the other for good. The distance is infinite until
    // a path is planned, so this cannot hold too early.
    ASSERT_TRUE(RunUntil(
        [&] { return a->RemainingDistance() < 0.3f && b->RemainingDistance() < 0.3f; }, 20.0,
        [&] {
            closest =
                std::min(closest, Flat(a->GetTransform().Position(), b->GetTransform().Position()));
        }));
    // The centres may come a tenth closer than the two radii together, since avoidance steers
    // around others and is not an exact collision test.
    EXPECT_GT(closest, (a->Radius + b->Radius) * 0.9f);
}
