// SPDX-License-Identifier: GPL-3.0-or-later
// A player's own level files: their fields read and refused with the field named, their records'
// key following the content and not the name, the slot that gives them their weather, and the
// folder listing that shows a broken file beside the good ones.
#include "scenes/levels/PlayerLevels.h"

#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "state/Weather.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sys/stat.h>

namespace {

// A player's level made from the shipped Parking 1: its number traded for a name, a countdown
// and a weather of its own.
std::string OwnLevel(const std::string& fields = R"("name": "Tight corner", "countdown": 120,
  "weather": "rain",)") {
    // The whole shipped file is read as text, not parsed, so whatever comments and spacing it has
    // stay in what the parser is given.
    std::ifstream in(hh::DataPath("levels") / "parking" / "1.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The match takes in the trailing comma, so the fields passed in must end with a comma of
    // their own or the text stops being valid JSON.
    const std::string number = "\"level\": 1,";
    const size_t at = text.find(number);
    EXPECT_NE(at, std::string::npos);
    return text.replace(at, number.size(), fields);
}

// Swaps the first occurrence only. A text that is not found fails the test through the EXPECT and
// comes back unchanged, because std::string::replace throws when it is given npos as a position.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before a test lists the folder.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(PlayerLevels, ReadsTheLevelWithItsOwnNameCountdownAndWeather) {
    const PlayerLevelLoad load = ParsePlayerLevel(OwnLevel(), "own.json");
    // An ASSERT, because load.Level is dereferenced further down and there is no level to look at
    // after a refusal.
    ASSERT_TRUE(load) << load.Error;
    EXPECT_EQ(load.Info.Name, "Tight corner");
    EXPECT_EQ(load.Info.CountdownSeconds, 120);
    EXPECT_EQ(load.Info.Weather, "rain");
    EXPECT_EQ(load.Level->Mode, LevelMode::Parking);
    EXPECT_EQ(load.Level->Number, 2); // the lot's rainy slot
    // The text has no "checked" field, so the level does not count as checked.
    EXPECT_FALSE(load.Info.Checked());
    EXPECT_EQ(PlayerLevelRecordName(load.Info), "User" + load.Info.ContentHash);
}

