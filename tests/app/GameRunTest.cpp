// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real program headless and reads its state dump, as a player's first launch would go.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

int RunGame(std::vector<std::string> args) {
    return hh::test::RunGameProcess(HH_GAME_BINARY, std::move(args));
}

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("hitchhaul-run-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // A run without --data-dir keeps its saves (and its one-game lock) under the test's own
        // folder, never in the user's, where another test's run may hold the lock.
        setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(dir);
    }
    fs::path dir;
};

} // namespace

TEST_F(GameRun, FirstLaunchStoresTheStartingBalanceAndFirstLevels) {
    const fs::path state = dir / "state.json";
    ASSERT_EQ(RunGame({"--headless", "--data-dir", (dir / "data").string(), "--seconds", "1",
                       "--dump-state", state.string()}),
              0);
    const auto doc = ReadJson(state);
    EXPECT_EQ(doc["prefs"]["Curreny"], 100);
    for (const char* key : {"Level1IsLocked", "OffLevel1IsLocked", "CityLevel1IsLocked",
                            "BumpyLevel1IsLocked", "ParkingLevel1IsLocked"})
        EXPECT_EQ(doc["prefs"][key], 0) << key;
    EXPECT_EQ(doc["gameManager"]["Currency"], 100);
    EXPECT_EQ(doc["timeScale"], 1.0);
}

TEST_F(GameRun, ValuesSurviveARestart) {
    const fs::path data = dir / "data";
    const fs::path state = dir / "state.json";
    ASSERT_EQ(RunGame({"--headless", "--data-dir", data.string(), "--seconds", "0.5"}), 0);
    ASSERT_EQ(RunGame({"--headless", "--data-dir", data.string(), "--seconds", "0.5",
                       "--dump-state", state.string()}),
              0);
    EXPECT_EQ(ReadJson(state)["prefs"]["Curreny"], 100) << "stored once, not credited twice";
}

TEST_F(GameRun, BadScriptOrFlagStopsWithAnError) {
    std::ofstream(dir / "bad.txt") << "click Nowhere\n";
    EXPECT_EQ(RunGame({"--headless", "--data-dir", (dir / "data").string(), "--script",
                       (dir / "bad.txt").string()}),
              1);
    EXPECT_EQ(RunGame({"--headless", "--frobnicate"}), 2);
    EXPECT_EQ(RunGame({"--headless", "--scene", "NoSuchScene"}), 2);
}

// Each of these used to be accepted: the first three runs never ended, the folder ran an empty
// script and passed.
TEST_F(GameRun, NumbersOutOfRangeAndAScriptThatIsNoFileExitWithUsageError) {
    const std::string data = (dir / "data").string();
    std::ofstream(dir / "forever.txt") << "wait inf\n";
    fs::create_directories(dir / "folder");
    EXPECT_EQ(RunGame({"--headless", "--data-dir", data, "--seconds", "nan"}), 2);
    EXPECT_EQ(RunGame({"--headless", "--data-dir", data, "--seconds", "inf"}), 2);
    EXPECT_EQ(
        RunGame({"--headless", "--data-dir", data, "--script", (dir / "forever.txt").string()}), 2);
    EXPECT_EQ(RunGame({"--headless", "--data-dir", data, "--script", (dir / "folder").string()}),
              2);
    EXPECT_EQ(
        RunGame({"--headless", "--data-dir", data, "--settings", (dir / "none.json").string()}), 2);
    EXPECT_EQ(RunGame({"--version"}), 0);
    EXPECT_FALSE(fs::exists(data)) << "refused before anything was stored";
}

TEST_F(GameRun, AnEmptyDataFolderStopsTheGameBeforeItStores) {
    fs::create_directories(dir / "empty");
    setenv("HH_DATA_DIR", (dir / "empty").c_str(), 1);
    const int code =
        RunGame({"--headless", "--data-dir", (dir / "data").string(), "--seconds", "0.5"});
    unsetenv("HH_DATA_DIR");
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(fs::exists(dir / "data"));
}

TEST_F(GameRun, LevelFlagStartsTheDrivingSceneOnThatLevel) {
    const fs::path state = dir / "state.json";
    ASSERT_EQ(RunGame({"--headless", "--data-dir", (dir / "data").string(), "--level", "city:2",
                       "--seconds", "1", "--dump-state", state.string()}),
              0);
    const auto doc = ReadJson(state);
    EXPECT_EQ(doc["scene"], "GamePlayKVZ");
    EXPECT_EQ(doc["gameManager"]["IsCityMode"], true);
    EXPECT_EQ(doc["gameManager"]["IsHillMode"], false);
    EXPECT_EQ(RunGame({"--headless", "--level", "city:99"}), 2);
}

