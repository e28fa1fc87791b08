// SPDX-License-Identifier: GPL-3.0-or-later
// The driving scene's events: what happened in play, posted where it happens (the HUD's endings,
// the engine start, the coupling, a load lost, the level's set-up) and heard after the step, as
// physics contacts are. The additions around a level (the fail-spot marker, the advert hold, the
// ghost recorder, the complete panel's result, sounds, replays) listen here instead of reaching
// into the HUD or polling the end latch.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/EventQueue.h"
#include "engine/core/Math.h"
#include "state/LevelStars.h"

#include <functional>
#include <optional>
#include <string>

// What ended a level other than by completing it, as the end panels tell the player.
enum class FailReason { Unknown, Hurdle, Water, Cargo, Edge, Time };

// The level has ended, once, under the end latch.
struct LevelEnded {
    FailReason Reason = FailReason::Unknown; // Unknown on completion
    std::optional<hh::Vec3> Where;           // where it was lost, when that is known
    bool Completed = false;
    double RunSeconds = 0.0; // game time from the engine start to the ending (0 without one)
    // On completion: the level's catalog name and the run's stars, time and whether it is the
    // level's new best, already in the store and saved with the rest of the completion.
    std::string Level;
    LevelResult Result;
};
// Posted right after a completion's LevelEnded, so that what its listeners add to the completion
// (the best run's file, staged to go in place with it) is ready first: the HUD then credits the
// reward, and that one save commits the unlock, stars, best time and coins together.
struct CompletionReward {
    int Coins = 0;
};
// The engine has been started: the countdown and the run begin.
struct EngineStarted {
    double GameTime = 0.0; // on the fixed steps' clock (hh::Engine::FixedTime), as runs are timed
};
// The trailer is on the hitch.
struct TrailerCoupled {};
// The load has left the trailer.
struct CargoLost {};
// The level is set up and play begins (the driver on foot at the start).
struct PlayStarted {
    std::string Level; // the catalog name of the level ("OffLevel3")
};

// The queue of the running engine, delivered after each physics step, after the frame's updates
// and routines, and after its late updates. An event posted between frames (by a host or a test)
// goes out at once: no step is under way to wait for.
class GameEvents : public hh::System {
public:
    hh::SystemStage Stage() const override { return hh::SystemStage::Events; }
    void FrameStart(double) override { queue_.Deliver(); } // after the input systems' events
    void FixedStep(double) override { queue_.Deliver(); }
    void AfterUpdate() override { queue_.Deliver(); }
    void AfterLateUpdate() override { queue_.Deliver(); }
    void FrameEnd() override { queue_.Deliver(); }
    void SceneUnloading() override { queue_.Discard(); }

    hh::EventQueue& Queue() { return queue_; }

    // The running engine's queue, made on first use; nullptr without an engine.
    static GameEvents* Current();

    template <class E> static void Post(E event) {
        GameEvents* events = Current();
        if (!events)
            return;
        events->queue_.Post(std::move(event));
        if (!hh::Engine::Current().InFrame())
            events->queue_.Deliver();
    }
    template <class E>
    static void Listen(const hh::Object& owner, std::function<void(const E&)> fn) {
        if (GameEvents* events = Current())
            events->queue_.Listen<E>(owner, std::move(fn));
    }

private:
    hh::EventQueue queue_;
};
