// SPDX-License-Identifier: GPL-3.0-or-later
// The whole way from the first launch into a level, played with key steps only (plus waits and
// dumps), by the real program.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

nlohmann::json Read(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

const nlohmann::json* Object(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"]) {
        if (o["path"] == path)
            return &o;
    }
    return nullptr;
}

TEST(KeyboardPlay, FromTheFirstLaunchIntoALevelAndBackWithKeysAlone) {
    const fs::path dir = fs::temp_directory_path() / ("hitchhaul-keys-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ifstream in(HH_KEY_SCRIPT);
    ASSERT_TRUE(in) << HH_KEY_SCRIPT;
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    for (size_t at; (at = script.find("@DIR@")) != std::string::npos;)
        script.replace(at, 5, dir.string());
    std::ofstream(dir / "keys.txt") << script;
    // The script closes a house advert where one comes; with the shipped fill rate (0.9) one
    // run in ten has none there and the keys land elsewhere. A player's own settings make it
    // always come.
    fs::create_directories(dir / "config" / "hitchhaul");
    std::ofstream(dir / "config" / "hitchhaul" / "settings.json")
        << R"({"ads": {"houseNetwork": {"fillRate": 1.0}}})";
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);

    ASSERT_EQ(hh::test::RunGameProcess(HH_GAME_BINARY, {"--headless", "--seed", "7", "--data-dir",
                                                        (dir / "data").string(), "--script",
                                                        (dir / "keys.txt").string()}),
              0);
    const auto onFoot = Read(dir / "k1.json");
    EXPECT_EQ(onFoot["scene"], "GamePlayKVZ") << "Return led through every menu page";
    EXPECT_EQ(onFoot["prefs"]["Gdpr"], "ShowRelevant") << "the first Return chose the first choice";
    EXPECT_EQ(onFoot["prefs"]["ConsentAsked"], 1);
    const auto driving = Read(dir / "k2.json");
    const auto* driver = Object(driving, "FirstPersonCharacter");
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ((*driver)["active"], false) << "W walked to the tractor and Return got in";
    const auto* hud = Object(driving, "PlayUIKVZ");
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->at("components")["PlayUIKVZ"]["IsTopCameraOn"], true) << "C";
    EXPECT_EQ(hud->at("components")["PlayUIKVZ"]["IsHeadlightsOn"], true) << "L";
    EXPECT_EQ(Object(driving, "TractorCanvas/StartEngineButton")->at("active"), false) << "I";
    const auto paused = Read(dir / "k3.json");
    EXPECT_EQ(paused["timeScale"], 0.0) << "Escape paused";
    EXPECT_EQ(paused["scene"], "GamePlayKVZ");
    if (!HasFailure())
        fs::remove_all(dir);
}

// Rebound on the controls screen, a key is kept when the game closes and read by the next run.
TEST(KeyboardPlay, ARebindingSurvivesARestart) {
    const fs::path dir =
        fs::temp_directory_path() / ("hitchhaul-rebind-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "rebind.txt") << "wait 11\nclick SettingsButton\nwait 0.6\n"
                                         "click ControlsButton\nwait 0.3\nclick Rebind1Button\n"
                                         "wait 0.1\nkey X 0.05\nwait 0.2\n";
    const std::string data = (dir / "data").string();
    ASSERT_EQ(hh::test::RunGameProcess(HH_GAME_BINARY, {"--headless", "--data-dir", data,
                                                        "--script", (dir / "rebind.txt").string()}),
              0);
    ASSERT_EQ(hh::test::RunGameProcess(HH_GAME_BINARY,
                                       {"--headless", "--data-dir", data, "--seconds", "0.5",
                                        "--dump-state", (dir / "after.json").string()}),
              0);
    const auto after = Read(dir / "after.json");
    EXPECT_EQ(after["prefs"]["KeyCamera"], "X");
    EXPECT_FALSE(after["prefs"].contains("KeyLights")) << "only what was rebound is stored";
    if (!HasFailure())
        fs::remove_all(dir);
}

} // namespace
