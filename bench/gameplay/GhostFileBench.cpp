// SPDX-License-Identifier: GPL-3.0-or-later
// What reading and writing a best run costs the careful way, as a level's start and a new best
// meet it: the longest level's run loaded, the same run staged and put in place, and a file an
// attacker planted (458 MB, the size once measured) refused before it is read.
#include "gameplay/GhostRun.h"

#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Folder {
    Folder() {
        hh::Log::SetEcho(false);
        path = fs::temp_directory_path() / ("hh-ghost-bench-" + std::to_string(::getpid()));
        fs::remove_all(path);
        run.Level = "Level15";
        run.TimeMs = GhostRun::kLongestRunSeconds * 1000;
        run.Frames.resize(static_cast<size_t>(GhostRun::kRateHz) * GhostRun::kLongestRunSeconds);
        for (size_t i = 0; i < run.Frames.size(); ++i)
            run.Frames[i].TractorPosition = {0.1f * i, 1.0f, 0.05f * i};
        run.Save(path);
        // Sparse: the size is what a reader meets, without filling the disk.
        fs::create_directories(GhostRun::FileFor(path, "Level14").parent_path());
        std::ofstream(GhostRun::FileFor(path, "Level14")) << "HHGR";
        fs::resize_file(GhostRun::FileFor(path, "Level14"), 458ull << 20);
    }
    ~Folder() { fs::remove_all(path); }
    fs::path path;
    GhostRun run;
};

Folder& Shared() {
    static Folder folder;
    return folder;
}

void BM_LoadLongestRun(benchmark::State& state) {
    Folder& f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(GhostRun::Load(f.path, "Level15"));
}
BENCHMARK(BM_LoadLongestRun)->Unit(benchmark::kMillisecond);

void BM_SaveLongestRun(benchmark::State& state) {
    Folder& f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.run.Save(f.path));
}
BENCHMARK(BM_SaveLongestRun)->Unit(benchmark::kMillisecond);

void BM_RefusePlantedHugeFile(benchmark::State& state) {
    Folder& f = Shared();
    for (auto _ : state)
        benchmark::DoNotOptimize(GhostRun::Load(f.path, "Level14"));
}
BENCHMARK(BM_RefusePlantedHugeFile)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
