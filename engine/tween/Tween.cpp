// SPDX-License-Identifier: GPL-3.0-or-later
// Tween handles, the makers of each kind of tween, and how one tween evaluates itself.
#include "engine/tween/Tween.h"

#include "engine/core/Random.h"
#include "engine/tween/TweenData.h"
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

namespace hh {

using detail::TweenData;

// ---- handle --------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    // On an empty handle every setter does nothing and still returns itself, so a chain of calls
    // needs no check.
    if (data_)
        data_->Curve = ease;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (data_) {
        // Any negative count becomes -1, which means endless; 0 is raised to 1, so a tween plays
        // at least one loop.
        data_->Loops = loops < 0 ? -1 : std::max(loops, 1);
        data_->Looping = type;
    }
    return *this;
}
Tween& Tween::SetDelay(double seconds) {
    if (data_)
        data_->Delay = std::max(seconds, 0.0);
    return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
    if (data_)
        data_->RealTime = realTime;
    return *this;
}
// Holds one call: setting another replaces the first. The same goes for OnStepComplete.
Tween& Tween::OnComplete(std::function<void()> call) {
    if (data_)
        data_->Completed = std::move(call);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> call) {
    if (data_)
        data_->StepCompleted = std::move(call);
    return *this;
}
void Tween::Pause() {
    if (data_)
        data_->Paused = true;
}
void Tween::Play() {
    if (data_)
        data_->Paused = false;
}
// With `complete` the tween jumps to its end pose and runs the completion call, but no step calls;
// without it the target stays where it is and nothing is called. A finished tween is left alone,
// so completion cannot run twice.
void Tween::Kill(bool complete) {
    if (!data_ || data_->Finished)
        return;
    if (complete && !data_->TargetLost())
        data_->Complete();
    data_->Finished = true;
}
bool Tween::IsActive() const {
    return data_ && !data_->Finished && !data_->TargetLost();
}
bool Tween::IsPlaying() const {
    return IsActive() && !data_->Paused;
}
int Tween::CompletedLoops() const {
    return data_ ? data_->CompletedLoops : 0;
}
double Tween::Duration() const {
    return data_ ? data_->Duration : 0.0;
}
GameObject* Tween::Target() const {
    return data_ ? data_->Owner() : nullptr;
}

// ---- one tween -----------------------------------------------------------------------------

