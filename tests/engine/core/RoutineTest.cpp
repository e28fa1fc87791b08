// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {

// A component whose routines write what happened when into a journal.
class Clock : public Component {
public:
    std::vector<std::string> Journal;

    // The first entry is written before any wait and the second after it, so the journal shows how
    // far the routine has come.
    Routine Game(double seconds) {
        Journal.push_back("game-start");
        co_await WaitForSeconds(seconds);
        Journal.push_back("game-done");
    }
    Routine Real(double seconds) {
        Journal.push_back("real-start");
        co_await WaitForRealSeconds(seconds);
        Journal.push_back("real-done");
    }
    // Never finishes by itself, so it suits tests that stop a routine from outside. It counts
    // before waiting: TickCount is already 1 when the start call returns.
    Routine Ticks() {
        for (;;) {
            ++TickCount;
            co_await NextFrame();
        }
    }
    // Reads the flag through the pointer at each check, so the bool must outlive the routine.
    Routine Until(bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        Journal.push_back("until-done");
    }
    int TickCount = 0;
};

Clock* MakeClock() {
    return GameObject::Create("clock")->AddComponent<Clock>();
}

} // namespace

TEST(Routines, FirstStepRunsInsideTheStartCall) {
    Engine engine;
    Clock* c = MakeClock();
    // StartRoutine runs the body up to its first co_await, so the entry is there without any frame
    // having passed.
    c->StartRoutine("g", c->Game(1.0));
    EXPECT_EQ(c->Journal, (std::vector<std::string>{"game-start"}));
    EXPECT_TRUE(c->IsRoutineRunning("g"));
}

TEST(Routines, GameTimeWaitsFollowTheTimeScaleRealTimeWaitsDoNot) {
    Engine engine;
    Clock* c = MakeClock();
    c->StartRoutine("g", c->Game(1.0));
    c->StartRoutine("r", c->Real(1.0));
    engine.SetTimeScale(0.0);
    // Five real seconds pass but no game time: the real wait of 1 s ends, while the game wait
    // still has its full second to go.
    engine.Advance(5.0);
    EXPECT_EQ(c->Journal, (std::vector<std::string>{"game-start", "real-start", "real-done"}));
    engine.SetTimeScale(1.0);
    engine.Advance(0.9);
    EXPECT_TRUE(c->IsRoutineRunning("g")) << "the paused seconds did not count";
    // 0.9 + 0.1 completes the one game second, counted from when the clock runs again.
    engine.Advance(0.1);
    EXPECT_FALSE(c->IsRoutineRunning("g"));
    EXPECT_EQ(c->Journal.back(), "game-done");
}

TEST(Routines, WaitEndsOnTheFrameItsTimeIsReached) {
    // 0.1 s at 60 fps is six frames: the virtual clock must not drift an extra frame.
    Engine engine;
    Clock* c = MakeClock();
    c->StartRoutine("r", c->Real(0.1));
    // Five frames make 0.083 s, short of 0.1. The sixth must end the wait even if the rounded sum
    // of the frame times falls a hair below 0.1.
    for (int i = 0; i < 5; ++i)
        engine.Step(1.0 / 60);
    EXPECT_TRUE(c->IsRoutineRunning("r"));
    engine.Step(1.0 / 60);
    EXPECT_FALSE(c->IsRoutineRunning("r"));
}

TEST(Routines, ZeroWaitsAndConditionsStillWaitForTheNextFrame) {
    Engine engine;
    Clock* c = MakeClock();
    bool flag = true;
    c->StartRoutine("u", c->Until(&flag));
    c->StartRoutine("g", c->Game(0.0));
    EXPECT_EQ(c->Journal, (std::vector<std::string>{"game-start"}));
    engine.Step(1.0 / 60);
    // The condition was true from the start and the wait was zero, yet both needed a frame. They
    // resume in the order they were started, so until-done comes first.
    EXPECT_EQ(c->Journal, (std::vector<std::string>{"game-start", "until-done", "game-done"}));
}

TEST(Routines, StoppedByNameOnlyThatName) {
    Engine engine;
    Clock* c = MakeClock();
    c->StartRoutine("TimeStart", c->Ticks());
    c->StartRoutine("Other", c->Game(0.5));
    engine.Advance(0.1);
    const int ticks = c->TickCount;
    c->StopRoutine("TimeStart");
    // Runs well past the 0.5 s of the other routine, which must still finish although its
    // neighbour was stopped.
    engine.Advance(1.0);
    EXPECT_EQ(c->TickCount, ticks);
    EXPECT_FALSE(c->IsRoutineRunning("TimeStart"));
    EXPECT_EQ(c->Journal.back(), "game-done");
}

TEST(Routines, EndWhenTheirObjectIsDeactivatedAndRefuseToStartThere) {
    Engine engine;
    Log::SetEcho(false);
    Clock* c = MakeClock();
    c->StartRoutine("t", c->Ticks());
    c->Owner().SetActive(false);
    EXPECT_EQ(c->RunningRoutineCount(), 0);
    // Calling Ticks() only makes the routine; its body waits for StartRoutine to accept it. The
    // count therefore stays at the 1 left by the first start.
    c->StartRoutine("t", c->Ticks());
    EXPECT_EQ(c->TickCount, 1) << "the refused routine never ran";
    EXPECT_EQ(c->RunningRoutineCount(), 0);
}

TEST(Routines, ARoutineMayStopItselfAndStartOthers) {
    Engine engine;
    struct Self : Component {
        int Steps = 0;
        Routine Run() {
            for (;;) {
                ++Steps;
                if (Steps == 3) {
                    // Stopping itself does not cut the current step short: the next line still
                    // starts the other routine. This one ends at its co_await, so Steps stays at
                    // 3.
                    StopRoutine("self");
                    StartRoutine("next", Next());
                }
                co_await NextFrame();
            }
        }
        Routine Next() {
            Started = true;
            co_return;
        }
        bool Started = false;
    };
    Self* s = GameObject::Create("s")->AddComponent<Self>();
    s->StartRoutine("self", s->Run());
    engine.Advance(0.2);
    EXPECT_EQ(s->Steps, 3);
    EXPECT_TRUE(s->Started);
    // One routine was stopped and the other ran to its co_return within the start call; neither
    // may stay behind in the count.
    EXPECT_EQ(s->RunningRoutineCount(), 0);
}

TEST(ScheduledCalls, RunOnceOnGameTimeAndCanBeCancelled) {
    Engine engine;
    Clock* c = MakeClock();
    int calls = 0, cancelled = 0;
    c->Invoke("SetViewContents", 0.1, [&] { ++calls; });
    c->Invoke("Never", 0.1, [&] { ++cancelled; });
    c->CancelInvoke("Never");
    engine.SetTimeScale(0.0);
    engine.Advance(1.0);
    EXPECT_EQ(calls, 0) << "game time stands still";
    engine.SetTimeScale(1.0);
    // Ten times the delay, to show that the call is not repeated.
    engine.Advance(1.0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(c->IsInvoking("SetViewContents"));
}

TEST(ScheduledCalls, ZeroDelayWaitsForTheNextFrame) {
    Engine engine;
    Clock* c = MakeClock();
    int calls = 0;
    c->Invoke("now", 0.0, [&] { ++calls; });
    // Unlike a routine's first step, a scheduled call does not run inside the call that sets it
    // up, even with no delay.
    EXPECT_EQ(calls, 0);
    engine.Step(1.0 / 60);
    EXPECT_EQ(calls, 1);
}
