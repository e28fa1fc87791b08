// SPDX-License-Identifier: GPL-3.0-or-later
// The trailer's hitch: joins the trailer to the active tractor when the detector finds it, and
// 1.5 game seconds later fixes the joint anchor, settles the trailer, widens the chase camera and
// opens the cargo choice. The coupling lasts until the scene unloads.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/ChaseCamera.h"
#include "engine/vehicle/TrailerController.h"

class TrailerAttachPointKVZ : public hh::Component {
public:
    static hh::Ref<TrailerAttachPointKVZ> Instance;

    hh::Ref<hh::GameObject> WheelColliders;
    hh::Ref<hh::Rigidbody> RootRigidbody;
    hh::Ref<hh::ConfigurableJoint> AttachingJoint;
    hh::Ref<hh::TrailerController> TrailerController;
    hh::Vec3 TractorConnectedAnchor{0.0f}; // in the tractor body's local space
    hh::Ref<hh::ChaseCamera> ChaseCamera;
    hh::Ref<hh::GameObject> PickPoint;
    float TpsDistance = 0.0f;
    float TpsHeight = 0.0f;

    static constexpr double kSettleSeconds = 1.5;

    void AttachTrailer();

    void Awake() override;

private:
    void SetTrailerPosition();
};