namespace detail {

namespace {

Vec3 Mix(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}

// A shake direction kept to the axes the strength moves along: otherwise a one-axis shake (strength
// (20, 0, 0)) takes its size from how much of a random 3D direction happens to lie along that
// axis, and may barely move at all.
Vec3 OnStrengthAxes(Vec3 direction, Vec3 strength) {
    const Vec3 masked(strength.x != 0.0f ? direction.x : 0.0f,
                      strength.y != 0.0f ? direction.y : 0.0f,
                      strength.z != 0.0f ? direction.z : 0.0f);
    // Rescaling to unit length gives the masked direction full size: (0.1, 0.7, 0.7) with strength
    // (20, 0, 0) becomes (1, 0, 0).
    const float length = glm::length(masked);
    if (length > 1e-4f)
        return masked / length;
    // Almost nothing of the direction lies on the strength's axes, so point along all of them
    // instead. The tiny offset keeps normalize from dividing by zero when the strength is zero on
    // every axis.
    return glm::normalize(Vec3(strength.x != 0.0f ? 1.0f : 0.0f, strength.y != 0.0f ? 1.0f : 0.0f,
                               strength.z != 0.0f ? 1.0f : 0.0f) +
                          Vec3(1e-6f));
}

// Offset along the shake's waypoints at progress `t`.
Vec3 ShakeOffset(const std::vector<Vec3>& points, float t) {
    if (points.size() < 2)
        return Vec3(0.0f);
    const float scaled = Clamp(t, 0.0f, 1.0f) * static_cast<float>(points.size() - 1);
    // The points split progress evenly: with 5 points, t = 0.6 scales to 2.4, which is 0.4 of the
    // way from point 2 to point 3. At t = 1 the index is held at 3 rather than 4, so the last
    // point is reached without reading past the end.
    const size_t i = std::min(static_cast<size_t>(scaled), points.size() - 2);
    return Mix(points[i], points[i + 1], scaled - static_cast<float>(i));
}

// A damped swing: out towards the punch, back past the start by `elasticity`, dying away.
float PunchFactor(float t, int vibrato, float elasticity) {
    constexpr float kPi = 3.14159265358979f;
    // `vibrato` counts half swings, and a whole number of them makes the factor start and end at
    // zero. With vibrato 2 and elasticity 0.5, t = 0.75 gives a swing of -1 and a factor of 0.25 *
    // -0.5 = -0.125.
    const float swing = std::sin(t * static_cast<float>(std::max(vibrato, 1)) * kPi);
    return (1.0f - t) * (swing < 0.0f ? swing * elasticity : swing);
}

} // namespace

// Reads the start pose when the tween first runs, after its delay, and not when it is made. A
// delayed tween therefore sets off from wherever its object is by then. Only the field that Apply
// uses for this kind is filled.
void TweenData::Capture() {
    GameObject* o = Target.Get();
    if (!o)
        return;
    Transform& t = o->GetTransform();
    switch (TweenKind) {
    case Kind::MoveWorld:
        From = t.Position();
        break;
    case Kind::MoveLocal:
    case Kind::MoveLocalX:
    case Kind::Shake:
    case Kind::Punch:
        From = t.LocalPosition();
        break;
    case Kind::RotateBy:
        FromRotation = t.LocalRotation();
        break;
    case Kind::ScaleTo:
        From = t.LocalScale();
        break;
    case Kind::Timer:
    case Kind::Value:
        break;
    }
}

void TweenData::Apply(double loopElapsed) {
    double progress = Duration > 0.0 ? loopElapsed / Duration : 1.0;
    progress = std::clamp(progress, 0.0, 1.0);
    // Apply reads the direction from the parity of CompletedLoops, so callers must apply a loop's
    // pose before counting it. In the second loop of a yoyo the count is 1, and a progress of 0.25
    // is shown as 0.75.
    const bool backwards = Looping == LoopType::Yoyo && CompletedLoops % 2 == 1;
    const float legT = static_cast<float>(backwards ? 1.0 - progress : progress);
    const float e = EaseValue(Curve, legT);
    // A value tween is dealt with before the target is looked up, so it works without an owner.
    if (TweenKind == Kind::Value) {
        if (Setter)
            Setter(FromValue + (ToValue - FromValue) * e);
        return;
    }
    GameObject* o = Target.Get();
    if (!o)
        return;
    Transform& t = o->GetTransform();
    switch (TweenKind) {
    case Kind::MoveWorld:
        t.SetPosition(Mix(From, To, e));
        break;
    case Kind::MoveLocal:
        t.SetLocalPosition(Mix(From, To, e));
        break;
    case Kind::MoveLocalX: {
        // The position is read afresh each time so that y and z stay free for other code or tweens
        // to change.
        Vec3 p = t.LocalPosition();
        p.x = From.x + (To.x - From.x) * e;
        t.SetLocalPosition(p);
        break;
    }
    case Kind::RotateBy:
        // The angles are scaled before they become a quaternion, so a turn of 360 degrees goes all
        // the way round; blending between two quaternions would see no difference between its
        // ends. Multiplying on the right turns about the object's own starting axes.
        t.SetLocalRotation(FromRotation * QuatFromEuler(To * e));
        break;
    case Kind::ScaleTo:
        t.SetLocalScale(Mix(From, To, e));
        break;
    case Kind::Shake: {
        Vec3 p = From + ShakeOffset(Waypoints, e);
        // Rounds the whole local position, not only the offset, so a fractional start position is
        // rounded too.
        if (Snapping)
            p = glm::round(p);
        t.SetLocalPosition(p);
        break;
    }
    case Kind::Punch:
        t.SetLocalPosition(From + To * PunchFactor(e, Vibrato, Elasticity));
        break;
    case Kind::Timer:
    case Kind::Value:
        break;
    }
}

void TweenData::Complete() {
    // A tween completed before its first step has no start pose yet, and kinds that build on From
    // would otherwise work from an unset one.
    if (!Started) {
        Capture();
        Started = true;
    }
    // Stands in the last loop while the end pose is applied, so that a yoyo picks the right
    // direction: 2 loops end back at the start, 3 end at the goal. An endless tween keeps its
    // count and ends its current loop.
    if (Loops > 0)
        CompletedLoops = Loops - 1;
    Apply(Duration);
    if (Loops > 0)
        CompletedLoops = Loops;
    // Set before the call, so a callback that kills this tween finds it finished and does not
    // complete it again.
    Finished = true;
    if (Completed)
        Completed();
}

void TweenData::Advance(double dt) {
    if (Finished)
        return;
    if (TargetLost()) {
        Finished = true; // the object is gone: end without a word
        return;
    }
    if (Paused || dt <= 0.0)
        return;
    if (DelayElapsed < Delay) {
        DelayElapsed += dt;
        if (DelayElapsed < Delay)
            return;
        // Only the time beyond the delay counts towards the tween: with a delay of 0.5, a 0.05 s
        // frame that starts at 0.48 passes on 0.03.
        dt = DelayElapsed - Delay;
    }
    if (!Started) {
        Capture();
        Started = true;
    }
    if (Duration <= 0.0) {
        // Nothing to spread over time: a zero-length tween (even an endless one) ends at once.
        Loops = 1;
        Complete();
        return;
    }
    Elapsed += dt;
    // Frame times summed in floating point fall a hair short of round numbers (twenty frames of
    // 0.01 s make 0.19999..., and 0.2f is 0.2000000003); without a microsecond of slack a 0.2 s
    // tween would end a frame late.
    constexpr double kSlack = 1e-6;
    // A long frame may pass several loops; each one ends properly so step calls are not lost.
    // The cap keeps a tiny endless tween from stalling a frame.
    for (int guard = 0; Elapsed + kSlack >= Duration && guard < 10000; ++guard) {
        // CompletedLoops + 1 is the loop now ending, so with Loops = 3 this is taken when two are
        // already counted. Endless tweens have Loops = -1 and never come here.
        if (Loops > 0 && CompletedLoops + 1 >= Loops) {
            Elapsed = Duration;
            Finished = true;
            // The end pose goes in before the count changes, since the count decides a yoyo's
            // direction. Both calls therefore see the final pose and the full loop count.
            Apply(Duration);
            CompletedLoops = Loops;
            if (StepCompleted)
                StepCompleted();
            if (Completed)
                Completed();
            return;
        }
        Apply(Duration);
        // Time left over runs on into the next loop: 0.5 s into a 0.2 s tween ends two loops and
        // leaves 0.1. The slack can end a loop a hair early, and the clamp keeps that from leaving
        // a negative time.
        Elapsed = std::max(Elapsed - Duration, 0.0);
        ++CompletedLoops;
        if (StepCompleted)
            StepCompleted();
        if (Finished || TargetLost()) // killed or destroyed by the call
            return;
    }
    // True only when the loop above stopped at its cap. The remaining whole loops are dropped
    // without being counted or announced, and only the position within a loop is kept.
    if (Elapsed >= Duration)
        Elapsed = std::fmod(Elapsed, Duration);
    Apply(Elapsed);
}

} // namespace detail