TEST(PlayerLevels, RefusesEveryBrokenFieldByName) {
    // The last two arguments turn exceptions off and let the parser skip comments, which plain
    // JSON does not allow.
    nlohmann::json crowded = nlohmann::json::parse(
        OwnLevel(R"("name": "x", "countdown": 120, "weather": "day",)"), nullptr, false, true);
    // Emptied first, so the hurdles Parking 1 brings along do not count and the message can name
    // exactly 300, which is over the limit of 256.
    crowded["hurdles"] = nlohmann::json::array();
    for (int i = 0; i < 300; ++i)
        crowded["hurdles"].push_back({{"center", {0, 40}}, {"size", {1, 1, 1}}});
    // Error is a part of the expected message, not all of it. The countdown given as text, for
    // example, is matched on "countdown: expected whole seconds" without the range. The values 29
    // and 501 sit one outside each end of 30 to 500, and the long name is one character over 40.
    const struct {
        const char* Name;
        std::string Text;
        const char* Error;
    } cases[] = {
        {"no name", OwnLevel(R"("countdown": 120, "weather": "rain",)"), "name: missing field"},
        {"a number instead", OwnLevel(R"("level": 1, "name": "x", "countdown": 120,
          "weather": "day",)"),
         "unknown field \"level\""},
        {"empty name", OwnLevel(R"("name": "", "countdown": 120, "weather": "day",)"),
         "name: expected 1 to 40 characters"},
        {"name of 41", OwnLevel(R"("name": "12345678901234567890123456789012345678901",
          "countdown": 120, "weather": "day",)"),
         "name: expected 1 to 40 characters"},
        {"escape in the name",
         OwnLevel("\"name\": \"a\\u001b[2Jb\", \"countdown\": 120, "
                  "\"weather\": \"day\","),
         "name: expected 1 to 40 characters"},
        {"countdown too short", OwnLevel(R"("name": "x", "countdown": 29, "weather": "day",)"),
         "countdown: expected whole seconds from 30 to 500"},
        {"countdown too long", OwnLevel(R"("name": "x", "countdown": 501, "weather": "day",)"),
         "countdown: expected whole seconds from 30 to 500"},
        {"countdown as text", OwnLevel(R"("name": "x", "countdown": "120", "weather": "day",)"),
         "countdown: expected whole seconds"},
        {"unknown weather", OwnLevel(R"("name": "x", "countdown": 120, "weather": "fog",)"),
         "weather: expected one of day, snow, rain, night"},
        {"snow in the lot", OwnLevel(R"("name": "x", "countdown": 120, "weather": "snow",)"),
         "weather: the parking has day and rain only"},
        {"newer format", OwnLevel(R"("version": 2, "name": "x", "countdown": 120,
          "weather": "day",)"),
         "version: made for a newer game"},
        {"bad check mark", OwnLevel(R"("name": "x", "countdown": 120, "weather": "day",
          "checked": {"gameVersion": 1},)"),
         "checked: expected"},
        {"too many hurdles", crowded.dump(), "hurdles: 300 entries; a level holds at most 256"},
        {"not JSON", "{\"name\": ", "not valid JSON"},
        {"not an object", "[1, 2]", "level: expected an object"},
    };
    for (const auto& c : cases) {
        const PlayerLevelLoad load = ParsePlayerLevel(c.Text, "own.json");
        EXPECT_FALSE(load) << c.Name;
        EXPECT_NE(load.Error.find(c.Error), std::string::npos) << c.Name << ": " << load.Error;
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that each message begins with the name handed to the parser, even when the text is not
        // JSON at all.
        EXPECT_EQ(load.Error.rfind("own.json: ", 0), 0u) << c.Name << ": " << load.Error;
    }
}

