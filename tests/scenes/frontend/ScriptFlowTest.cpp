// The real program, headless, driven by a --script from a first launch through the menus into a
// level; its state dumps show where each step landed.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

int RunGame(std::vector<std::string> args) {
    args.insert(args.begin(), HH_GAME_BINARY);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

TEST(ScriptFlow, FirstLaunchThroughTheMenusIntoALevel) {
    const fs::path dir =
        fs::temp_directory_path() / ("hitchhaul-flow-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path script = dir / "flow.txt";
    std::ofstream(script) << "wait 10\n"
                             "dump "
                          << (dir / "menu.json").string()
                          << "\n"
                             "click PlayButton\nwait 1.2\n"
                             "click TractorRightArrow\nclick TractorLeftArrow\n"
                             "click PlayButtonOnTractorSelectionKVZ\nwait 1.2\n"
                             "click PlayButtonOnTrailerSelectionKVZ\nwait 1.2\n"
                             "click CityModeButton\nwait 1.2\n"
                             "click CityLevel1\n"
                             "click CityPlayButton\nwait 7\n"
                             "dump "
                          << (dir / "level.json").string() << "\n";
    ASSERT_EQ(
        RunGame({"--headless", "--data-dir", (dir / "data").string(), "--script", script.string()}),
        0);
    const auto menu = ReadJson(dir / "menu.json");
    const auto level = ReadJson(dir / "level.json");
    fs::remove_all(dir);
    ASSERT_TRUE(menu.is_object());
    ASSERT_TRUE(level.is_object());
    EXPECT_EQ(menu["scene"], "MainMenuKVZ");
    EXPECT_EQ(menu["gameManager"]["IsGameFirstLoop"], false);
    EXPECT_EQ(level["scene"], "GamePlayKVZ");
    EXPECT_EQ(level["gameManager"]["IsCityMode"], true);
    EXPECT_EQ(level["prefs"]["SelectedTruck"], 0);
}

} // namespace
