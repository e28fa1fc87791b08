// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, headless, driven by a --script from a first launch through the menus into a
// level, home and back, and on through the next-level button; its state dumps show where each
// step landed.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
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
    return nlohmann::json::parse(in, nullptr, false);
}

// The house advert network as shipped, except that every request fills and its interstitial
// closes itself after a second, so that no step has to find its close button.
void WriteSettings(const fs::path& to) {
    std::ifstream in(HH_SOURCE_DIR "/assets/settings.json");
    nlohmann::json settings = nlohmann::json::parse(in);
    settings["ads"]["houseNetwork"]["fillRate"] = 1.0;
    settings["ads"]["houseNetwork"]["interstitialAutoCloseSeconds"] = 1.0;
    std::ofstream(to) << settings.dump(1);
}

std::string IntoCityLevel1() {
    return "click PlayButton\nwait 1.2\n"
           "click TractorRightArrow\nclick TractorLeftArrow\n"
           "click PlayButtonOnTractorSelectionKVZ\nwait 1.2\n"
           "click PlayButtonOnTrailerSelectionKVZ\nwait 1.2\n"
           "click CityModeButton\nwait 1.2\n"
           "click CityLevel1\n"
           "click CityPlayButton\nwait 7\n";
}

const nlohmann::json* Object(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path)
            return &o;
    return nullptr;
}

float XOf(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* o = Object(dump, path);
    return o ? (*o)["localPosition"][0].get<float>() : -1.0f;
}

// From a first launch through the menus into City level 1; the autopilot gets the driver into
// the tractor, the script pauses and goes home (through the loading scene and its advert), comes
// back into the level, lets the autopilot finish it and takes the level-complete panel's Next.
TEST(ScriptFlow, FirstLaunchIntoALevelThenHomeThenBackAndThroughNextLevel) {
    const fs::path dir =
        fs::temp_directory_path() / ("hitchhaul-flow-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteSettings(dir / "settings.json");
    const fs::path script = dir / "flow.txt";
    auto dump = [&](const char* name) { return "dump " + (dir / name).string() + "\n"; };
    std::ofstream(script) << "wait 10\n"
                          << dump("menu.json") << IntoCityLevel1() << dump("level.json")
                          << "wait 25\n"
                             "click TractorCanvas/PlayPanel/PauseButton\nwait 3\n"
                             "click TractorCanvas/PausePanel/HomeButton\nwait 15\n"
                          << dump("home.json") << IntoCityLevel1() << "wait 140\n"
                          << dump("complete.json")
                          << "click TractorCanvas/LevelCompletePanel/NextLevelButton\nwait 8\n"
                          << dump("next.json");
    ASSERT_EQ(
        RunGame({"--headless", "--data-dir", (dir / "data").string(), "--settings",
                 (dir / "settings.json").string(), "--autopilot", "--script", script.string()}),
        0);
    std::map<std::string, nlohmann::json> dumps;
    for (const char* name : {"menu", "level", "home", "complete", "next"})
        dumps[name] = ReadJson(dir / (std::string(name) + ".json"));
    fs::remove_all(dir);
    for (const auto& [name, d] : dumps)
        ASSERT_TRUE(d.is_object()) << name;

    EXPECT_EQ(dumps["menu"]["scene"], "MainMenuKVZ");
    EXPECT_EQ(dumps["menu"]["gameManager"]["IsGameFirstLoop"], false);
    EXPECT_EQ(dumps["level"]["scene"], "GamePlayKVZ");
    EXPECT_EQ(dumps["level"]["gameManager"]["IsCityMode"], true);
    EXPECT_EQ(dumps["level"]["prefs"]["SelectedTruck"], 0);
    EXPECT_FALSE(dumps["level"]["prefs"].contains("CityLevel2IsLocked"));

    EXPECT_EQ(dumps["home"]["scene"], "MainMenuKVZ");
    EXPECT_EQ(XOf(dumps["home"], "Canvas/MainMenuPanelKVZ"), 0.0f);

    const nlohmann::json* complete = Object(dumps["complete"], "TractorCanvas/LevelCompletePanel");
    ASSERT_NE(complete, nullptr);
    EXPECT_EQ((*complete)["active"], true);
    EXPECT_EQ(dumps["complete"]["prefs"]["CityLevel2IsLocked"], 0) << "level 2 unlocked";

    EXPECT_EQ(dumps["next"]["scene"], "MainMenuKVZ");
    EXPECT_EQ(XOf(dumps["next"], "Canvas/TractorSelectionPanelKVZ"), 0.0f);
    EXPECT_EQ(XOf(dumps["next"], "Canvas/MainMenuPanelKVZ"), -4000.0f);
}

} // namespace
