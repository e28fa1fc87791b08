// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Options.h"

#include <gtest/gtest.h>

namespace {
// Gives each call its own error string, so a test that only wants the result can leave errorOut
// out. An empty optional means the arguments were refused. Several tests use -> on the result
// without checking it first, which is valid only for arguments that are accepted.
std::optional<AppOptions> Parse(std::vector<std::string> args, std::string* errorOut = nullptr) {
    std::string error;
    auto o = ParseOptions(args, error);
    if (errorOut)
        *errorOut = error;
    return o;
}
} // namespace

TEST(Options, ReadsEveryFlag) {
    // The switches --autopilot and --check-levels take no value, so the element after each must be
    // read as the next flag. If one of them took a value, it would swallow --size or --quality and
    // the later checks would fail.
    auto o = Parse({"--fps",        "30",       "--data-dir", "/tmp/d",
                    "--seconds",    "2.5",      "--script",   "s.txt",
                    "--dump-state", "out.json", "--level",    "hill:1",
                    "--autopilot",  "--size",   "1920x1080",  "--screenshot",
                    "x.png",        "--seed",   "7",          "--check-levels",
                    "--quality",    "2",        "--max-fps",  "30"});
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->Headless);
    // Parsed on its own because --headless together with --screenshot is refused, and the list
    // above asks for a screenshot.
    EXPECT_TRUE(Parse({"--headless", "--seconds", "1"})->Headless);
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
    EXPECT_TRUE(o->CheckLevels);
    EXPECT_FALSE(Parse({})->CheckLevels);
    EXPECT_EQ(o->Quality, 2);
    EXPECT_EQ(o->MaxFps, 30);
    EXPECT_EQ(Parse({"--level", "hill:1", "--frames", "300"})->Frames, 300);
    const auto profile = Parse({"--frames", "10", "--passes", "--render-scale", "0.5"});
    ASSERT_TRUE(profile);
    EXPECT_TRUE(profile->Passes);
    EXPECT_FLOAT_EQ(profile->RenderScale, 0.5f);
    // Zero lies outside the accepted scales (0.2 is already refused), so it can stand for "not
    // asked" without clashing with a real value.
    EXPECT_FLOAT_EQ(Parse({})->RenderScale, 0.0f) << "the quality's scale unless asked";
}

TEST(Options, DataDirDefaultsUnderXdgDataHome) {
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    // The environment is read when the options are parsed, so the variable has to be set before
    // the call. The program's own directory name is appended to its value.
    EXPECT_EQ(Parse({})->DataDir, "/tmp/xdg/hitchhaul");
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/p", 1);
    unsetenv("XDG_DATA_HOME");
    // Without XDG_DATA_HOME the path is built from HOME, with .local/share put in between.
    EXPECT_EQ(Parse({})->DataDir, "/home/p/.local/share/hitchhaul");
}

TEST(Options, RefusesBadValuesWithAReason) {
    // Each row is a whole command line. Most hold one flag with a bad or absent value, but the
    // --headless rows are refused for the combination: --frames 10 and --screenshot x.png are both
    // accepted without it.
    const std::vector<std::vector<std::string>> bad = {
        {"--fps", "0"},
        {"--fps", "abc"},
        {"--seconds", "-1"},
        {"--size", "12"},
        {"--size", "x720"},
        {"--data-dir"},
        {"--bogus"},
        {"--frames", "0"},
        {"--frames", "2.5"},
        {"--quality", "3"},
        {"--quality", "-1"},
        {"--max-fps", "-1"},
        {"--max-fps", "fast"},
        {"--headless", "--frames", "10"},
        // A screenshot is of a drawn frame: a headless run has none to save.
        {"--headless", "--screenshot", "x.png"},
        // An empty value is a bad value for every flag that takes one.
        {"--data-dir", ""},
        {"--dump-state", ""},
        {"--settings", ""},
        {"--script", ""},
        {"--screenshot", ""},
        {"--level", ""},
        {"--scene", ""},
        {"--fps", ""},
        {"--seconds", ""},
        {"--seed", ""},
        {"--render-scale", "0.2"},
        {"--render-scale", "1.5"},
        {"--render-scale", "nan"},
        {"--render-scale"},
        {"--render-scale", ""}};
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(Parse(args, &error)) << args[0];
        // A refusal must also say why, so an empty optional with no text fails too.
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

#include "app/LevelStart.h"

// The accepted form is a known mode, a colon and a whole number, with nothing after it. The bad
// list breaks one part at a time: no colon, no number, 0 and 16 out of range, an unknown mode,
// trailing text, and no mode. The message shows the expected form whichever part was wrong.
TEST(LevelChoice, ReadsModeAndNumberAndRefusesTheRest) {
    std::string error;
    auto c = ParseLevelChoice("city:2", error);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Mode, LevelMode::City);
    EXPECT_EQ(c->Number, 2);
    for (const char* bad : {"city", "city:", "city:0", "city:16", "town:1", "hill:1x", ":3"}) {
        EXPECT_FALSE(ParseLevelChoice(bad, error)) << bad;
        EXPECT_NE(error.find("MODE:N"), std::string::npos);
    }
}

// Args holds the flag first and its value second; the test reads both positions, so a row needs at
// least two elements. Names is a piece of text the error must contain: the quoted value, or the
// permitted range as in the 1000001 row.
struct NumberCase {
    std::vector<std::string> Args;
    const char* Names; // the error names the flag and echoes the value
};

