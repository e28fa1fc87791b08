// SPDX-License-Identifier: GPL-3.0-or-later
// Per-frame cost of the engine core with many active objects, each with a component that updates.
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

namespace {

// Times one engine step of a sixtieth of a second in two settings: objects that each carry an
// updating and an idle component, and objects that each run a waiting coroutine. Both take one
// untimed step first, which keeps first-frame work out of the figures.
class Spinner : public hh::Component {
public:
    void Update() override { GetTransform().Rotate({0.0f, 1.0f, 0.0f}); }
};

class Sleeper : public hh::Component {};

void BM_FrameWithActiveObjects(benchmark::State& state) {
    hh::Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        hh::GameObject* o = hh::GameObject::Create("Object" + std::to_string(i));
        o->AddComponent<Spinner>();
        o->AddComponent<Sleeper>();
    }
    engine.Step(1.0 / 60);
    for (auto _ : state)
        engine.Step(1.0 / 60);
    // Items are object updates, not frames: 60 iterations with 1000 objects count as 60000.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithActiveObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithRoutines(benchmark::State& state) {
    struct Waiter : hh::Component {
        hh::Routine Loop() {
            // Half a second is about 30 steps, so in most frames the routines are only waiting.
            for (;;)
                co_await hh::WaitForSeconds(0.5);
        }
        void Start() override { StartRoutine("loop", Loop()); }
    };
    hh::Engine engine;
    for (int i = 0; i < 10000; ++i)
        hh::GameObject::Create("w")->AddComponent<Waiter>();
    engine.Step(1.0 / 60);
    for (auto _ : state)
        engine.Step(1.0 / 60);
}
BENCHMARK(BM_FrameWithRoutines)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
