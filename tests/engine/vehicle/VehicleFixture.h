// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up for the vehicle tests: flat ground, a ramp, the tractor and trailer rigs, and
// driving on the virtual clock.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/TrailerController.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehicleRigs.h"
#include "engine/vehicle/WheelCollider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hh::test {

class VehicleTest : public ::testing::Test {
protected:
    // A 600 m ground slab: room for half a minute at top speed.
    VehicleTest() {
        Log::SetEcho(false);
        GameObject* g = GameObject::Create("Ground");
        g->GetTransform().SetPosition(Vec3(0, -0.5f, 0));
        g->AddComponent<BoxCollider>()->Size = Vec3(600, 1, 600);
        g->Tag = "Ground";
    }

    // A ramp rising along +z from z0, at `degrees`, 8 m wide, then a flat top.
    void Ramp(float z0, float degrees, float length) {
        const float rad = glm::radians(degrees);
        GameObject* r = GameObject::Create("Ramp");
        const float h = std::sin(rad) * length;
        // A slab whose top face runs from (z0, 0) up to the top; 1 m thick.
        const Vec3 top = Vec3(0, h * 0.5f, z0 + std::cos(rad) * length * 0.5f);
        r->GetTransform().SetRotation(QuatFromEuler(Vec3(-degrees, 0, 0)));
        r->GetTransform().SetPosition(top - r->GetTransform().Up() * 0.5f);
        r->AddComponent<BoxCollider>()->Size = Vec3(8, 1, length);
        GameObject* deck = GameObject::Create("Deck");
        deck->GetTransform().SetPosition(Vec3(0, h - 0.5f, z0 + std::cos(rad) * length + 50.0f));
        deck->AddComponent<BoxCollider>()->Size = Vec3(8, 1, 100.1f);
        rampTop = h;
    }

    TractorRig Tractor(Vec3 at = Vec3(0), float yaw = 0.0f) {
        TractorRig rig = BuildTractor("Tractor", at, yaw);
        vehicle = rig.Root->GetComponent<VehicleController>();
        body = rig.Root->GetComponent<Rigidbody>();
        return rig;
    }

    // Couples the trailer the way the game does: joint to the tractor, body freed, wheels and
    // controller on, trailer made a child of the tractor.
    void Couple(TractorRig& tractor, TrailerRig& trailer) {
        auto* joint = trailer.Root->GetComponent<ConfigurableJoint>();
        joint->ConnectedBody = tractor.Root->GetComponent<Rigidbody>();
        trailer.Root->GetComponent<Rigidbody>()->SetConstraints(RigidbodyConstraints::None);
        trailer.WheelColliders->SetActive(true);
        trailer.Root->GetComponent<TrailerController>()->SetEnabled(true);
        trailer.Root->GetTransform().SetParent(&tractor.Root->GetTransform(), true);
    }

    void Drive(float seconds, float throttle, float brake = 0.0f, float steer = 0.0f) {
        vehicle->SetInputs(throttle, brake, steer);
        const int steps = static_cast<int>(std::lround(seconds / Engine::kFixedStep));
        for (int i = 0; i < steps; ++i)
            engine.Step(Engine::kFixedStep);
    }
    Vec3 Position() const { return body->Owner().GetTransform().Position(); }
    float Yaw() const {
        const Vec3 f = body->Owner().GetTransform().Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    float Tilt() const { // degrees between the tractor's up and the world's
        return glm::degrees(
            std::acos(std::clamp(body->Owner().GetTransform().Up().y, -1.0f, 1.0f)));
    }

    Engine engine;
    PhysicsWorld& installed_ = PhysicsWorld::Install(engine);
    VehicleController* vehicle = nullptr;
    Rigidbody* body = nullptr;
    float rampTop = 0.0f;
};

} // namespace hh::test