TEST(PlayerLevels, RecordsFollowTheContentNotTheName) {
    const std::string original = OwnLevel();
    // Parses a text and gives the name its records are kept under, so two texts can be compared by
    // that name alone. A text that is refused fails the test here.
    const auto key = [](const std::string& text) {
        const PlayerLevelLoad load = ParsePlayerLevel(text, "own.json");
        EXPECT_TRUE(load) << load.Error;
        return PlayerLevelRecordName(load.Info);
    };
    // Renamed, re-spaced, commented or marked checked: the same level, the same records.
    EXPECT_EQ(key(original), key(Replace(original, "Tight corner", "My first bay")));
    // One comment line in front and one space before the first comma: the bytes differ but the
    // values do not, so the hash cannot be taken over the raw text.
    EXPECT_EQ(key(original), key("// made by hand\n" + Replace(original, ",", " ,")));
    // The check mark carries a content hash of "0", which must neither become the level's key nor
    // change it.
    EXPECT_EQ(key(original), key(Replace(original, "\"weather\": \"rain\",",
                                         R"("weather": "rain", "checked": {"gameVersion": "0.2.0",
                             "contentHash": "0"},)")));
    // Edited: another level, with records of its own.
    EXPECT_NE(key(original), key(Replace(original, "\"countdown\": 120", "\"countdown\": 121")));
    // The weather is part of the content too: rain traded for day gives the level separate
    // records.
    EXPECT_NE(key(original),
              key(Replace(original, "\"weather\": \"rain\"", "\"weather\": \"day\"")));
}

TEST(PlayerLevels, EachWeatherIsPlayedInASlotDressedForIt) {
    for (LevelMode mode : kAllLevelModes) {
        const LevelEnvironmentKind environment = EnvironmentFor(mode);
        // City and Parking offer only day and rain; the other environments offer all four
        // weathers.
        const bool town = environment == LevelEnvironmentKind::City ||
                          environment == LevelEnvironmentKind::Parking;
        // Pairs the word used in a level file with the weather the slot must show. The word "day"
        // stands for Weather::Green.
        const struct {
            const char* Name;
            Weather Dressed;
        } weathers[] = {{"day", Weather::Green},
                        {"snow", Weather::Snow},
                        {"rain", Weather::Rain},
                        {"night", Weather::Night}};
        for (const auto& w : weathers) {
            const auto slot = PlayerLevelSlot(mode, w.Name);
            // For Parking and "snow", town is true and the weather is neither Green nor Rain, so
            // no slot is expected. For Hill, with town false, each of the four words must give
            // one.
            const bool offered = !town || w.Dressed == Weather::Green || w.Dressed == Weather::Rain;
            ASSERT_EQ(slot.has_value(), offered) << LevelModeName(mode) << " " << w.Name;
            if (slot) {
                // Goes the other way round: the slot found for the word is given to WeatherFor,
                // which must answer with the weather that was asked for.
                EXPECT_EQ(WeatherFor(environment, *slot), w.Dressed)
                    << LevelModeName(mode) << " " << w.Name;
            }
        }
    }
}

TEST(PlayerLevels, TheFolderListsBrokenFilesWithTheirReasonBesideTheGoodOnes) {
    // The broken files below are there on purpose, so log lines about them are kept off the test's
    // output.
    hh::Log::SetEcho(false);
    hh::test::TempFolder folder;
    const auto& dir = folder.Path();
    Write(dir / "b.json", OwnLevel(R"("name": "Zig zag", "countdown": 120, "weather": "day",)"));
    Write(dir / "a.json", OwnLevel(R"("name": "Around the lot", "countdown": 90,
      "weather": "rain",)"));
    Write(dir / "broken.json", OwnLevel(R"("name": "Broken", "countdown": 5, "weather": "day",)"));
    // Has another extension and must not be listed at all: six entries are put in the folder and
    // five are expected.
    Write(dir / "notes.txt", "not a level");
    // The content is a good level, so the only reason to refuse this one is the semicolon in its
    // file name.
    Write(dir / "bad;name.json", OwnLevel());
    // Opening a pipe for reading normally blocks until something opens it for writing. A listing
    // that simply opened whatever ends in .json would hang here instead of reporting that it
    // cannot read it.
    ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0600), 0);

    const std::vector<PlayerLevelEntry> entries = ListPlayerLevels(dir);
    std::vector<std::string> order;
    // Reduces each entry to one line, the level's name for a good file and the stem with its
    // reason for a broken one, so the order can be checked and printed on failure.
    for (const auto& e : entries)
        order.push_back(e.Load ? e.Load.Info.Name : e.Stem + " (" + e.Load.Error + ")");
    // An ASSERT, because the checks below index up to order[4].
    ASSERT_EQ(entries.size(), 5u) << ::testing::PrintToString(order);
    EXPECT_EQ(order[0], "Around the lot");
    EXPECT_EQ(order[1], "Zig zag");
    // Broken ones sort by their file's name, after the names that start with capitals.
    EXPECT_NE(order[2].find("bad;name.json: the file name may hold"), std::string::npos)
        << order[2];
    EXPECT_NE(order[3].find("broken.json: countdown: expected whole seconds"), std::string::npos)
        << order[3];
    EXPECT_NE(order[4].find("pipe.json: cannot read"), std::string::npos) << order[4];
}

// A stem becomes part of a path inside the folder, so the empty one, the dot names, both kinds of
// slash, a leading dot, a line break and a colon are all refused.
TEST(PlayerLevels, StemsThatCouldLeaveTheFolderAreRefused) {
    for (const char* stem : {"", ".", "..", "../x", "a/b", ".hidden", "a\\b", "x\ny", "a:b"})
        EXPECT_FALSE(ValidPlayerLevelStem(stem)) << stem;
    // Spaces, dashes, underscores and a dot further in are fine: "bay-3_b.v2" passes while
    // ".hidden" does not.
    for (const char* stem : {"farm", "My farm 2", "bay-3_b.v2"})
        EXPECT_TRUE(ValidPlayerLevelStem(stem)) << stem;
}

} // namespace
