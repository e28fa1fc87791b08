// SPDX-License-Identifier: GPL-3.0-or-later
// Engine systems: the frame walks them in stage order, whenever they were installed, and survives
// systems added while it walks them (a system pressing a button whose handler starts another).
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// ---- the frame's written order ----------------------------------------------------------------

namespace {

using Journal = std::vector<std::string>;

// Notes every hook of the frame it receives, under its own label.
struct StageRecorder : hh::System {
    Journal* Log;
    std::string Label;
    hh::SystemStage At;
    StageRecorder(Journal* log, std::string label, hh::SystemStage at)
        : Log(log), Label(std::move(label)), At(at) {}
    hh::SystemStage Stage() const override { return At; }
    void FrameStart(double) override { Log->push_back(Label + ".FrameStart"); }
    void FixedStep(double) override { Log->push_back(Label + ".FixedStep"); }
    void AfterUpdate() override { Log->push_back(Label + ".AfterUpdate"); }
    void AfterLateUpdate() override { Log->push_back(Label + ".AfterLateUpdate"); }
    void FrameEnd() override { Log->push_back(Label + ".FrameEnd"); }
};

struct HookRecorder : hh::Component {
    Journal* Log = nullptr;
    void Start() override { Log->push_back("component.Start"); }
    void FixedUpdate() override { Log->push_back("component.FixedUpdate"); }
    void Update() override { Log->push_back("component.Update"); }
    void LateUpdate() override { Log->push_back("component.LateUpdate"); }
};

} // namespace

TEST(FrameOrder, HooksRunInTheWrittenOrderAndSystemsInStageOrderWhateverTheirInstallOrder) {
    using hh::SystemStage;
    hh::Engine engine;
    Journal log;
    // Installed backwards, and two of one stage to show that a stage keeps its install order.
    engine.AddSystem<StageRecorder>(&log, "render", SystemStage::Render);
    engine.AddSystem<StageRecorder>(&log, "audio", SystemStage::Audio);
    engine.AddSystem<StageRecorder>(&log, "tweens", SystemStage::Tweens);
    engine.AddSystem<StageRecorder>(&log, "physics", SystemStage::Physics);
    engine.AddSystem<StageRecorder>(&log, "game", SystemStage::GameUpdate);
    engine.AddSystem<StageRecorder>(&log, "input", SystemStage::Input);
    engine.AddSystem<StageRecorder>(&log, "input2", SystemStage::Input);
    hh::GameObject::Create("Recorded")->AddComponent<HookRecorder>()->Log = &log;

    engine.Step(hh::Engine::kFixedStep); // exactly one fixed step
    const auto all = [](const std::string& hook) {
        Journal out;
        for (const char* s : {"input", "input2", "game", "physics", "tweens", "audio", "render"})
            out.push_back(std::string(s) + "." + hook);
        return out;
    };
    Journal expected = all("FrameStart");
    expected.push_back("component.Start");
    expected.push_back("component.FixedUpdate");
    for (const auto& s : all("FixedStep"))
        expected.push_back(s);
    expected.push_back("component.Update");
    for (const auto& s : all("AfterUpdate"))
        expected.push_back(s);
    expected.push_back("component.LateUpdate");
    for (const auto& s : all("AfterLateUpdate"))
        expected.push_back(s);
    for (const auto& s : all("FrameEnd"))
        expected.push_back(s);
    EXPECT_EQ(log, expected);
}

// Added mid-walk into a stage before the walker: the walk neither runs the walker twice nor skips
// the systems after it; the newcomer runs from the next walk on, in its place.
TEST(FrameOrder, ASystemAddedMidWalkBeforeTheWalkerTakesItsPlaceWithoutUpsettingTheWalk) {
    using hh::SystemStage;
    struct Adder : StageRecorder {
        using StageRecorder::StageRecorder;
        bool Added = false;
        void FrameStart(double dt) override {
            StageRecorder::FrameStart(dt);
            if (!Added) {
                Added = true;
                hh::Engine::Current().AddSystem<StageRecorder>(Log, "early", SystemStage::Input);
            }
        }
    };
    hh::Engine engine;
    Journal log;
    engine.AddSystem<Adder>(&log, "adder", SystemStage::Physics);
    engine.AddSystem<StageRecorder>(&log, "late", SystemStage::Render);
    const auto frameStarts = [&log] {
        Journal out;
        for (const auto& s : log)
            if (s.ends_with(".FrameStart"))
                out.push_back(s);
        log.clear();
        return out;
    };
    engine.Step(0.01);
    EXPECT_EQ(frameStarts(), (Journal{"adder.FrameStart", "late.FrameStart"}));
    engine.Step(0.01);
    EXPECT_EQ(frameStarts(), (Journal{"early.FrameStart", "adder.FrameStart", "late.FrameStart"}));
}

// One accumulator paces the fixed steps, and its progress is what physics blends poses by.
TEST(FrameOrder, FixedStepProgressIsTheLeftoverOfTheOneAccumulator) {
    hh::Engine engine;
    engine.Step(0.03); // one step, 0.01 left over
    EXPECT_EQ(engine.FixedStepCount(), 1u);
    EXPECT_NEAR(engine.FixedStepProgress(), 0.5, 1e-9);
    engine.Step(0.01); // the leftover completes a second step
    EXPECT_EQ(engine.FixedStepCount(), 2u);
    EXPECT_NEAR(engine.FixedStepProgress(), 0.0, 1e-9);
    engine.SetTimeScale(0.0);
    engine.Step(0.5); // a standing clock gathers nothing
    EXPECT_EQ(engine.FixedStepCount(), 2u);
    EXPECT_NEAR(engine.FixedStepProgress(), 0.0, 1e-9);
    engine.SetTimeScale(1.0);
    engine.Step(1.0); // a long frame steps at most MaxFixedStepsPerFrame and drops the backlog
    EXPECT_EQ(engine.FixedStepCount(), 2u + engine.MaxFixedStepsPerFrame);
    EXPECT_NEAR(engine.FixedStepProgress(), 0.0, 1e-9);
}