// ---- makers --------------------------------------------------------------------------------

namespace {

std::shared_ptr<TweenData> Make(TweenData::Kind kind, GameObject* target, double duration) {
    auto d = std::make_shared<TweenData>();
    d->TweenKind = kind;
    d->Target = Ref<GameObject>(target);
    // Records whether an owner was given at all, as value tweens and timers may have none.
    d->HasTarget = target != nullptr;
    // A negative duration becomes zero, which Advance finishes on its first step after the delay.
    d->Duration = std::max(duration, 0.0);
    return d;
}

} // namespace

Tween Tweens::MoveTo(GameObject& target, Vec3 worldPosition, double duration) {
    auto d = Make(TweenData::Kind::MoveWorld, &target, duration);
    d->To = worldPosition;
    return TweenSystem::Current().Add(std::move(d));
}

Tween Tweens::MoveLocal(GameObject& target, Vec3 localPosition, double duration) {
    auto d = Make(TweenData::Kind::MoveLocal, &target, duration);
    d->To = localPosition;
    return TweenSystem::Current().Add(std::move(d));
}

Tween Tweens::MoveLocalX(GameObject& target, float x, double duration) {
    auto d = Make(TweenData::Kind::MoveLocalX, &target, duration);
    // Only x is used by this kind; the zeros never reach the transform.
    d->To = Vec3(x, 0.0f, 0.0f);
    return TweenSystem::Current().Add(std::move(d));
}

Tween Tweens::RotateBy(GameObject& target, Vec3 eulerDegrees, double duration) {
    auto d = Make(TweenData::Kind::RotateBy, &target, duration);
    d->To = eulerDegrees;
    return TweenSystem::Current().Add(std::move(d));
}

