// SPDX-License-Identifier: GPL-3.0-or-later
// A flat walkable ground, the navigation system installed on a fresh engine, and helpers to
// drive frames until something happens.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavMeshSystem.h"

#include <gtest/gtest.h>

#include <functional>

namespace hh::test {

class NavFixture : public ::testing::Test {
protected:
    // Agents move on the fixed steps: a frame of one step each.
    static constexpr double kFrame = hh::Engine::kFixedStep;

    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        system_ = &NavMeshSystem::Install();
    }

    // A ground slab `size` across, centred on the origin, its top at y = 0.
    GameObject* Ground(float size = 40.0f) {
        GameObject* g = GameObject::Create("Ground");
        g->AddComponent<NavMeshSurface>()->Boxes.push_back(
            {Vec3(0, -0.5f, 0), Vec3(size, 1, size)});
        return g;
    }
    bool BuildGround(float size = 40.0f) {
        Ground(size);
        return system_->BuildFromScene();
    }

    NavMeshAgent* Agent(Vec3 at, float speed = 5.0f) {
        GameObject* o = GameObject::Create("Car");
        o->GetTransform().SetPosition(at);
        NavMeshAgent* a = o->AddComponent<NavMeshAgent>();
        a->Speed = speed;
        a->Acceleration = 20.0f;
        return a;
    }

    NavMeshObstacle* Wall(Vec3 at, Vec3 size) {
        GameObject* o = GameObject::Create("Wall");
        o->GetTransform().SetPosition(at);
        NavMeshObstacle* ob = o->AddComponent<NavMeshObstacle>();
        ob->Size = size;
        ob->Center = Vec3(0, size.y * 0.5f, 0);
        return ob;
    }

    // Whether the mesh covers the ground right at `p` (not merely somewhere near it).
    bool Walkable(Vec3 p) const {
        return system_->Mesh()->ClosestPoint(p, Vec3(0.05f, 1.0f, 0.05f)).has_value();
    }

    // Frames until `done` holds, at most `gameSeconds` of game time; each frame calls `watch`.
    bool RunUntil(const std::function<bool()>& done, double gameSeconds,
                  const std::function<void()>& watch = {}) {
        const double end = engine_.GameTime() + gameSeconds;
        while (engine_.GameTime() < end) {
            engine_.Step(kFrame);
            if (watch)
                watch();
            if (done())
                return true;
        }
        return false;
    }

    Engine engine_;
    NavMeshSystem* system_ = nullptr;
};

} // namespace hh::test