TEST_F(GameRun, ASecondGameOnTheSameDataFolderRefusesToStart) {
    const fs::path data = dir / "data";
    const fs::path state = dir / "state.json";
    const fs::path err = dir / "stderr.txt";
    // The first game runs until killed; it holds the folder once its store exists.
    const pid_t first = hh::test::StartGameProcess(
        HH_GAME_BINARY, {"--headless", "--data-dir", data.string()}, (dir / "first.txt").string());
    ASSERT_GT(first, 0);
    for (int i = 0; i < 1000 && !fs::exists(data / "prefs.db"); ++i)
        usleep(10000);
    ASSERT_TRUE(fs::exists(data / "prefs.db"));

    EXPECT_NE(hh::test::RunGameProcess(HH_GAME_BINARY,
                                       {"--headless", "--data-dir", data.string(), "--seconds",
                                        "0.2", "--dump-state", state.string()},
                                       err.string()),
              0);
    std::ifstream in(err);
    const std::string message{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(message.find(data.string()), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(state)) << "the second game ran";

    // A crash frees the folder: the kernel drops the lock with the process.
    kill(first, SIGKILL);
    EXPECT_EQ(hh::test::WaitGameProcess(first), -1);
    EXPECT_EQ(RunGame({"--headless", "--data-dir", data.string(), "--seconds", "0.2",
                       "--dump-state", state.string()}),
              0);
    EXPECT_EQ(ReadJson(state)["prefs"]["Curreny"], 100);
}

// Progress lost at the exit save makes a failed run, with the reason on the error stream, and
// the notice said so on screen while the game ran.
TEST_F(GameRun, AnExitSaveThatFailsEndsTheRunWithAnError) {
    const fs::path data = dir / "data";
    const fs::path state = dir / "state.json";
    const fs::path err = dir / "stderr.txt";
    ASSERT_EQ(RunGame({"--headless", "--data-dir", data.string(), "--seconds", "0.2"}), 0);
    // Another program holds the store for the whole run.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const int code = hh::test::RunGameProcess(HH_GAME_BINARY,
                                              {"--headless", "--data-dir", data.string(),
                                               "--seconds", "1", "--dump-state", state.string()},
                                              err.string());
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(code, 1);
    std::ifstream in(err);
    const std::string message{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(message.find("Progress could not be saved"), std::string::npos) << message;
    std::string shown;
    const auto doc = ReadJson(state);
    for (const auto& o : doc["objects"])
        if (o["path"] == "Notice")
            shown = o["components"]["hh::Notice"]["Message"];
    EXPECT_NE(shown.find("could not be"), std::string::npos) << "notice: '" << shown << "'";
}

TEST_F(GameRun, TwoRunsWithTheSameSeedAndInputsEndBitForBitAlike) {
    // The autopilot's keys and buttons are the inputs; the adverts' fill rolls and latencies come
    // from the seeded generators like everything else.
    auto run = [&](const std::string& name) {
        const fs::path state = dir / (name + ".json");
        // Stopped mid-level: the autopilot's exit code says it has not completed it yet.
        EXPECT_EQ(
            RunGame({"--headless", "--data-dir", (dir / name).string(), "--seed", "7", "--level",
                     "hill:1", "--autopilot", "--seconds", "45", "--dump-state", state.string()}),
            1);
        return ReadJson(state);
    };
    const auto first = run("first"), second = run("second");
    ASSERT_TRUE(first.contains("objects"));
    EXPECT_EQ(first["gameTime"], second["gameTime"]);
    EXPECT_EQ(first["log"], second["log"]);
    // Every object's place, bit for bit (the dump writes floats exactly).
    ASSERT_EQ(first["objects"].size(), second["objects"].size());
    for (size_t i = 0; i < first["objects"].size(); ++i)
        ASSERT_EQ(first["objects"][i], second["objects"][i]) << first["objects"][i]["path"];
}

// Quality chosen in the settings is applied at start-up, not only when the main menu loads.
class StoredQualityTest : public GameRun, public ::testing::WithParamInterface<int> {};

TEST_P(StoredQualityTest, AppliesInALevelStartedDirectly) {
    const fs::path data = dir / "data";
    const fs::path state = dir / "state.json";
    ASSERT_EQ(RunGame({"--headless", "--data-dir", data.string(), "--seconds", "0.2"}), 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &db), SQLITE_OK);
    const std::string sql = "INSERT OR REPLACE INTO prefs (key, value) VALUES ('QualitySetting', " +
                            std::to_string(GetParam()) + ")";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(RunGame({"--headless", "--data-dir", data.string(), "--level", "hill:1", "--seconds",
                       "0.5", "--dump-state", state.string()}),
              0);
    const auto doc = ReadJson(state);
    EXPECT_EQ(doc["scene"], "GamePlayKVZ");
    EXPECT_EQ(doc["qualityLevel"], GetParam());
}

INSTANTIATE_TEST_SUITE_P(Levels, StoredQualityTest, ::testing::Values(0, 2));
