// SPDX-License-Identifier: GPL-3.0-or-later
// The load's straps: what they must hold each step, and when they give way.
#include "gameplay/CargoHoldKVZ.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "gameplay/GameEvents.h"

#include <algorithm>
#include <cmath>

void CargoHoldKVZ::OnEnable() {
    // A load put on (or back on) starts from rest: no change of speed to read yet.
    primed_ = false;
    alongBed_ = lift_ = 0.0f;
}

void CargoHoldKVZ::FixedUpdate() {
    hh::Rigidbody* body = Owner().GetComponent<hh::Rigidbody>();
    if (!body)
        return;
    if (!held_) {
        WatchTheFall(*body);
        return;
    }
    const float dt = static_cast<float>(hh::Engine::kFixedStep);
    const hh::Vec3 velocity = body->Velocity();
    if (!primed_) {
        // A load put on a rig that still rolls moves with the bed from the start: put on at rest,
        // the joint would snap it to the bed's speed in a step, a jolt no strap holds.
        hh::ConfigurableJoint* joint = Hold.Get();
        if (hh::Rigidbody* bed = joint ? joint->ConnectedBody.Get() : nullptr) {
            const hh::Vec3 spin = bed->AngularVelocity();
            const hh::Vec3 arm = body->PhysicsPosition() - bed->WorldCenterOfMass();
            body->SetVelocity(bed->Velocity() + glm::cross(spin, arm));
            body->SetAngularVelocity(spin);
            bed_ = bed;
            placeOnBed_ = bed->GetTransform().InverseTransformPoint(body->PhysicsPosition());
        }
        lastVelocity_ = body->Velocity();
        primed_ = true;
        return;
    }
    const hh::Vec3 g = hh::PhysicsWorld::Of(hh::Engine::Current()).Gravity();
    const float gravity = std::max(glm::length(g), 0.1f);
    // The force on the load per unit of its mass, besides gravity: what the bed and the straps
    // together give it.
    const hh::Vec3 held = (velocity - lastVelocity_) / dt - g;
    lastVelocity_ = velocity;
    const hh::Vec3 up = body->PhysicsRotation() * hh::Vec3(0.0f, 1.0f, 0.0f);
    const float into = glm::dot(held, up); // the bed's push; short of the weight, a lift
    const float along = glm::length(held - up * into) / gravity;
    const float lift = std::max(0.0f, -into / gravity);
    const float k = 1.0f - std::exp(-dt / std::max(HoldTime, dt));
    alongBed_ += (along - alongBed_) * k;
    lift_ += (lift - lift_) * k;
    peakAlong_ = std::max(peakAlong_, alongBed_);
    peakLift_ = std::max(peakLift_, lift_);
    if (alongBed_ > MaxAlongBedG || lift_ > MaxLiftG)
        GiveWay();
}

void CargoHoldKVZ::GiveWay() {
    if (!held_)
        return;
    held_ = false;
    if (hh::ConfigurableJoint* joint = Hold.Get())
        joint->SetEnabled(false);
    hh::Log::Write("Cargo came loose: " + Owner().Name);
}

// A loose load may ride on, slide about the bed or leave it. Once it is well below its place or
// far from it, it is off the trailer: on ordinary ground that fails nothing, so the player is told.
void CargoHoldKVZ::WatchTheFall(const hh::Rigidbody& body) {
    const hh::Rigidbody* bed = bed_.Get();
    if (fallenOff_ || !bed)
        return;
    const hh::Vec3 now = bed->GetTransform().InverseTransformPoint(body.PhysicsPosition());
    const hh::Vec3 moved = now - placeOnBed_;
    if (-moved.y < FallenDrop && glm::length(hh::Vec3(moved.x, 0.0f, moved.z)) < FallenAway)
        return;
    fallenOff_ = true;
    hh::Log::Write("Cargo fell off: " + Owner().Name);
    GameEvents::Post(CargoLost{});
}

void CargoHoldKVZ::Describe(hh::StateList& out) const {
    out.push_back({"IsHeld", held_});
    out.push_back({"HasFallenOff", fallenOff_});
    out.push_back({"PeakAlongBedG", static_cast<double>(peakAlong_)});
    out.push_back({"PeakLiftG", static_cast<double>(peakLift_)});
}
