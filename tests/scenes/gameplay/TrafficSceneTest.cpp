// SPDX-License-Identifier: GPL-3.0-or-later
// Traffic in the real driving scene: in a City level the cars of the played level are on the
// streets' navigation mesh and drive their loops, and the tractor is cut out of the mesh for them
// to steer around; in other modes the tractor leaves the mesh alone.
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSystem.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/TrafficCarPatrol.h"
#include "scenes/GamePlayScene.h"
#include "scenes/levels/LevelData.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using hh::test::GameHarness;

class TrafficScene : public testing::TestWithParam<int> {
protected:
    void Play(LevelMode mode, int number) {
        game.Load("LoadingKVZ");
        game.Step();
        ASSERT_TRUE(SelectLevelForPlay({mode, number}, 0, 0));
        game.GetEngine().LoadScene("GamePlayKVZ");
        game.Step();
        // The traffic moves, and the tractor is cut out, on the fixed steps: two of them.
        game.Step(hh::Engine::kFixedStep);
        game.Step(hh::Engine::kFixedStep);
    }
    // The traffic cars of the level being played (the other levels' roots are inactive).
    std::vector<hh::NavMeshAgent*> Cars() {
        std::vector<hh::NavMeshAgent*> cars;
        for (hh::GameObject* o : game.GetEngine().FindAll("TrafficCar", false))
            if (auto* a = o->GetComponent<hh::NavMeshAgent>())
                cars.push_back(a);
        return cars;
    }
    hh::NavMeshObstacle* TractorObstacle() const {
        GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
        return tractor ? tractor->Owner().GetComponent<hh::NavMeshObstacle>() : nullptr;
    }

    GameHarness game;
};

} // namespace

TEST_P(TrafficScene, CityCarsDriveTheirLoopsAroundTheTractor) {
    Play(LevelMode::City, GetParam());
    const LevelLoad level = LoadLevel(LevelMode::City, GetParam());
    ASSERT_TRUE(level);
    std::vector<hh::NavMeshAgent*> cars = Cars();
    int expected = 0;
    for (const LevelTrafficLoop& loop : level.Level->Traffic)
        expected += loop.Cars;
    ASSERT_EQ(static_cast<int>(cars.size()), expected);

    hh::NavMeshSystem* nav = hh::NavMeshSystem::Find();
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(nav->Mesh(), nullptr) << "the streets' mesh is built with the level";
    hh::NavMeshObstacle* obstacle = TractorObstacle();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_TRUE(obstacle->IsCarved());

    std::vector<hh::Vec3> start, firstGoal;
    for (hh::NavMeshAgent* car : cars) {
        EXPECT_TRUE(car->IsOnNavMesh()) << car->Owner().GetTransform().Path();
        start.push_back(car->GetTransform().Position());
        firstGoal.push_back(car->Destination());
    }
    game.Advance(30.0);
    for (size_t i = 0; i < cars.size(); ++i) {
        EXPECT_GT(glm::length(cars[i]->GetTransform().Position() - start[i]), 10.0f)
            << "car " << i << " drives";
        EXPECT_NE(cars[i]->Destination(), firstGoal[i]) << "car " << i << " moved on a waypoint";
        EXPECT_FALSE(cars[i]->PathFailed());
    }
}

INSTANTIATE_TEST_SUITE_P(CityLevels, TrafficScene, testing::Values(1, 2, 3, 4));

TEST(TrafficSceneOutsideCity, TheTractorIsNoObstacle) {
    GameHarness game;
    game.Load("LoadingKVZ");
    game.Step();
    ASSERT_TRUE(SelectLevelForPlay({LevelMode::Hill, 1}, 0, 0));
    game.GetEngine().LoadScene("GamePlayKVZ");
    game.Step();
    game.Step();
    GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    ASSERT_NE(tractor, nullptr);
    auto* obstacle = tractor->Owner().GetComponent<hh::NavMeshObstacle>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_FALSE(obstacle->Enabled());
    EXPECT_FALSE(obstacle->IsCarved());
}
