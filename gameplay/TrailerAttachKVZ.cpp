// SPDX-License-Identifier: GPL-3.0-or-later
// The hitch detector's backward probe.
#include "gameplay/TrailerAttachKVZ.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "state/GameTags.h"

void TrailerAttachKVZ::FixedUpdate() {
    const hh::Transform& t = GetTransform();
    const hh::Vec3 direction = t.TransformDirection(hh::Vec3(0.0f, 0.0f, -1.0f));
    hh::RaycastHit hit;
    // Trigger colliders count, as the default query does: the hitch may be a trigger volume.
    if (!hh::Physics::Raycast(t.Position(), direction, hit, RayCastDistance,
                              hh::QueryTriggers::Collide))
        return;
    if (!hit.HitCollider || hit.HitCollider->Tag() != tags::Trailer || IsAttached)
        return;
    // A "Trailer" collider without its hitch component is a scene mistake; latching on it would
    // leave the trailer uncoupled for good, so the probe carries on instead.
    auto* hitch = hit.HitCollider->Owner().GetComponent<TrailerAttachPointKVZ>();
    if (!hitch)
        return;
    hitch->AttachTrailer();
    IsAttached = true;
    Owner().SetActive(false);
    hh::Log::Write("Trailer");
}

void TrailerAttachKVZ::OnTriggerEnter(hh::Collider& other) {
    if (other.Tag() == tags::Trailer)
        hh::Log::Write("trailer");
}

void TrailerAttachKVZ::Describe(hh::StateList& out) const {
    out.push_back({"IsAttached", IsAttached});
}
