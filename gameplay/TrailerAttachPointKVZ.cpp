// SPDX-License-Identifier: GPL-3.0-or-later
// Coupling the trailer to the active tractor, and settling it once the joint has taken hold.
#include "gameplay/TrailerAttachPointKVZ.h"

#include "audio/SoundManager.h"
#include "gameplay/GameEvents.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"

hh::Ref<TrailerAttachPointKVZ> TrailerAttachPointKVZ::Instance;

void TrailerAttachPointKVZ::Awake() {
    // The settling opens the cargo choice, which holds the rig: it comes at the same step of a
    // run at every frame rate.
    SetStepClock(true);
    Instance = this;
}

void TrailerAttachPointKVZ::AttachTrailer() {
    GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get();
    hh::ConfigurableJoint* joint = AttachingJoint.Get();
    if (joint && tractor)
        joint->ConnectedBody = tractor->Owner().GetComponent<hh::Rigidbody>();
    if (hh::Rigidbody* body = RootRigidbody.Get())
        body->SetConstraints(hh::RigidbodyConstraints::None);
    hh::SetActive(WheelColliders, true);
    if (hh::TrailerController* controller = TrailerController.Get())
        controller->SetEnabled(true);
    if (tractor) {
        // The trailer now travels with the tractor in the hierarchy, keeping where it is.
        GetTransform().Root().SetParent(&tractor->GetTransform(), true);
        tractor->IsTrailerConnected = true;
    }
    hh::SetActive(PickPoint, false);
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayTrailerAttachedSound();
    Invoke("SetTrailerPosition", kSettleSeconds, [this] { SetTrailerPosition(); });
    GameEvents::Post(TrailerCoupled{});
}

void TrailerAttachPointKVZ::SetTrailerPosition() {
    if (hh::ConfigurableJoint* joint = AttachingJoint.Get()) {
        // The trailer's own anchor moves to where the tow point is now, so fixing the tractor's
        // side of the joint keeps the coupled pose instead of pulling the trailer over.
        if (const hh::Rigidbody* tractor = joint->ConnectedBody.Get()) {
            const hh::Vec3 towPoint =
                tractor->GetTransform().TransformPoint(TractorConnectedAnchor);
            joint->Anchor = joint->GetTransform().InverseTransformPoint(towPoint);
        }
        joint->AutoConfigureConnectedAnchor = false;
        joint->ConnectedAnchor = TractorConnectedAnchor;
    }
    if (hh::Rigidbody* body = RootRigidbody.Get()) {
        body->SetVelocity(hh::Vec3(0.0f));
        body->SetAngularVelocity(hh::Vec3(0.0f));
    }
    // Towing values first, so the body view saves them as the main view's to come back to.
    if (hh::ChaseCamera* chase = ChaseCamera.Get()) {
        chase->FollowDistance = TpsDistance;
        chase->FollowHeight = TpsHeight;
    }
    if (LevelHandlerKVZ* handler = LevelHandlerKVZ::Instance.Get())
        handler->ShowCargoSelectionPanel();
    if (GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get())
        tractor->SetBodyCamera();
    Owner().SetActive(false);
}
