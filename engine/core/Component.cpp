// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cxxabi.h>
#include <typeinfo>

namespace hh {
namespace {
// Runs a component's coroutines and delayed calls on either the frame clock or the fixed-step
// clock. Starting either one registers the component with the engine through WantTicks, and the
// tick methods then resume or call whatever is due. Stopping only marks an entry as Cancelled;
// removal is left to points where nothing that is still executing can be destroyed.
constexpr double kTimeEpsilon = 1e-9;
} // namespace

namespace detail {
// Stores the deadline on both the frame and the step clock, since TickRoutines decides later which
// one applies. Until stays 0 for kinds that do not wait on time.
void SetWait(Routine::Handle h, RoutineWait::Kind kind, double seconds,
             std::function<bool()> condition) {
    Engine& e = Engine::Current();
    RoutineWait& w = h.promise().Wait;
    w.WaitKind = kind;
    w.SuspendedFrame = e.FrameCount();
    w.SuspendedStep = e.FixedStepCount();
    w.UntilStep = e.FixedTime() + seconds;
    w.Condition = std::move(condition);
    w.Until = kind == RoutineWait::Kind::GameTime   ? e.GameTime() + seconds
              : kind == RoutineWait::Kind::RealTime ? e.RealTime() + seconds
                                                    : 0.0;
}
} // namespace detail

// Routines still suspended are never resumed; destroying the handle frees the coroutine's frame
// and its locals.
Component::~Component() {
    for (auto& r : routines_) {
        if (r->Handle)
            r->Handle.destroy();
    }
}

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}

// The flag changes even when no callback may run. OnEnable and OnDisable are called only on a real
// change, once awoken, not destroyed and active in the hierarchy.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (!awoken_ || destroyed_ || !owner_->ActiveInHierarchy())
        return;
    if (enabled)
        OnEnable();
    else
        OnDisable();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_->ActiveInHierarchy();
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates its result with malloc, so it is freed here; freeing null on failure
    // is harmless.
    std::free(demangled);
    return name;
}

void Component::StartRoutine(std::string name, Routine routine) {
    // Release hands over ownership, so from here each path must either store the handle or destroy
    // it.
    Routine::Handle h = routine.Release();
    if (!h)
        return;
    if (destroyed_ || !owner_->ActiveInHierarchy()) {
        Log::Error("routine '" + name + "' not started: " + TypeName() + " on '" + owner_->Name +
                   "' is inactive or destroyed");
        h.destroy();
        return;
    }
    routines_.push_back(std::make_unique<RunningRoutine>(RunningRoutine{std::move(name), h}));
    WantTicks();
    // Runs its first step at once, inside this call. The vector may grow during the step, so
    // keep the entry by pointer.
    Resume(*routines_.back());
}

void Component::Resume(RunningRoutine& r) {
    // While this is set PruneRoutines leaves the entry alone. A routine that stops itself by name
    // thus runs on to its next suspension instead of having its frame destroyed beneath it.
    r.Executing = true;
    r.Handle.resume();
    r.Executing = false;
    auto& promise = r.Handle.promise();
    // An exception ends only the routine that threw it: it is logged and goes no further.
    if (promise.Error) {
        try {
            std::rethrow_exception(promise.Error);
        } catch (const std::exception& e) {
            Log::Error("routine '" + r.Name + "' of " + TypeName() + " failed: " + e.what());
        } catch (...) {
            Log::Error("routine '" + r.Name + "' of " + TypeName() + " failed");
        }
        r.Cancelled = true;
    }
    if (r.Handle.done())
        r.Cancelled = true;
}

void Component::TickRoutines(bool onStep) {
    if (routines_.empty())
        return;
    Engine& e = owner_->engine_;
    // Routines started during this pass lie beyond `count` and wait for the next one. The size is
    // checked as well, because a resumed routine may stop others and shrink the list.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        RunningRoutine& r = *routines_[i];
        if (r.Cancelled || r.Executing)
            continue;
        const RoutineWait& w = r.Handle.promise().Wait;
        // On the step clock a game-time wait is the steps' business, everything else the frame's.
        const bool stepWait = stepClock_ && w.WaitKind == RoutineWait::Kind::GameTime;
        if (stepWait != onStep)
            continue;
        // At least one frame or step must pass after suspending, so a wait of zero seconds resumes
        // on the next one, not in the same pass.
        if (onStep ? e.FixedStepCount() <= w.SuspendedStep : e.FrameCount() <= w.SuspendedFrame)
            continue;
        bool ready = false;
        switch (w.WaitKind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::Frame:
            ready = true;
            break;
        case RoutineWait::Kind::GameTime:
            // The epsilon forgives rounding in summed time: ten additions of 0.1 give slightly
            // less than 1.0 and still satisfy a one-second wait.
            ready = onStep ? e.FixedTime() + kTimeEpsilon >= w.UntilStep
                           : e.GameTime() + kTimeEpsilon >= w.Until;
            break;
        case RoutineWait::Kind::RealTime:
            ready = e.RealTime() + kTimeEpsilon >= w.Until;
            break;
        case RoutineWait::Kind::Condition:
            // An empty condition counts as met.
            ready = !w.Condition || w.Condition();
            break;
        }
        if (ready && !r.Cancelled)
            Resume(r);
        if (destroyed_)
            break;
    }
    PruneRoutines();
}

