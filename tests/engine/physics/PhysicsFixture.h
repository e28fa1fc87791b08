// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up for the physics tests: an engine on the virtual clock, builders for bodies and
// colliders, and a component that records the contact callbacks it receives.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hh::test {

// Records "Enter:<other tag>", "Stay:...", "Exit:...", "Hit:<other tag>" in order.
class ContactLog : public Component {
public:
    std::vector<std::string> Events;
    void OnCollisionEnter(const Collision& c) override { Events.push_back("Hit:" + c.OtherTag()); }
    void OnTriggerEnter(Collider& c) override { Events.push_back("Enter:" + c.Tag()); }
    void OnTriggerStay(Collider& c) override { Events.push_back("Stay:" + c.Tag()); }
    void OnTriggerExit(Collider& c) override { Events.push_back("Exit:" + c.Tag()); }
    // Counts exact matches of the whole string, so the tag is part of the key: "Enter:Ground" does
    // not count an "Enter" from another tag.
    int Count(const std::string& e) const {
        int n = 0;
        for (const auto& x : Events)
            n += x == e;
        return n;
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { Log::SetEcho(false); }

    // The parent is set first and the position after it, so pos is in world space even for a
    // child. The size goes to the collider and not to the transform's scale, so children are not
    // stretched.
    GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->GetTransform().SetPosition(pos);
        o->AddComponent<BoxCollider>()->Size = size;
        return o;
    }
    GameObject* Ground(float top = 0.0f) {
        // The slab is 1 thick, so its centre lies 0.5 below the wanted surface: top = 0 gives y =
        // -0.5.
        GameObject* g = Box("Ground", Vec3(0, top - 0.5f, 0), Vec3(200, 1, 200));
        g->Tag = "Ground";
        return g;
    }
    Rigidbody* Body(GameObject* o, float mass = 1.0f) {
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    GameObject* Ball(const std::string& name, Vec3 pos, float radius = 0.5f) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform().SetPosition(pos);
        o->AddComponent<SphereCollider>()->Radius = radius;
        return o;
    }
    // Fixed steps, one frame each.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.Step(Engine::kFixedStep);
    }
    PhysicsWorld& World() { return PhysicsWorld::Of(engine); }

    // Must stay declared before installed_: members are initialised in this order, and Install
    // needs a finished engine. It also means that the world is there before a test body adds its
    // first collider, which would otherwise stop the program.
    Engine engine;
    PhysicsWorld& installed_ = PhysicsWorld::Install(engine);
};

} // namespace hh::test