class OptionsNumbers : public ::testing::TestWithParam<NumberCase> {};

// Values that parse as numbers but are no usable amount: before, --seconds nan/inf ran forever.
TEST_P(OptionsNumbers, RefusesValuesThatAreNotFiniteAndInRange) {
    std::string error;
    EXPECT_FALSE(Parse(GetParam().Args, &error)) << GetParam().Args[1];
    EXPECT_NE(error.find(GetParam().Args[0]), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().Names), std::string::npos) << error;
}

// A plain strtod would skip the blank in ' 5' and read 0x10 as sixteen, so these rows require
// stricter parsing than the C library's. 1e308 is finite and fails on range alone.
INSTANTIATE_TEST_SUITE_P(
    Bad, OptionsNumbers,
    ::testing::Values(
        NumberCase{{"--seconds", "nan"}, "'nan'"}, NumberCase{{"--seconds", "inf"}, "'inf'"},
        NumberCase{{"--seconds", "-inf"}, "'-inf'"}, NumberCase{{"--seconds", "1e308"}, "'1e308'"},
        NumberCase{{"--seconds", "1000001"}, "from 0 to 1000000"},
        NumberCase{{"--seconds", " 5"}, "' 5'"}, NumberCase{{"--seconds", "0x10"}, "'0x10'"},
        NumberCase{{"--fps", "1001"}, "'1001'"}, NumberCase{{"--size", "99999x720"}, "'99999x720'"},
        NumberCase{{"--seed", "1.5"}, "'1.5'"}));

// Pairs with the refusals just outside: 1000 frames per second passes and 1001 does not, 1e6
// seconds passes and 1000001 does not. Zero seconds is a valid amount, although zero is refused
// for --fps and --frames.
TEST(Options, AcceptsTheEndsOfEachRange) {
    EXPECT_DOUBLE_EQ(Parse({"--seconds", "0"})->Seconds, 0.0);
    EXPECT_DOUBLE_EQ(Parse({"--seconds", "1e6"})->Seconds, 1e6);
    EXPECT_EQ(Parse({"--fps", "1000"})->Fps, 1000);
    EXPECT_EQ(Parse({"--size", "16384x64"})->Width, 16384);
}

TEST(Options, VersionAndHelpAreSwitchesAndHelpListsEveryFlag) {
    EXPECT_TRUE(Parse({"--version"})->Version);
    EXPECT_TRUE(Parse({"--help"})->Help);
    EXPECT_TRUE(Parse({"-h"})->Help);
    const std::string usage = UsageText();
    // Ties the help to the parser: a flag added to Flags() must appear in the usage text and also
    // be accepted by ParseOptions.
    for (const FlagHelp& f : Flags()) {
        EXPECT_NE(usage.find(f.Flag), std::string::npos) << f.Flag;
        // Every listed flag is one the parser knows (values given where it takes one).
        std::vector<std::string> args = {f.Flag};
        // An empty Value marks a switch. Every other listed flag except --size is tried with "1",
        // so a new flag that refuses "1", or cannot stand alone, needs its own case here.
        if (*f.Value)
            args.push_back(std::string(f.Flag) == "--size" ? "640x480" : "1");
        std::string error;
        EXPECT_TRUE(Parse(args, &error)) << f.Flag << ": " << error;
    }
    EXPECT_NE(VersionText().find("HitchHaul "), std::string::npos);
}

TEST(Options, UnknownFlagIsNamedWithoutItsControlCharacters) {
    std::string error;
    EXPECT_FALSE(Parse({"--\x1b]0;owned\x07"}, &error));
    EXPECT_EQ(error.find('\x1b'), std::string::npos) << error;
    // The escape byte comes back as four visible characters, a backslash and x1b, while the
    // printable text between the two control bytes stays as it was.
    EXPECT_NE(error.find("--\\x1b]0;owned\\x07"), std::string::npos) << error;
}

// Both are zero-terminated strings, so a row cannot contain a zero byte.
struct PrintableCase {
    const char* In;
    const char* Out;
};

class PrintableText : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableText, EscapesControlsAndBrokenBytesOnly) {
    EXPECT_EQ(Printable(GetParam().In), GetParam().Out);
}

// Complete UTF-8 sequences pass through unchanged, but c2 9b is escaped although well formed,
// because it encodes a control character. A lone 9b and the cut e2 82 are escaped byte by byte.
// Some literals are split in two because a hex escape takes in every hex digit that follows: \x9f
// followed directly by e would be read as one number.
INSTANTIATE_TEST_SUITE_P(Cases, PrintableText,
                         ::testing::Values(PrintableCase{"click Canvas/Play", "click Canvas/Play"},
                                           PrintableCase{"\x1b[2J\x1b[31mred",
                                                         "\\x1b[2J\\x1b[31mred"},
                                           PrintableCase{"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
                                           PrintableCase{"del\x7f", "del\\x7f"},
                                           PrintableCase{"Stra\xc3\x9f"
                                                         "e \xe2\x82\xac",
                                                         "Stra\xc3\x9f"
                                                         "e \xe2\x82\xac"},
                                           PrintableCase{"c1 \xc2\x9b"
                                                         "31m",
                                                         "c1 \\xc2\\x9b31m"},
                                           PrintableCase{"lone \x9b and cut \xe2\x82",
                                                         "lone \\x9b and cut \\xe2\\x82"}));
