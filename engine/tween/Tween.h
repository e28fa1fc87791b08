// SPDX-License-Identifier: GPL-3.0-or-later
// Tweens: a value of an object (position, rotation, scale, or any float through a setter) driven
// from where it is to a target over a duration, with an ease curve, loops and completion calls.
// A tween holds its target through a weak handle: when the object is destroyed the tween ends
// quietly, without its completion call. The TweenSystem advances every tween once per frame.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>

namespace hh {

enum class LoopType {
    Restart, // each loop starts again from the start value
    Yoyo,    // every second loop runs back to the start value (ping-pong)
};

namespace detail {
struct TweenData;
}

// A handle to a tween. Copies refer to the same tween; an empty or finished handle ignores every
// call, so game code may keep one around without checking it.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenData> data) : data_(std::move(data)) {}

    // Setters return the handle so a tween reads as one statement.
    Tween& SetEase(Ease ease);
    // Number of runs, -1 for endless. With Yoyo each leg (there, or back) is one loop.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Seconds before the tween starts; the start value is taken when the delay is over.
    Tween& SetDelay(double seconds);
    // Real (unscaled) time keeps running while the game's time scale is 0.
    Tween& SetRealTime(bool realTime = true);
    // Called once, after the last loop (never for endless loops, never when killed).
    Tween& OnComplete(std::function<void()> call);
    // Called at the end of every loop.
    Tween& OnStepComplete(std::function<void()> call);

    void Pause();
    void Play();
    // Ends the tween where it stands; with `complete` it jumps to its end value and makes its
    // completion call first.
    void Kill(bool complete = false);

    bool IsActive() const;  // not yet finished or killed
    bool IsPlaying() const; // active and not paused
    int CompletedLoops() const;
    double Duration() const;
    // The object whose tweens this belongs to, or nullptr (none, or destroyed).
    GameObject* Target() const;

private:
    std::shared_ptr<detail::TweenData> data_;
};

// Makers of tweens. Each starts at once (on the next tween update) on the current engine's
// TweenSystem, with ease OutQuad, one loop and game time unless set otherwise.
class Tweens {
public:
    static Tween MoveTo(GameObject& target, Vec3 worldPosition, double duration);
    static Tween MoveLocal(GameObject& target, Vec3 localPosition, double duration);
    // Local x alone: how panels slide in and out.
    static Tween MoveLocalX(GameObject& target, float x, double duration);
    // Turns by Euler degrees about the object's own axes, relative to its rotation at the start.
    static Tween RotateBy(GameObject& target, Vec3 eulerDegrees, double duration);
    // The same in whole turns (1 = 360 degrees).
    static Tween RotateTurnsBy(GameObject& target, Vec3 turns, double duration) {
        return RotateBy(target, turns * 360.0f, duration);
    }
    static Tween ScaleTo(GameObject& target, Vec3 localScale, double duration);
    // Shakes the local position around where it was: `strength` per axis, `vibrato` shakes per
    // second, `randomness` 0..180 degrees of change in direction between shakes, `snapping` to
    // whole units, `fadeOut` shrinking the shakes to nothing. Ends where it started.
    static Tween ShakePosition(GameObject& target, double duration, Vec3 strength, int vibrato = 10,
                               float randomness = 90.0f, bool snapping = false,
                               bool fadeOut = true);
    // Pushes the local position towards `punch` and springs back, `vibrato` swings over the
    // duration, `elasticity` 0..1 how far each swing passes the start on the way back.
    static Tween PunchPosition(GameObject& target, Vec3 punch, double duration, int vibrato = 10,
                               float elasticity = 1.0f);
    // Any float, through a setter; `owner` (optional) ties it to an object's lifetime and tweens.
    static Tween Value(float from, float to, double duration, std::function<void(float)> setter,
                       GameObject* owner = nullptr);
    // A tween that changes nothing: a timer whose completion call does the work. With an owner it
    // pauses, resumes and ends with that object's tweens.
    static Tween Timer(double duration, GameObject* owner = nullptr);

    // Every tween of `object` (and, with `descendants`, of every object below it). Return how many
    // tweens they touched.
    static int PauseAll(GameObject& object, bool descendants = true);
    static int ResumeAll(GameObject& object, bool descendants = true);
    static int KillAll(GameObject& object, bool complete = false, bool descendants = true);
    // Runs them at `speed` times their clock (1 as made, 0 holds them where they are, below 0
    // counts as 0): motion that eases to rest and back without losing its place in the loop.
    static int SetSpeedAll(GameObject& object, double speed, bool descendants = true);
    // Active tweens of the current engine.
    static int ActiveCount();
};

} // namespace hh
