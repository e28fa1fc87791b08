// SPDX-License-Identifier: GPL-3.0-or-later
// What start-up spends on finding and checking the data folder and on reading the settings with
// the player's overrides laid over them: both run once per launch (the settings once per visit
// of the loading scene).
#include "ads/AdsSettings.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path Executable() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec);
}

// The build folder's own data, found and every required file opened, as main() does.
void BM_FindAndCheckDataFolder(benchmark::State& state) {
    const fs::path exe = Executable();
    for (auto _ : state) {
        const hh::DataFolder folder = hh::FindDataFolder("", exe);
        if (!folder)
            state.SkipWithError(folder.Error.c_str());
        benchmark::DoNotOptimize(folder.Dir);
    }
}
BENCHMARK(BM_FindAndCheckDataFolder);

// The shipped settings with a player's file of a few keys laid over them.
void BM_ReadSettingsWithOverrides(benchmark::State& state) {
    hh::Log::SetEcho(false);
    const fs::path mine =
        fs::temp_directory_path() / ("hh_bench_settings_" + std::to_string(::getpid()) + ".json");
    std::ofstream(mine) << R"({"ads": {"rewardedVideoId": "mine", "houseNetwork":
        {"fillRate": 0.5}}, "crossPromotion": {"iconAdXmlFileLink": "http://127.0.0.1/i.xml"}})";
    const fs::path shipped = hh::DataPath("settings.json");
    for (auto _ : state) {
        hh::Log::Clear();
        const AdsSettings s = AdsSettings::Parse(ReadSettingsDocument(shipped, mine));
        benchmark::DoNotOptimize(s.RewardedVideoId);
    }
    fs::remove(mine);
}
BENCHMARK(BM_ReadSettingsWithOverrides);

} // namespace

BENCHMARK_MAIN();
