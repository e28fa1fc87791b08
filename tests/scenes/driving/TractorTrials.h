// SPDX-License-Identifier: GPL-3.0-or-later
// Trials of the six tractors as the driving scene tunes them, on the physics rigs with their own
// wheels: pace from a standstill, top speed on the flat, speed and climb time up a grade with the
// heaviest trailer and cargo, and stopping distance. Shared by the handling test and its benchmark
// table.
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
#include "scenes/GamePlaySceneParts.h"

#include <cmath>
#include <memory>

namespace tractor_trials {

// The heaviest trailer with its cargo.
constexpr float kHeaviestLoadKg = 1800.0f + 300.0f;

class Trial {
public:
    // Tractor `index` on a long flat slab; with `grade` > 0, a slope of that grade from z = 3 m
    // on, long enough for the whole trial.
    explicit Trial(int index, float grade = 0.0f, bool loaded = false) {
        hh::Log::SetEcho(false);
        hh::GameObject* g = hh::GameObject::Create("Ground");
        g->GetTransform().SetPosition(hh::Vec3(0, -0.5f, 0));
        g->AddComponent<hh::BoxCollider>()->Size = hh::Vec3(40, 1, 4000);
        if (grade > 0.0f) {
            const float degrees = glm::degrees(std::atan(grade)), length = 1500.0f;
            hh::GameObject* r = hh::GameObject::Create("Slope");
            r->GetTransform().SetRotation(hh::QuatFromEuler(hh::Vec3(-degrees, 0, 0)));
            const hh::Vec3 mid(0, std::sin(glm::radians(degrees)) * length * 0.5f,
                               3.0f + std::cos(glm::radians(degrees)) * length * 0.5f);
            r->GetTransform().SetPosition(mid - r->GetTransform().Up() * 0.5f);
            r->AddComponent<hh::BoxCollider>()->Size = hh::Vec3(12, 1, length);
        }
        hh::TractorRig rig = hh::BuildTractor("Tractor", hh::Vec3(0));
        vehicle_ = rig.Root->GetComponent<hh::VehicleController>();
        body_ = rig.Root->GetComponent<hh::Rigidbody>();
        gameplay_scene::FitWheels(index, *rig.Root); // as the driving scene builds it
        gameplay_scene::TuneTractor(index, *vehicle_, *body_);
        if (loaded) {
            const float z = hh::TractorRig::kHitchZ - hh::TrailerRig::kHitchZ;
            hh::TrailerRig trailer = hh::BuildTrailer("Trailer", hh::Vec3(0, 0, z));
            auto* trailerBody = trailer.Root->GetComponent<hh::Rigidbody>();
            trailerBody->SetMass(kHeaviestLoadKg);
            auto* joint = trailer.Root->GetComponent<hh::ConfigurableJoint>();
            joint->ConnectedBody = body_;
            joint->AutoConfigureConnectedAnchor = false;
            joint->ConnectedAnchor = hh::Vec3(0, hh::TractorRig::kHitchY, hh::TractorRig::kHitchZ);
            trailerBody->SetConstraints(hh::RigidbodyConstraints::None);
            trailer.WheelColliders->SetActive(true);
            trailer.Root->GetComponent<hh::TrailerController>()->SetEnabled(true);
            trailer.Root->GetTransform().SetParent(&rig.Root->GetTransform(), true);
        }
        Run(1.0f, 0.0f); // settle on the wheels
        vehicle_->StartEngine();
    }

    // Seconds of full throttle from a standstill to `kmh`, or a negative value if not in 60 s.
    float SecondsTo(float kmh) {
        for (int i = 0; i < 3000; ++i) {
            Run(kStep, 1.0f);
            if (vehicle_->SpeedKmh() >= kmh)
                return static_cast<float>(i + 1) * kStep;
        }
        return -1.0f;
    }
    // Seconds of full throttle from a standstill until the tractor has gone `metres` (up the
    // grade, when there is one), or a negative value if not in 120 s.
    float SecondsToGo(float metres) {
        const hh::Vec3 from = body_->Owner().GetTransform().Position();
        for (int i = 0; i < 6000; ++i) {
            Run(kStep, 1.0f);
            if (glm::length(body_->Owner().GetTransform().Position() - from) >= metres)
                return static_cast<float>(i + 1) * kStep;
        }
        return -1.0f;
    }
    // The speed after `seconds` of full throttle.
    float SpeedAfter(float seconds) {
        Run(seconds, 1.0f);
        return vehicle_->SpeedKmh();
    }
    // Metres from `kmh` to a stop under full brake.
    float StoppingDistance(float kmh) {
        if (SecondsTo(kmh) < 0.0f)
            return -1.0f;
        const hh::Vec3 from = body_->Owner().GetTransform().Position();
        for (int i = 0; i < 1500 && vehicle_->SpeedKmh() > 0.5f; ++i)
            Run(kStep, 0.0f, 1.0f);
        return glm::length(body_->Owner().GetTransform().Position() - from);
    }
    hh::VehicleController& Vehicle() { return *vehicle_; }

private:
    static constexpr float kStep = static_cast<float>(hh::Engine::kFixedStep);
    void Run(float seconds, float throttle, float brake = 0.0f) {
        vehicle_->SetInputs(throttle, brake, 0.0f);
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kStep)); ++i)
            engine_.Step(hh::Engine::kFixedStep);
    }

    hh::Engine engine_;
    hh::PhysicsWorld& world_ = hh::PhysicsWorld::Install(engine_);
    hh::VehicleController* vehicle_ = nullptr;
    hh::Rigidbody* body_ = nullptr;
};

} // namespace tractor_trials
