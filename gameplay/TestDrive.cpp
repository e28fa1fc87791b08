// SPDX-License-Identifier: GPL-3.0-or-later
// The proving ground's coupler and trigger volume; see the header.
#include "gameplay/TestDrive.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/TrailerController.h"
#include "engine/vehicle/VehicleRigs.h"
#include "state/GameTags.h"

#include <algorithm>

using namespace hh;

// Couples the parked trailer to the tractor once, and counts the tractor's colliders in a trigger
// volume. Update probes every frame until a ray finds the trailer; Couple then joins the bodies at
// once and leaves the exact anchor to a delayed step. The volume's enter and exit calls only keep
// the count, which its own Update turns into a colour.
void TestDriveCoupler::Update() {
    GameObject* hitch = Hitch.Get();
    if (coupled_ || !hitch)
        return;
    const Transform& t = hitch->GetTransform();
    RaycastHit hit;
    if (Physics::Raycast(t.Position(), -t.Forward(), hit, ProbeLength) &&
        hit.HitCollider->Tag() == tags::Trailer)
        Couple(hit.HitCollider->Owner().GetTransform().Root().Owner());
}

void TestDriveCoupler::Couple(GameObject& trailer) {
    GameObject* tractor = Tractor.Get();
    auto* joint = trailer.GetComponent<ConfigurableJoint>();
    auto* body = trailer.GetComponent<Rigidbody>();
    if (coupled_ || !tractor || !joint || !body)
        return;
    coupled_ = true;
    joint->ConnectedBody = tractor->GetComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::None);
    if (Transform* wheels = trailer.GetTransform().Find("WheelColliders"))
        wheels->Owner().SetActive(true);
    if (auto* controller = trailer.GetComponent<TrailerController>())
        controller->SetEnabled(true);
    trailer.GetTransform().SetParent(&tractor->GetTransform(), true);
    Log::Write("Trailer");
    Ref<ConfigurableJoint> j = joint;
    Ref<Rigidbody> b = body;
    // The trailer may be gone when the delay ends, so the references are tested again before use.
    Invoke("Settle", kSettleSeconds, [j, b] {
        if (!j || !b)
            return;
        j->AutoConfigureConnectedAnchor = false;
        j->ConnectedAnchor = Vec3(0, TractorRig::kHitchY, TractorRig::kHitchZ);
        b->SetVelocity(Vec3(0));
        b->SetAngularVelocity(Vec3(0));
    });
}

namespace {
bool IsTractor(Collider& other) {
    return other.AttachedRigidbody() && other.AttachedRigidbody()->Owner().Name == "Tractor";
}
} // namespace

void TestDriveVolume::OnTriggerEnter(Collider& other) {
    if (IsTractor(other)) {
        // Counts colliders, not bodies: with two in and one out, 1 is left and the tractor is
        // still inside.
        ++Inside;
        Log::Write("TestDrive: tractor in the volume");
    }
}

void TestDriveVolume::OnTriggerExit(Collider& other) {
    // Held at zero, since Update would take a negative count for inside.
    if (IsTractor(other))
        Inside = std::max(0, Inside - 1);
}

void TestDriveVolume::Update() {
    if (Look)
        Look->Color = Inside ? kInsideColor : kOutsideColor;
}
