// SPDX-License-Identifier: GPL-3.0-or-later
// The state of one tween, shared by its handles and the TweenSystem. Internal to the module.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <vector>

namespace hh::detail {

struct TweenData {
    enum class Kind {
        Timer,
        Value,
        MoveWorld,
        MoveLocal,
        MoveLocalX,
        RotateBy,
        ScaleTo,
        Shake,
        Punch
    };

    Kind TweenKind = Kind::Timer;
    Ref<GameObject> Target;
    bool HasTarget = false; // then a destroyed target ends the tween

    double Duration = 0.0;
    double Delay = 0.0;
    double Elapsed = 0.0; // within the current loop
    double DelayElapsed = 0.0;
    Ease Curve = Ease::OutQuad;
    int Loops = 1; // -1 endless
    LoopType Looping = LoopType::Restart;
    int CompletedLoops = 0;
    bool RealTime = false;
    bool Paused = false;
    double Speed = 1.0; // times its clock: below 1 it slows, at 0 it stands where it is
    bool Started = false;
    bool Finished = false; // completed or killed

    Vec3 From{0.0f};
    Vec3 To{0.0f};
    Quat FromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Vec3> Waypoints; // shake offsets, first and last zero
    bool Snapping = false;
    int Vibrato = 10;
    float Elasticity = 1.0f;
    float FromValue = 0.0f;
    float ToValue = 0.0f;
    std::function<void(float)> Setter;

    std::function<void()> Completed;
    std::function<void()> StepCompleted;

    // The object that owns the tween, or nullptr when it has none or it is gone.
    GameObject* Owner() const { return Target.Get(); }
    bool TargetLost() const { return HasTarget && !Target; }

    void Capture();                 // start values, when the tween starts
    void Apply(double loopElapsed); // sets the value for this point of the current loop
    void Advance(double dt);
    void Complete(); // jump to the end, completion call
};

} // namespace hh::detail
