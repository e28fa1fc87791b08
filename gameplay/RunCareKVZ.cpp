// SPDX-License-Identifier: GPL-3.0-or-later
// The run's care: the park's fit and the knocks on the way.
#include "gameplay/RunCareKVZ.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/PlayUIKVZ.h"
#include "state/GameTags.h"

#include <algorithm>
#include <cmath>

namespace {

// Measures how straight and centred a rig stands in its bay, and how hard a body is jolted.
// MeasureParking runs Fit for the tractor and, if present, the trailer, working on the ground
// plane with heights removed. KnockMeterKVZ compares the body's velocity between fixed steps,
// smooths the result and reports it to the HUD, along with hurdle contacts.
hh::Vec3 Flat(hh::Vec3 v) {
    return {v.x, 0.0f, v.z};
}

// Only raises the values in fit, so after both calls each holds the worse one; offset and angle
// may come from different bodies.
void Fit(const hh::Transform& bay, const hh::Transform& body, ParkingFit& fit) {
    const hh::Vec3 axis = Flat(bay.Forward());
    const float axisLength = glm::length(axis);
    if (axisLength < 1e-4f)
        return;
    const hh::Vec3 a = axis / axisLength;
    // The axis turned a quarter on the ground, still of unit length. For axis (0, 0, 1) it is (1,
    // 0, 0), so a body 0.4 aside and 3 ahead has an offset of 0.4.
    const hh::Vec3 side{a.z, 0.0f, -a.x};
    const float offset = std::fabs(glm::dot(Flat(body.Position() - bay.Position()), side));
    // A body pointing straight up or down has no heading and keeps this, the largest angle
    // possible.
    float angle = 90.0f;
    const hh::Vec3 heading = Flat(body.Forward());
    if (glm::length(heading) > 1e-4f) {
        // The absolute value folds the two directions together: 170 degrees off counts as 10. The
        // clamp guards acos against rounding just above 1.
        const float c = std::fabs(glm::dot(glm::normalize(heading), a));
        angle = glm::degrees(std::acos(std::clamp(c, 0.0f, 1.0f)));
    }
    fit.OffsetM = std::max(fit.OffsetM, offset);
    fit.AngleDeg = std::max(fit.AngleDeg, angle);
}

} // namespace

ParkingFit MeasureParking(const hh::Transform& bay, const hh::Transform& tractor,
                          const hh::Transform* trailer, float speedKmh) {
    ParkingFit fit;
    fit.Measured = true;
    fit.SpeedKmh = std::fabs(speedKmh);
    Fit(bay, tractor, fit);
    if (trailer)
        Fit(bay, *trailer, fit);
    return fit;
}

// Forgets the old velocity, so the first step only stores one and reports no false jolt. peak_ is
// kept.
void KnockMeterKVZ::OnEnable() {
    primed_ = false;
    knock_ = 0.0f;
}

void KnockMeterKVZ::FixedUpdate() {
    const hh::Rigidbody* body = Owner().GetComponent<hh::Rigidbody>();
    if (!body || body->IsKinematic())
        return;
    const hh::Vec3 velocity = body->Velocity();
    if (!primed_) {
        lastVelocity_ = velocity;
        primed_ = true;
        return;
    }
    const float dt = static_cast<float>(hh::Engine::kFixedStep);
    const hh::Vec3 g = hh::PhysicsWorld::Of(hh::Engine::Current()).Gravity();
    const float gravity = std::max(glm::length(g), 0.1f);
    // Acceleration in multiples of gravity: a change of 0.981 m/s within 0.02 s under 9.81 is 5.
    // It is a vector difference, so a change of direction counts too.
    const float now = glm::length(velocity - lastVelocity_) / dt / gravity;
    lastVelocity_ = velocity;
    // The share of the new value taken each step. With 0.02 s steps and KnockTime 0.12 it is about
    // 0.15, so a single step at 5 lifts knock_ from 0 to about 0.77. The max avoids dividing by
    // zero.
    const float k = 1.0f - std::exp(-dt / std::max(KnockTime, dt));
    knock_ += (now - knock_) * k;
    peak_ = std::max(peak_, knock_);
    if (PlayUIKVZ* hud = PlayUIKVZ::Instance.Get())
        hud->NoteKnock(knock_);
}

void KnockMeterKVZ::OnCollisionEnter(const hh::Collision& collision) {
    if (!WatchHurdles || collision.OtherTag() != tags::Hurdle)
        return;
    if (PlayUIKVZ* hud = PlayUIKVZ::Instance.Get())
        hud->NoteTrailerBrush();
}

void KnockMeterKVZ::Describe(hh::StateList& out) const {
    out.push_back({"KnockG", static_cast<double>(knock_)});
    out.push_back({"PeakKnockG", static_cast<double>(peak_)});
}
