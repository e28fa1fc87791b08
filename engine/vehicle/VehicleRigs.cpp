// SPDX-License-Identifier: GPL-3.0-or-later
// Tractor and trailer rigs. The tractor is heavy with big rear wheels and a low centre of mass
// so that it does not tip in gentle turns; the trailer rides on one axle and its drawbar.
#include "engine/vehicle/VehicleRigs.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/TrailerController.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/WheelCollider.h"

namespace hh {

namespace {
// Assembles object trees for a tractor and a parked trailer, giving each a root Rigidbody, box
// colliders and wheels placed in the root's own axes. Both builders put the root above the ground
// first, add the shape, then the body, wheels and controller, and return pointers to the objects a
// caller needs later. The tractor's controller is left as created, while the trailer's is disabled
// and its wheels are inactive, so coupling has to switch those on and release the body.
GameObject* Part(const std::string& name, GameObject* parent, Vec3 local, Vec3 size) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(local);
    // Size is the full edge length, centred on the object: the chassis at y 0.15 with height 0.7
    // has its top at 0.5, exactly where the cab's underside lies (1.25 - 0.75).
    o->AddComponent<BoxCollider>()->Size = size;
    return o;
}

// Sets only the radius and hands the collider back, so role flags, springs and grip keep the
// defaults of WheelCollider until the caller changes them.
WheelCollider* Wheel(const std::string& name, GameObject* parent, Vec3 local, float radius) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(local);
    auto* w = o->AddComponent<WheelCollider>();
    w->Radius = radius;
    return w;
}
} // namespace

TractorRig BuildTractor(const std::string& name, Vec3 groundPosition, float yawDegrees) {
    TractorRig rig;
    GameObject* root = GameObject::Create(name);
    rig.Root = root;
    // The ride height must agree with the wheels below: rear -0.15 - 0.8 and front -0.45 - 0.5
    // both give -0.95, so all four touch the ground together. Change a radius or a wheel's y and
    // kRideHeight has to follow.
    root->GetTransform().SetPosition(groundPosition + Vec3(0, TractorRig::kRideHeight, 0));
    root->GetTransform().SetRotation(QuatFromEuler(Vec3(0, yawDegrees, 0)));
    Part("Chassis", root, Vec3(0, 0.15f, 0.1f), Vec3(1.3f, 0.7f, 3.4f));
    Part("Hood", root, Vec3(0, 0.75f, 0.9f), Vec3(0.9f, 0.6f, 1.7f));
    Part("Cab", root, Vec3(0, 1.25f, -0.6f), Vec3(1.3f, 1.5f, 1.3f));
    auto* body = root->AddComponent<Rigidbody>();
    body->SetMass(4500.0f);
    body->SetAngularDrag(0.3f);
    // Only 0.4 m above the ground (0.95 - 0.55), lower than any of the boxes; raising it makes the
    // tractor easier to tip.
    body->SetCenterOfMass(Vec3(0, -0.55f, 0.1f));
    body->Interpolate = true;
    // Negative x is the left side, so each pass makes one rear and one front wheel of the same
    // side.
    for (float side : {-1.0f, 1.0f}) {
        WheelCollider* rear = Wheel(side < 0 ? "WheelRearLeft" : "WheelRearRight", root,
                                    Vec3(0.98f * side, -0.15f, -0.9f), 0.8f);
        rear->Motor = true;
        rear->Handbrake = true;
        rear->FrictionSlip = 1.6f;
        WheelCollider* front = Wheel(side < 0 ? "WheelFrontLeft" : "WheelFrontRight", root,
                                     Vec3(0.85f * side, -0.45f, 1.45f), 0.5f);
        front->Steer = true;
        front->FrictionSlip = 1.3f;
        for (WheelCollider* w : {rear, front}) {
            w->SuspensionRestLength = 0.3f;
            w->MaxSuspensionTravel = 0.25f;
            // Stiffness is per kilogram of the whole body: at 9.81 m/s2 four wheels at 25 settle
            // at about 9.81 / 100 = 0.1 m of compression, well within the 0.25 m of travel.
            w->SuspensionStiffness = 25.0f;
            w->DampingCompression = 3.5f;
            w->DampingRelaxation = 5.5f;
            w->RollInfluence = 0.05f;
        }
    }
    root->AddComponent<VehicleController>();
    rig.Hitch = GameObject::Create("Hitch", root);
    rig.Hitch->GetTransform().SetLocalPosition(Vec3(0, TractorRig::kHitchY, TractorRig::kHitchZ));
    return rig;
}

