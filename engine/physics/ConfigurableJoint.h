// SPDX-License-Identifier: GPL-3.0-or-later
// ConfigurableJoint: joins this object's Rigidbody to a connected body (or to the world) with
// per-axis linear and angular freedoms and springs, the way a towbar joins a trailer to a
// tractor. Axes are this body's local axes at the anchor. Editing any setting rebuilds it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <memory>

namespace hh {

class Rigidbody;

enum class JointMotion { Locked, Limited, Free };

// A spring towards the rest placement. Springs stiffer than the fixed step can carry (about
// mass / (16 step^2) for the lighter body) are softened to that, so they never explode.
struct JointDrive {
    float Spring = 0.0f; // N/m or N*m/rad towards the rest placement
    float Damper = 0.0f;
    bool operator==(const JointDrive&) const = default;
};

class ConfigurableJoint : public Component {
public:
    ConfigurableJoint();
    ~ConfigurableJoint() override;

    Ref<Rigidbody> ConnectedBody; // empty: joined to the world
    // On: ConnectedAnchor is worked out from where the bodies are when the joint is (re)built,
    // so nothing jumps. Off: ConnectedAnchor is used as given and the bodies are pulled to it.
    bool AutoConfigureConnectedAnchor = true;
    Vec3 Anchor{0.0f};          // this object's local space
    Vec3 ConnectedAnchor{0.0f}; // the connected body's object space (world space without one)

    JointMotion XMotion = JointMotion::Locked;
    JointMotion YMotion = JointMotion::Locked;
    JointMotion ZMotion = JointMotion::Locked;
    JointMotion AngularXMotion = JointMotion::Free;
    JointMotion AngularYMotion = JointMotion::Free;
    JointMotion AngularZMotion = JointMotion::Free;
    float LinearLimit = 0.0f;        // metres, each way, for Limited linear axes
    float LowAngularXLimit = -45.0f; // degrees
    float HighAngularXLimit = 45.0f;
    float AngularYLimit = 45.0f; // each way, up to 180
    float AngularZLimit = 45.0f; // each way, under 90
    JointDrive XDrive, YDrive, ZDrive;
    JointDrive AngularXDrive, AngularYDrive, AngularZDrive;

    // True while the joint is in the simulation (both bodies present and active).
    bool IsBuilt() const;
    // The connected anchor the joint currently uses (after automatic configuration).
    Vec3 CurrentConnectedAnchor() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace hh
