// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of saving the preferences store to disk (one transaction, synchronous commit), and of
// opening a store of a given size.
#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ScratchDir {
    ScratchDir() {
        std::string tmpl = (fs::temp_directory_path() / "hh-prefs-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data()))
            Path = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
    fs::path Path;
};

void Fill(hh::PrefsStore& store, int keys) {
    for (int i = 0; i < keys; ++i) {
        if (i % 2)
            store.SetInt("Level" + std::to_string(i) + "IsLocked", 1);
        else
            store.SetString("Key" + std::to_string(i), "value " + std::to_string(i));
    }
}

// Args: keys changed per save, keys in the store.
void BM_Save(benchmark::State& state) {
    hh::Log::SetEcho(false);
    const int changed = static_cast<int>(state.range(0));
    const int total = static_cast<int>(state.range(1));
    ScratchDir dir;
    hh::PrefsStore store(dir.Path);
    Fill(store, total);
    if (!store.Save())
        state.SkipWithError("initial save failed");
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (int i = 0; i < changed; ++i)
            store.SetInt("Changed" + std::to_string(i), round);
        state.ResumeTiming();
        if (!store.Save())
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * changed);
}
BENCHMARK(BM_Save)
    ->Args({1, 100})
    ->Args({1, 1000})
    ->Args({100, 1000})
    ->Args({1000, 1000})
    ->Args({100, 10000})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_Open(benchmark::State& state) {
    hh::Log::SetEcho(false);
    ScratchDir dir;
    {
        hh::PrefsStore store(dir.Path);
        Fill(store, static_cast<int>(state.range(0)));
        store.Save();
    }
    for (auto _ : state) {
        hh::PrefsStore store(dir.Path);
        benchmark::DoNotOptimize(store.All().size());
    }
}
BENCHMARK(BM_Open)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A save while another program holds the file: how long the frame that saves is held up before
// the save gives up (the changes wait for a retry).
void BM_SaveWhileHeld(benchmark::State& state) {
    hh::Log::SetEcho(false);
    ScratchDir dir;
    hh::PrefsStore store(dir.Path);
    Fill(store, 100);
    store.Save();
    sqlite3* holder = nullptr;
    sqlite3_open((dir.Path / hh::PrefsStore::kFileName).c_str(), &holder);
    sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    int round = 0;
    for (auto _ : state) {
        store.SetInt("Curreny", ++round);
        if (store.Save())
            state.SkipWithError("the save went through a held file");
    }
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}
BENCHMARK(BM_SaveWhileHeld)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