TrailerRig BuildTrailer(const std::string& name, Vec3 groundPosition, float yawDegrees) {
    TrailerRig rig;
    GameObject* root = GameObject::Create(name);
    rig.Root = root;
    root->GetTransform().SetPosition(groundPosition + Vec3(0, TrailerRig::kRideHeight, 0));
    root->GetTransform().SetRotation(QuatFromEuler(Vec3(0, yawDegrees, 0)));
    // The bed ends at z 1.8, where the front board's face and the rear end of the drawbar (2.55 -
    // 0.75) also lie.
    Part("Bed", root, Vec3(0, 0, 0), Vec3(2.0f, 0.3f, 3.6f));
    Part("FrontBoard", root, Vec3(0, 0.45f, 1.75f), Vec3(2.0f, 0.6f, 0.1f));
    Part("Drawbar", root, Vec3(0, -0.3f, 2.55f), Vec3(0.16f, 0.14f, 1.5f));
    rig.HitchPoint = Part("HitchPoint", root, Vec3(0, TrailerRig::kHitchY, TrailerRig::kHitchZ),
                          Vec3(0.2f, 0.2f, 0.2f));
    rig.HitchPoint->Tag = "Trailer";
    auto* body = root->AddComponent<Rigidbody>();
    body->SetMass(1400.0f);
    body->SetAngularDrag(0.3f);
    body->SetCenterOfMass(Vec3(0, -0.15f, 0.1f));
    // With the wheels inactive nothing else carries the trailer at its ride height, so the freeze
    // should not be lifted before they are on.
    body->SetConstraints(RigidbodyConstraints::FreezeAll);
    body->Interpolate = true;
    rig.WheelColliders = GameObject::Create("WheelColliders", root);
    for (float side : {-1.0f, 1.0f}) {
        // The wheels hang under a group object at the root's origin, so their positions still read
        // as root coordinates and one SetActive switches both. Here -0.38 - 0.5 gives the 0.88
        // ride height.
        WheelCollider* w = Wheel(side < 0 ? "WheelLeft" : "WheelRight", rig.WheelColliders,
                                 Vec3(1.1f * side, -0.38f, -0.3f), 0.5f);
        w->SuspensionRestLength = 0.2f;
        w->MaxSuspensionTravel = 0.15f;
        w->SuspensionStiffness = 45.0f;
        w->DampingCompression = 4.5f;
        w->DampingRelaxation = 7.0f;
        w->FrictionSlip = 1.4f;
        w->RollInfluence = 0.05f;
    }
    rig.WheelColliders->SetActive(false);
    auto* joint = root->AddComponent<ConfigurableJoint>();
    // Same point as the HitchPoint object, so the joint pulls at the drawbar's eye; the two must
    // move together.
    joint->Anchor = Vec3(0, TrailerRig::kHitchY, TrailerRig::kHitchZ);
    ConfigureTowJoint(*joint);
    joint->SetEnabled(true);
    root->AddComponent<TrailerController>()->SetEnabled(false);
    return rig;
}

// Writes only motions, limits and the roll drive; the anchor and the connected body stay as the
// caller left them. Yaw may reach 80 degrees to either side, pitch 30 and roll 20, and roll alone
// gets a drive here.
void ConfigureTowJoint(ConfigurableJoint& joint) {
    joint.XMotion = joint.YMotion = joint.ZMotion = JointMotion::Locked;
    joint.AngularXMotion = JointMotion::Limited;
    joint.LowAngularXLimit = -30.0f;
    joint.HighAngularXLimit = 30.0f;
    joint.AngularYMotion = JointMotion::Limited;
    joint.AngularYLimit = 80.0f;
    joint.AngularZMotion = JointMotion::Limited;
    joint.AngularZLimit = 20.0f;
    joint.AngularZDrive = {2000.0f, 400.0f};
}

} // namespace hh
