// Engine systems that add systems while the frame walks them (a system pressing a button whose
// handler starts another subsystem): the walk survives the list growing, and the new systems run.
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

namespace {

struct Counter : hh::System {
    int* Starts;
    int* Ends;
    Counter(int* starts, int* ends) : Starts(starts), Ends(ends) {}
    void FrameStart(double) override { ++*Starts; }
    void FrameEnd() override { ++*Ends; }
};

// Adds many systems from inside one of the frame's callbacks, enough to move the list.
struct Spawner : hh::System {
    int Starts = 0, Ends = 0;
    bool Done = false;
    bool InFrameEnd = false;
    void Spawn() {
        if (Done)
            return;
        Done = true;
        for (int i = 0; i < 64; ++i)
            hh::Engine::Current().AddSystem<Counter>(&Starts, &Ends);
    }
    void FrameStart(double) override {
        if (!InFrameEnd)
            Spawn();
    }
    void FrameEnd() override {
        if (InFrameEnd)
            Spawn();
    }
};

class SystemAddedDuringFrame : public testing::TestWithParam<bool> {};

TEST_P(SystemAddedDuringFrame, RunsFromThenOn) {
    hh::Engine engine;
    Spawner& spawner = engine.AddSystem<Spawner>();
    spawner.InFrameEnd = GetParam();
    engine.Step(0.02);
    // The new systems come after their maker in the order, so the walk that added them reaches
    // them in the same pass; then they run once per frame like any other.
    EXPECT_EQ(spawner.Starts, GetParam() ? 0 : 64);
    EXPECT_EQ(spawner.Ends, 64);
    engine.Step(0.02);
    EXPECT_EQ(spawner.Starts, GetParam() ? 64 : 128);
    EXPECT_EQ(spawner.Ends, 128);
}

INSTANTIATE_TEST_SUITE_P(FrameStartAndFrameEnd, SystemAddedDuringFrame, testing::Bool());

} // namespace
