// SPDX-License-Identifier: GPL-3.0-or-later
// The on-foot driver's legs and eyes: walks with W/S (or the arrows, or the on-screen stick's
// forward and back), turns with A/D (or the stick's sideways), and looks round with the pointer
// (the mouse, or any finger) dragged over open ground: its sideways movement turns him, its upward
// movement tilts his head. A drag that began on the UI (the stick, the Enter button) never looks,
// so one thumb may walk with the stick while the other looks. A game controller's left stick walks
// (forward and back) and steps sideways; its right stick turns him and tilts his head. He keeps to
// the ground the scene gives him; his kinematic body (added by the scene) lets trigger zones see
// him.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "gameplay/RunInput.h"
#include "gameplay/TouchStickKVZ.h"

#include <functional>
#include <optional>

class FootWalker : public hh::Component {
public:
    // Height of the ground at (x, z); empty keeps him at his own height.
    std::function<float(float x, float z)> GroundHeight;
    hh::Ref<TouchStickKVZ> Stick;
    hh::Ref<hh::GameObject> Head; // the on-foot camera, tilted by the look
    float WalkSpeed = 3.5f;       // m/s
    float TurnSpeed = 110.0f;     // degrees per second
    float LookSpeed = 2.0f;       // degrees per unit of "Mouse X" / "Mouse Y"
    float MaxPitch = 60.0f;       // degrees up or down
    float BodyRadius = 0.4f;      // how near the driver comes to anything solid

    // The look round with the pointer and the head's tilt, with the frame.
    void Update() override;
    // Turning and walking, at the step, from the step's sample.
    void FixedUpdate() override;
    void OnDisable() override {
        look_.reset();
        lookYaw_ = 0.0f;
    }

    float Pitch() const { return pitch_; }

private:
    struct Pad {
        float Side = 0.0f;   // left stick sideways: a step to the side
        hh::Vec2 Look{0.0f}; // right stick: turn, and tilt (y down positive)
        bool Any = false;    // the sticks are in use beyond their dead zones
    };
    static Pad ReadPad();
    static float KeyTurn();
    void Look();
    FootSample SampleDevices();

    std::optional<int> look_; // the pointer that looks round
    bool Blocked(hh::Vec3 from, hh::Vec3 direction, float distance) const;
    float pitch_ = 0.0f;
    float lookYaw_ = 0.0f; // turned by the pointer since the last step, degrees
};
