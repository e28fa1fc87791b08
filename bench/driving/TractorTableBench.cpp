// SPDX-License-Identifier: GPL-3.0-or-later
// The six tractors' table: seconds from a standstill to 25 km/h, top speed on the flat, speed
// after 30 s up a 15 % and a 20 % grade with the heaviest trailer and cargo, seconds to climb 50 m
// of the 20 % grade (the levels' steepest) loaded from a standstill, stopping distance from
// 25 km/h, as counters of one run each; and the cost of one simulated second of the loaded climb.
#include "tests/scenes/driving/TractorTrials.h"

#include <benchmark/benchmark.h>

namespace {

using tractor_trials::Trial;

void BM_TractorFigures(benchmark::State& state) {
    const int index = static_cast<int>(state.range(0));
    float zeroTo25 = 0, top = 0, grade = 0, steepest = 0, stop = 0, zeroTo25Loaded = 0;
    float climb = 0;
    for (auto _ : state) {
        zeroTo25 = Trial(index).SecondsTo(25.0f);
        zeroTo25Loaded = Trial(index, 0.0f, true).SecondsTo(25.0f);
        top = Trial(index).SpeedAfter(40.0f);
        grade = Trial(index, 0.15f, true).SpeedAfter(30.0f);
        steepest = Trial(index, 0.20f, true).SpeedAfter(30.0f);
        climb = Trial(index, 0.20f, true).SecondsToGo(50.0f);
        stop = Trial(index).StoppingDistance(25.0f);
    }
    state.SetLabel("Tractor" + std::to_string(index + 1));
    state.counters["0-25 s"] = zeroTo25;
    state.counters["0-25 loaded s"] = zeroTo25Loaded;
    state.counters["top km/h"] = top;
    state.counters["15% loaded km/h"] = grade;
    state.counters["20% loaded km/h"] = steepest;
    state.counters["20% loaded 50 m s"] = climb;
    state.counters["stop 25-0 m"] = stop;
}
BENCHMARK(BM_TractorFigures)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);

// Simulated seconds of the loaded climb per wall second.
void BM_LoadedClimbSecond(benchmark::State& state) {
    Trial trial(0, 0.15f, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(trial.SpeedAfter(1.0f));
    state.counters["sim s/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoadedClimbSecond)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