Tween Tweens::ScaleTo(GameObject& target, Vec3 localScale, double duration) {
    auto d = Make(TweenData::Kind::ScaleTo, &target, duration);
    d->To = localScale;
    return TweenSystem::Current().Add(std::move(d));
}

Tween Tweens::ShakePosition(GameObject& target, double duration, Vec3 strength, int vibrato,
                            float randomness, bool snapping, bool fadeOut) {
    auto d = Make(TweenData::Kind::Shake, &target, duration);
    d->Snapping = snapping;
    // The path is drawn once, here, from the engine's seeded generator, so a seeded run shakes
    // the same way every time.
    const int shakes = std::max(2, static_cast<int>(std::lround(vibrato * d->Duration)));
    randomness = Clamp(randomness, 0.0f, 180.0f);
    // The path has one more point than it has shakes, with rest at both ends. Vibrato 10 over 0.5
    // s gives 5 shakes and 6 points: zero, four offsets, zero.
    d->Waypoints.reserve(static_cast<size_t>(shakes) + 1);
    d->Waypoints.push_back(Vec3(0.0f));
    // The small x offset gives normalize something to work on should all three draws be zero.
    Vec3 direction = glm::normalize(
        Vec3(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)) +
        Vec3(1e-3f, 0.0f, 0.0f));
    direction = detail::OnStrengthAxes(direction, strength);
    for (int i = 1; i < shakes; ++i) {
        // Each shake heads roughly back the way the last came, turned by up to `randomness`.
        Vec3 axis(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f),
                  Random::Range(-1.0f, 1.0f));
        // An axis this short cannot be normalised reliably, so up takes its place.
        if (glm::length(axis) < 1e-4f)
            axis = kUp;
        const float turn = glm::radians(Random::Range(-randomness, randomness));
        direction = detail::OnStrengthAxes(glm::angleAxis(turn, glm::normalize(axis)) * -direction,
                                           strength);
        const float fade =
            fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(shakes) : 1.0f;
        // Strength scales each axis by itself. With 5 shakes and fading, the offsets shrink by
        // 0.8, 0.6, 0.4 and 0.2, so a strength of (20, 0, 0) first swings 16 to one side.
        d->Waypoints.push_back(direction * strength * fade);
    }
    // Ending on zero brings the object back to the position it was captured at.
    d->Waypoints.push_back(Vec3(0.0f));
    return TweenSystem::Current().Add(std::move(d));
}

Tween Tweens::PunchPosition(GameObject& target, Vec3 punch, double duration, int vibrato,
                            float elasticity) {
    auto d = Make(TweenData::Kind::Punch, &target, duration);
    d->To = punch;
    d->Vibrato = std::max(vibrato, 1);
    // At 0 the object never swings back past its start; at 1 the backward swings are as strong as
    // the forward ones, apart from the fade.
    d->Elasticity = Clamp(elasticity, 0.0f, 1.0f);
    return TweenSystem::Current().Add(std::move(d));
}

Tween Tweens::Value(float from, float to, double duration, std::function<void(float)> setter,
                    GameObject* owner) {
    auto d = Make(TweenData::Kind::Value, owner, duration);
    d->FromValue = from;
    d->ToValue = to;
    d->Setter = std::move(setter);
    return TweenSystem::Current().Add(std::move(d));
}

// Apply does nothing for a timer; its use lies in the delay, the loop count and the completion
// calls.
Tween Tweens::Timer(double duration, GameObject* owner) {
    auto d = Make(TweenData::Kind::Timer, owner, duration);
    d->Curve = Ease::Linear;
    return TweenSystem::Current().Add(std::move(d));
}

int Tweens::PauseAll(GameObject& object, bool descendants) {
    return TweenSystem::Current().PauseAll(object, descendants);
}
int Tweens::ResumeAll(GameObject& object, bool descendants) {
    return TweenSystem::Current().ResumeAll(object, descendants);
}
int Tweens::KillAll(GameObject& object, bool complete, bool descendants) {
    return TweenSystem::Current().KillAll(object, complete, descendants);
}
int Tweens::SetSpeedAll(GameObject& object, double speed, bool descendants) {
    return TweenSystem::Current().SetSpeedAll(object, speed, descendants);
}
int Tweens::ActiveCount() {
    return TweenSystem::Current().ActiveCount();
}

} // namespace hh
