// SPDX-License-Identifier: GPL-3.0-or-later
// Routines: C++20 coroutines owned by a component and resumed by the engine once per frame.
//
//   hh::Routine Countdown() {
//       co_await hh::WaitForSeconds(1);          // game time: stands still at time scale 0
//       co_await hh::WaitForRealSeconds(1);      // real time: runs on while paused
//       co_await hh::WaitUntil([this] { return done_; });  // tested once per frame
//       co_await hh::NextFrame();
//   }
//   StartRoutine("TimeStart", Countdown());     // first step runs inside this call
//
// A wait always lasts at least until the next frame, whatever its length.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace hh {

struct RoutineWait {
    enum class Kind { None, Frame, GameTime, RealTime, Condition };
    Kind WaitKind = Kind::None;
    double Until = 0.0;
    double UntilStep = 0.0; // a game-time wait on the fixed steps' clock
    std::function<bool()> Condition;
    uint64_t SuspendedFrame = 0;
    uint64_t SuspendedStep = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait Wait;
        std::exception_ptr Error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_)
            handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
// Fills in the promise's wait; the engine's clock and frame counter come from the current engine.
void SetWait(Routine::Handle h, RoutineWait::Kind kind, double seconds,
             std::function<bool()> condition);
} // namespace detail

struct WaitForSeconds {
    double Seconds;
    explicit WaitForSeconds(double s) : Seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h, RoutineWait::Kind::GameTime, Seconds, {});
    }
    void await_resume() const noexcept {}
};

struct WaitForRealSeconds {
    double Seconds;
    explicit WaitForRealSeconds(double s) : Seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h, RoutineWait::Kind::RealTime, Seconds, {});
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> Condition;
    explicit WaitUntil(std::function<bool()> c) : Condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h, RoutineWait::Kind::Condition, 0.0, Condition);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::SetWait(h, RoutineWait::Kind::Frame, 0.0, {});
    }
    void await_resume() const noexcept {}
};

} // namespace hh
