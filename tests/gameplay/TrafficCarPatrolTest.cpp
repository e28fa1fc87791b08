// SPDX-License-Identifier: GPL-3.0-or-later
// Traffic patrol: waypoint order and looping, one waypoint, none, and waypoints that vanish.
#include "gameplay/TrafficCarPatrol.h"

#include "tests/engine/nav/NavFixture.h"

#include <algorithm>

using namespace hh;

namespace {

// Drives a patrolling car over a flat navmesh and checks which waypoint it heads for as simulated
// time passes. Setup builds the ground before anything else, then a helper creates the agent, its
// patrol component and the waypoint objects, and keeps the positions in a shared list. The tests
// run the engine and match the agent's destination against that list, so a patrol order can be
// compared as plain indices.
class Patrol : public hh::test::NavFixture {
protected:
    void SetUp() override {
        NavFixture::SetUp();
        ASSERT_TRUE(BuildGround(60.0f));
    }

    // Appends to points_ as well as to the patrol, so index i means the same waypoint in both as
    // long as a test calls this once. The waypoints are added after the component, but before the
    // engine is stepped.
    TrafficCarPatrol* Car(Vec3 at, const std::vector<Vec3>& waypoints) {
        NavMeshAgent* agent = Agent(at, 8.0f);
        auto* patrol = agent->Owner().AddComponent<TrafficCarPatrol>();
        for (size_t i = 0; i < waypoints.size(); ++i) {
            GameObject* p = GameObject::Create("Point" + std::to_string(i));
            p->GetTransform().SetPosition(waypoints[i]);
            patrol->points.emplace_back(p);
            points_.push_back(waypoints[i]);
        }
        return patrol;
    }

    // Index of the waypoint the agent is heading for, or -1.
    int Heading(const NavMeshAgent& a) const {
        if (!a.HasDestination())
            return -1;
        // Compares positions rather than objects, so two waypoints at the same spot would both
        // report the lower index. A destination that matches no waypoint gives -1, just like
        // having none.
        for (size_t i = 0; i < points_.size(); ++i) {
            if (glm::length(a.Destination() - points_[i]) < 1e-4f)
                return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<Vec3> points_;
};

} // namespace

TEST_F(Patrol, VisitsThreeWaypointsInOrderAndRoundAgain) {
    TrafficCarPatrol* car = Car({0, 0, 0}, {{15, 0, 0}, {15, 0, 15}, {-15, 0, 10}});
    auto* agent = car->Owner().GetComponent<NavMeshAgent>();
    std::vector<int> order;
    float worstSwitch = 0.0f; // how far from the old waypoint the car was when it moved on
    Vec3 lastPos = agent->GetTransform().Position();
    RunUntil([&] { return order.size() >= 7; }, 60.0,
             [&] {
                 const int h = Heading(*agent);
                 // Records a heading only when it changes. lastPos still holds the position from
                 // the previous call here, so the distance is taken from just before the switch.
                 if (order.empty() || order.back() != h) {
                     if (!order.empty())
                         worstSwitch =
                             std::max(worstSwitch, glm::length(lastPos - points_[order.back()]));
                     order.push_back(h);
                 }
                 lastPos = agent->GetTransform().Position();
             });
    // Seven entries are two full rounds plus the return to 0, so the wrap from 2 to 0 is seen
    // twice.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_LT(worstSwitch, TrafficCarPatrol::kReachedDistance + 0.3f);
    EXPECT_FALSE(agent->AutoBraking);
}

TEST_F(Patrol, OneWaypointKeepsTheCarDrivingToIt) {
    TrafficCarPatrol* car = Car({-10, 0, 0}, {{10, 0, 0}});
    auto* agent = car->Owner().GetComponent<NavMeshAgent>();
    // The car starts 20 m away, so farthest may only be measured once it has arrived.
    ASSERT_TRUE(RunUntil([&] { return agent->RemainingDistance() < 0.5f; }, 20.0));
    float farthest = 0.0f;
    bool alwaysThere = true;
    // The condition is never true, so the full five seconds are observed.
    RunUntil([] { return false; }, 5.0,
             [&] {
                 farthest =
                     std::max(farthest, glm::length(agent->GetTransform().Position() - points_[0]));
                 alwaysThere &= Heading(*agent) == 0 && !agent->PathFailed();
             });
    EXPECT_TRUE(alwaysThere);
    EXPECT_LT(farthest, 5.0f) << "it circles the point, it does not wander off";
}

TEST_F(Patrol, NoWaypointsMeansTheCarStandsStill) {
    TrafficCarPatrol* car = Car({3, 0, 4}, {});
    auto* agent = car->Owner().GetComponent<NavMeshAgent>();
    engine_.Advance(3.0, kFrame);
    EXPECT_FALSE(agent->HasDestination());
    EXPECT_LT(glm::length(agent->GetTransform().Position() - Vec3(3, 0, 4)), 0.01f);
    EXPECT_LT(glm::length(agent->Velocity()), 1e-3f);
}

TEST_F(Patrol, DestroyedWaypointsArePassedOver) {
    TrafficCarPatrol* car = Car({0, 0, 0}, {{12, 0, 0}, {12, 0, 12}, {-12, 0, 0}});
    auto* agent = car->Owner().GetComponent<NavMeshAgent>();
    // Destroyed before the first step. points_ keeps its position, so a car still sent there would
    // show up as 1 in the order.
    GameObject::Destroy(car->points[1].Get());
    std::vector<int> order;
    RunUntil([&] { return order.size() >= 4; }, 60.0,
             [&] {
                 const int h = Heading(*agent);
                 if (order.empty() || order.back() != h)
                     order.push_back(h);
             });
    EXPECT_EQ(order, (std::vector<int>{0, 2, 0, 2}));
    // All gone: the car finishes its last leg and goes nowhere further.
    GameObject::Destroy(car->points[0].Get());
    GameObject::Destroy(car->points[2].Get());
    // The last heading recorded was 2, so the car is on its way there when the remaining waypoints
    // go; the time lets it finish that leg.
    engine_.Advance(10.0, kFrame);
    EXPECT_LT(agent->RemainingDistance(), 0.5f);
}

TEST_F(Patrol, ACarWithoutAnAgentReportsItAndDoesNothing) {
    GameObject* o = GameObject::Create("Bare");
    auto* car = o->AddComponent<TrafficCarPatrol>();
    GameObject* p = GameObject::Create("P");
    // A valid waypoint is supplied, so the missing agent is the only reason to stand still.
    car->points.emplace_back(p);
    engine_.Advance(0.5, kFrame);
    EXPECT_TRUE(Log::Contains("Error: TrafficCarPatrol 'Bare' has no NavMeshAgent to drive"));
    EXPECT_EQ(o->GetTransform().Position(), Vec3(0.0f));
}