void Component::PruneRoutines() {
    auto dead = [](const std::unique_ptr<RunningRoutine>& r) {
        return r->Cancelled && !r->Executing;
    };
    for (auto& r : routines_) {
        if (dead(r) && r->Handle) {
            r->Handle.destroy();
            // Cleared after destruction so that the handle cannot be destroyed a second time.
            r->Handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), dead), routines_.end());
}

// Stops every routine of that name; one that is executing is removed by a later prune.
void Component::StopRoutine(std::string_view name) {
    for (auto& r : routines_) {
        if (r->Name == name)
            r->Cancelled = true;
    }
    PruneRoutines();
}

void Component::StopAllRoutines() {
    for (auto& r : routines_)
        r->Cancelled = true;
    PruneRoutines();
}

bool Component::IsRoutineRunning(std::string_view name) const {
    return std::any_of(routines_.begin(), routines_.end(),
                       [&](const auto& r) { return !r->Cancelled && r->Name == name; });
}

int Component::RunningRoutineCount() const {
    return static_cast<int>(std::count_if(routines_.begin(), routines_.end(),
                                          [](const auto& r) { return !r->Cancelled; }));
}

// Both due times are kept because stepClock_ is consulted only when ticking. Names need not be
// unique: a repeated name adds another call.
void Component::Invoke(std::string name, double seconds, std::function<void()> call) {
    Engine& e = owner_->engine_;
    scheduled_.push_back({std::move(name), e.GameTime() + seconds, e.FixedTime() + seconds,
                          e.FrameCount(), e.FixedStepCount(), std::move(call)});
    WantTicks();
}

void Component::WantTicks() {
    // The flag keeps the component from being queued with the engine twice.
    if (!ticking_) {
        ticking_ = true;
        owner_->engine_.newTicking_.push_back(this);
    }
}

// Only marks the entries, since this may be called from inside TickScheduled's loop, where erasing
// would shift the indexes.
void Component::CancelInvoke(std::string_view name) {
    for (auto& s : scheduled_) {
        if (s.Name == name)
            s.Cancelled = true;
    }
}

void Component::CancelAllInvokes() {
    for (auto& s : scheduled_)
        s.Cancelled = true;
}

bool Component::IsInvoking(std::string_view name) const {
    return std::any_of(scheduled_.begin(), scheduled_.end(),
                       [&](const auto& s) { return !s.Cancelled && s.Name == name; });
}

void Component::TickScheduled(bool onStep) {
    if (scheduled_.empty() || stepClock_ != onStep)
        return;
    Engine& e = owner_->engine_;
    // Calls may schedule more calls; those wait for a later frame.
    const size_t count = scheduled_.size();
    for (size_t i = 0; i < count; ++i) {
        if (destroyed_)
            return;
        ScheduledCall& s = scheduled_[i];
        const bool notYet =
            onStep ? e.FixedStepCount() <= s.Step || e.FixedTime() + kTimeEpsilon < s.DueStep
                   : e.FrameCount() <= s.Frame || e.GameTime() + kTimeEpsilon < s.Due;
        if (s.Cancelled || notYet)
            continue;
        // Marked before the call, so IsInvoking no longer counts this entry while it runs, and the
        // call can schedule itself again under the same name as a new entry.
        s.Cancelled = true;
        std::function<void()> call = std::move(s.Call); // `s` may move as the vector grows
        if (call)
            call();
    }
    scheduled_.erase(std::remove_if(scheduled_.begin(), scheduled_.end(),
                                    [](const ScheduledCall& s) { return s.Cancelled; }),
                     scheduled_.end());
}

} // namespace hh
