#include "app/Options.h"

#include <gtest/gtest.h>

namespace {
std::optional<AppOptions> Parse(std::vector<std::string> args, std::string* errorOut = nullptr) {
    std::string error;
    auto o = ParseOptions(args, error);
    if (errorOut)
        *errorOut = error;
    return o;
}
} // namespace

TEST(Options, ReadsEveryFlag) {
    auto o = Parse({"--headless",   "--fps",
                    "30",           "--data-dir",
                    "/tmp/d",       "--seconds",
                    "2.5",          "--script",
                    "s.txt",        "--dump-state",
                    "out.json",     "--level",
                    "hill:1",       "--autopilot",
                    "--size",       "1920x1080",
                    "--screenshot", "x.png",
                    "--seed",       "7",
                    "--quality",    "2",
                    "--max-fps",    "30"});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->Headless);
    EXPECT_EQ(o->Fps, 30);
    EXPECT_EQ(o->DataDir, "/tmp/d");
    EXPECT_DOUBLE_EQ(o->Seconds, 2.5);
    EXPECT_EQ(o->ScriptPath, "s.txt");
    EXPECT_EQ(o->DumpStatePath, "out.json");
    EXPECT_EQ(o->Level, "hill:1");
    EXPECT_TRUE(o->Autopilot);
    EXPECT_EQ(o->Width, 1920);
    EXPECT_EQ(o->Height, 1080);
    EXPECT_EQ(o->ScreenshotPath, "x.png");
    EXPECT_EQ(o->Seed, 7u);
    EXPECT_EQ(o->Quality, 2);
    EXPECT_EQ(o->MaxFps, 30);
    EXPECT_EQ(Parse({"--level", "hill:1", "--frames", "300"})->Frames, 300);
}

TEST(Options, DataDirDefaultsUnderXdgDataHome) {
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(Parse({})->DataDir, "/tmp/xdg/hitchhaul");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/p", 1);
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Parse({})->DataDir, "/home/p/.local/share/hitchhaul");
}

TEST(Options, RefusesBadValuesWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {"--fps", "0"},        {"--fps", "abc"},
        {"--seconds", "-1"},   {"--size", "12"},
        {"--size", "x720"},    {"--data-dir"},
        {"--bogus"},           {"--frames", "0"},
        {"--frames", "2.5"},   {"--quality", "3"},
        {"--quality", "-1"},   {"--max-fps", "-1"},
        {"--max-fps", "fast"}, {"--headless", "--frames", "10"}};
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(Parse(args, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

#include "app/LevelStart.h"

TEST(LevelChoice, ReadsModeAndNumberAndRefusesTheRest) {
    std::string error;
    auto c = ParseLevelChoice("city:2", error);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Mode, "city");
    EXPECT_EQ(c->Number, 2);
    for (const char* bad : {"city", "city:", "city:0", "city:16", "town:1", "hill:1x", ":3"}) {
        EXPECT_FALSE(ParseLevelChoice(bad, error)) << bad;
        EXPECT_NE(error.find("MODE:N"), std::string::npos);
    }
}
