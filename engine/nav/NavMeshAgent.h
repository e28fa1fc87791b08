// SPDX-License-Identifier: GPL-3.0-or-later
// An object that finds its way over the navigation mesh: it is given a destination, follows the
// path the crowd plans for it, steers around other agents, and moves and turns its object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace hh {

class NavMeshSystem;

class NavMeshAgent : public Component {
public:
    float Speed = 3.5f;          // top speed (m/s)
    float Acceleration = 8.0f;   // m/s^2, speeding up and slowing down alike
    float AngularSpeed = 120.0f; // how fast the object turns toward its heading (degrees/s)
    float Radius = 0.5f;
    float Height = 2.0f;
    float BaseOffset = 0.0f;       // height of the object's origin above the mesh
    float StoppingDistance = 0.0f; // slows to a halt once this close by path
    // Slows down on the last stretch so as to stop at the destination. Off, the agent arrives at
    // full speed (and overshoots, as a car would).
    bool AutoBraking = true;
    bool AvoidOtherAgents = true;

    // The path is planned by the crowd during the frame's update; until then PathPending().
    void SetDestination(Vec3 target);
    Vec3 Destination() const { return destination_; }
    bool HasDestination() const { return hasDestination_; }

    // Placed on a mesh, and moving with the crowd.
    bool IsOnNavMesh() const { return crowdIndex_ >= 0; }
    bool PathPending() const;
    // A path to the destination (or to the reachable point nearest it) is being followed.
    bool HasPath() const { return route_ == Route::Valid; }
    // The destination could not be reached or put on the mesh.
    bool PathFailed() const { return route_ == Route::Failed; }
    // Distance still to go along the path; infinity while it is not known (pending or none).
    float RemainingDistance() const;
    // RemainingDistance() < distance, without walking the path while its ends alone are farther
    // apart than that (an arrival check asked every frame).
    bool IsRemainingDistanceBelow(float distance) const;
    Vec3 Velocity() const { return velocity_; }

    void OnEnable() override;
    void OnDisable() override;
    void Describe(StateList& out) const override;

private:
    friend class NavMeshSystem;
    enum class Route { None, Pending, Valid, Failed };

    int crowdIndex_ = -1;
    Vec3 destination_{0.0f};
    bool hasDestination_ = false;
    bool requestPending_ = false; // to be handed to the crowd
    Route route_ = Route::None;
    bool placementFailed_ = false;
    Vec3 velocity_{0.0f};
    Vec3 lastWritten_{0.0f}; // where the crowd last put the object; any other place is a warp
    bool warpRequested_ = false;
    Vec3 warpTarget_{0.0f};
    mutable float remaining_ = 0.0f;
    mutable bool remainingKnown_ = false;
};

} // namespace hh
