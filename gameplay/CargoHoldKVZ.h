// SPDX-License-Identifier: GPL-3.0-or-later
// The straps that hold a load on the trailer's bed. The bed carries what presses the load into
// it; what would move the load along the bed or lift it off (a steep tilt, a roll, a hard jolt,
// a crest taken too fast) the straps must hold, and past what they can hold they give way: the
// joint that held the load goes, and the load is a loose body on the bed, free to slide or fall
// off. Careful driving stays well inside the hold.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"

class CargoHoldKVZ : public hh::Component {
public:
    hh::Ref<hh::ConfigurableJoint> Hold; // the straps: the joint on the load, to the bed
    // In g, smoothed over HoldTime: the pull along the bed (a tilt of 44 degrees at rest is
    // 0.7 g; the autopilot, driving every level, asks at most 0.55 g) and the lift off it beyond
    // the load's own weight (none on any level).
    float MaxAlongBedG = 0.7f;
    float MaxLiftG = 0.6f;
    float HoldTime = 0.12f; // seconds over which the demand is averaged: one bump is no jolt
    // A loose load this far below its place on the bed, or this far from it along the bed, has
    // fallen off the trailer (the bed stands about a metre off the ground).
    float FallenDrop = 0.5f;
    float FallenAway = 3.0f;

    void OnEnable() override;
    void FixedUpdate() override;
    void Describe(hh::StateList& out) const override;

    bool IsHeld() const { return held_; }
    // Off the trailer: it has come loose and left the bed. The HUD is told once.
    bool HasFallenOff() const { return fallenOff_; }
    // What the straps hold now, smoothed, in g.
    float AlongBedG() const { return alongBed_; }
    float LiftG() const { return lift_; }
    // The most the straps have held since the load was put on, in g.
    float PeakAlongBedG() const { return peakAlong_; }
    float PeakLiftG() const { return peakLift_; }
    // The straps give way at once, whatever they hold.
    void GiveWay();

private:
    void WatchTheFall(const hh::Rigidbody& body);

    bool held_ = true;
    bool fallenOff_ = false;
    hh::Ref<hh::Rigidbody> bed_;
    hh::Vec3 placeOnBed_{0.0f}; // where the load was put, in the bed's own frame
    bool primed_ = false;       // one step seen, so the next can tell the change of speed
    hh::Vec3 lastVelocity_{0.0f};
    float alongBed_ = 0.0f, lift_ = 0.0f;
    float peakAlong_ = 0.0f, peakLift_ = 0.0f;
};
