// SPDX-License-Identifier: GPL-3.0-or-later
// Components: the behaviour attached to a GameObject, with the engine's callbacks, its routines
// and its scheduled calls.
//
// Callback order for one component: Awake (when it first comes to life on an active object, or
// when its scene's construction ends), OnEnable, Start (once, before its first frame update), then
// each frame FixedUpdate (0..n times, once per fixed step), Update, scheduled calls, routines,
// LateUpdate. OnDisable when it or its object goes inactive; OnDestroy at the end of the frame in
// which it was destroyed (or at once when its scene is unloaded).
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace hh {

class GameObject;
class Transform;
class Collider;   // engine/physics
struct Collision; // engine/physics

// One named value of a component's state, for state dumps.
struct StateEntry {
    std::string Key;
    std::variant<bool, int, double, std::string> Value;
};
using StateList = std::vector<StateEntry>;

class Component : public Object {
public:
    ~Component() override;

    GameObject& Owner() const { return *owner_; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    // Engine callbacks. All optional. The per-frame ones a class leaves alone are no longer
    // called once the engine has seen them do nothing (an override need not call these).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { unused_ |= kNoFixedUpdate; }
    virtual void Update() { unused_ |= kNoUpdate; }
    virtual void LateUpdate() { unused_ |= kNoLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics callbacks, delivered after each physics step.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // Routines. A routine runs its first step inside StartRoutine; later steps run once per
    // frame. Starting a named routine does not stop an earlier one of the same name; stopping by
    // name stops every routine of that name on this component. Routines end when the component is
    // destroyed or its object goes inactive. Starting one on an inactive object is refused.
    void StartRoutine(std::string name, Routine routine);
    void StartRoutine(Routine routine) { StartRoutine(std::string(), std::move(routine)); }
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;
    int RunningRoutineCount() const;

    // Scheduled calls: `call` runs once, `seconds` of game time from now (never in this frame).
    // They end when the component is destroyed; deactivation does not cancel them.
    //
    // A component on the step clock has its game-time waits and scheduled calls come due on the
    // fixed steps instead of the frame: after the step that reaches them, measured in steps, so
    // what they do happens at the same step of a run whatever the frame rate. Real-time waits,
    // frame waits and conditions still run with the frame.
    void Invoke(std::string name, double seconds, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelAllInvokes();
    bool IsInvoking(std::string_view name) const;
    void SetStepClock(bool onSteps) { stepClock_ = onSteps; }
    bool OnStepClock() const { return stepClock_; }

    // Named values for state dumps (a label's text, a button's interactable state, ...).
    virtual void Describe(StateList&) const {}
    // The class name, demangled.
    std::string TypeName() const;

private:
    friend class GameObject;
    friend class Engine;

    struct RunningRoutine {
        std::string Name;
        Routine::Handle Handle;
        bool Executing = false;
        bool Cancelled = false;
    };
    struct ScheduledCall {
        std::string Name;
        double Due = 0.0;
        double DueStep = 0.0; // on the fixed steps' clock
        uint64_t Frame = 0;
        uint64_t Step = 0;
        std::function<void()> Call;
        bool Cancelled = false;
    };

    void Resume(RunningRoutine& r);
    // `onStep`: called after a fixed step, for a component on the step clock.
    void TickRoutines(bool onStep = false);
    void TickScheduled(bool onStep = false);
    void PruneRoutines();

    // The per-frame callbacks found empty; what the engine's lists of callees go by.
    enum Unused : uint8_t { kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4 };
    // Tells the engine the component has routines or scheduled calls to tick from now on.
    void WantTicks();

    GameObject* owner_ = nullptr;
    uint64_t order_ = 0; // creation order, which every pass of the engine keeps
    uint8_t unused_ = 0;
    bool ticking_ = false; // in the engine's list of components with routines or calls
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false; // OnDestroy has run or is pending: no more callbacks
    bool stepClock_ = false;
    std::vector<std::unique_ptr<RunningRoutine>> routines_;
    std::vector<ScheduledCall> scheduled_;
};

} // namespace hh
