// SPDX-License-Identifier: GPL-3.0-or-later
// Reading level documents: a valid one comes through with ground and absolute heights kept
// apart; every kind of broken one comes back as an error naming the field, never a crash.
#include "scenes/levels/LevelData.h"

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Runs level text through ParseLevel directly, and through LoadLevel and PlayedLevel by way of
// files in a temporary folder. This one valid document feeds nearly everything: it is parsed as it
// stands, altered by one replacement for each broken case, and written out under several file
// names. Its exact spelling, spacing and field order therefore matter, because the broken cases
// search for pieces of it. The last test also redirects the folder that played levels come from,
// and must point it back when done.
const char* kValid = R"({
  "mode": "city", "level": 2,
  "tractor": {"pos": [10, 20], "yaw": 90},
  "trailer": {"pos": [-1, 20], "yaw": 90},
  "driver": {"pos": [8, 30]},
  "getIn": {"center": [10, 22.5], "size": [3, 2.5, 4]},
  "route": [[10, 20], [50, 4.5, 20]],
  "parking": {"center": [50, 20], "size": [6, 3, 10], "yaw": 90},
  "hurdles": [{"center": [30, 30], "size": [1, 1, 1]}],
  "landslides": [{"trigger": {"center": [30, 20], "size": [8, 4, 8]}, "stones": [[30, 35]]}],
  "gates": [{"center": [40, 20], "size": [16, 4, 4], "yaw": 90}],
  "traffic": [{"waypoints": [[0, 0], [0, 80], [80, 80]], "cars": 3}]
})";

TEST(ParseLevel, ReadsEveryPartOfAValidDocument) {
    // The mode and number arguments are what the file's place implies; the document has to agree
    // with both, and the name is used as the prefix of errors.
    LevelLoad load = ParseLevel(kValid, "city/2.json", LevelMode::City, 2);
    ASSERT_TRUE(load) << load.Error;
    const LevelData& level = *load.Level;
    EXPECT_EQ(level.Mode, LevelMode::City);
    EXPECT_EQ(level.Number, 2);
    EXPECT_FLOAT_EQ(level.Tractor.YawDegrees, 90.0f);
    EXPECT_FLOAT_EQ(level.Driver.YawDegrees, 0.0f) << "yaw defaults to 0";
    ASSERT_EQ(level.Route.size(), 2u);
    EXPECT_FALSE(level.Route[0].Y.has_value()) << "[x, z] sits on the ground";
    // Fatal, because the next line dereferences the optional. In a point of three numbers the
    // height is the middle one, so 20 is Z.
    ASSERT_TRUE(level.Route[1].Y.has_value());
    EXPECT_FLOAT_EQ(*level.Route[1].Y, 4.5f);
    EXPECT_FLOAT_EQ(level.Route[1].Z, 20.0f);
    EXPECT_EQ(level.GetInZone.Size, hh::Vec3(3, 2.5f, 4));
    ASSERT_EQ(level.Landslides.size(), 1u);
    EXPECT_EQ(level.Landslides[0].Stones.size(), 1u);
    ASSERT_EQ(level.Traffic.size(), 1u);
    EXPECT_EQ(level.Traffic[0].Cars, 3);
    EXPECT_EQ(level.Traffic[0].Waypoints.size(), 3u);
    // The document has no water field at all: a list left out reads as empty and is not an error.
    EXPECT_TRUE(level.Water.empty());
}

// One edit of the valid document and the message it must cause. Find has to match the text
// character for character.
struct BrokenCase {
    const char* Name;
    std::string Find;    // text of the valid document to replace...
    std::string Replace; // ...with this
    std::string Error;   // expected part of the error message
};

// Replaces the first match only. The text "yaw": 90} occurs several times, and the first belongs
// to the tractor, which is why that case expects an error about tractor.yaw.
std::string Mutate(const BrokenCase& c) {
    std::string text = kValid;
    const size_t at = text.find(c.Find);
    // Reports a search text that no longer occurs in the document. The unchanged text is then
    // returned, which parses, so the calling test fails as well.
    EXPECT_NE(at, std::string::npos) << c.Find;
    if (at != std::string::npos)
        text.replace(at, c.Find.size(), c.Replace);
    return text;
}

class BrokenLevel : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLevel, IsAnErrorNamingTheFault) {
    LevelLoad load = ParseLevel(Mutate(GetParam()), "city/2.json", LevelMode::City, 2);
    EXPECT_FALSE(load);
    // Both parts are searched for separately: the source name with its colon, then the field and
    // reason, so wording around them may vary.
    EXPECT_NE(load.Error.find("city/2.json: "), std::string::npos) << load.Error;
    EXPECT_NE(load.Error.find(GetParam().Error), std::string::npos) << load.Error;
}

// Each row breaks one thing. In the last two rows the parking box is 6 by 10 and turned by 90
// degrees, so it reaches 5 m in x and 3 m in z from its centre. A route ending at x 30 is 15 m
// short of the edge at x 45, and one ending at z 20 is 37 m short of the edge at z 57. The marker
// at z -257 is just 1 m past the ground's edge.
const BrokenCase kBroken[] = {
    {"NotJson", "\"mode\": \"city\",", "\"mode\": \"city\"", "not valid JSON"},
    {"RootNotObject", kValid, "[1, 2]", "level: expected an object"},
    {"MissingMarker", "\"driver\": {\"pos\": [8, 30]},", "", "missing field \"driver\""},
    {"MisspelledField", "\"hurdles\"", "\"hurdels\"", "unknown field \"hurdels\""},
    {"UnknownMode", "\"city\"", "\"moon\"", "unknown mode \"moon\""},
    {"ModeNotString", "\"city\"", "3", "mode: expected a mode name"},
    {"ModeOfAnotherFolder", "\"city\"", "\"hill\"", "file is in the city folder"},
    {"NumberOfAnotherFile", "\"level\": 2", "\"level\": 3", "file name says level 2"},
    {"LevelZero", "\"level\": 2", "\"level\": 0", "level: expected 1 to 15"},
    {"LevelFraction", "\"level\": 2", "\"level\": 2.5", "level: expected a whole number"},
    {"RouteOfOnePoint", "[[10, 20], [50, 4.5, 20]]", "[[10, 20]]",
     "route: expected at least 2 entries"},
    {"PointOfFourNumbers", "[50, 4.5, 20]", "[50, 20, 4.5, 1]", "route[1]: expected [x, z]"},
    {"CoordinateAsText", "\"pos\": [10, 20]", "\"pos\": [\"10\", 20]",
     "tractor.pos[0]: expected a number"},
    {"CoordinateFarAway", "\"pos\": [10, 20]", "\"pos\": [1e12, 20]",
     "tractor.pos[0]: number out of range"},
    {"BoxWithoutSize", ", \"size\": [6, 3, 10], \"yaw\": 90}", ", \"yaw\": 90}",
     "parking: missing field \"size\""},
    {"FlatBox", "[3, 2.5, 4]", "[3, 0, 4]", "getIn.size: sizes must be above zero"},
    {"YawAsText", "\"yaw\": 90}", "\"yaw\": \"east\"}", "tractor.yaw: expected a number"},
    {"HurdlesNotList", "\"hurdles\": [{\"center\": [30, 30], \"size\": [1, 1, 1]}]",
     "\"hurdles\": {}", "hurdles: expected a list"},
    {"LandslideWithoutStones", "\"stones\": [[30, 35]]", "\"stones\": []",
     "landslides[0].stones: expected at least 1 entries"},
    {"TrafficWithoutCars", "\"cars\": 3", "\"cars\": 0", "traffic[0].cars: expected 1 to 16"},
    {"TrafficOfOneWaypoint", "[[0, 0], [0, 80], [80, 80]]", "[[0, 0]]",
     "traffic[0].waypoints: expected at least 2 entries"},
    {"MarkerOffTheGround", "\"driver\": {\"pos\": [8, 30]}", "\"driver\": {\"pos\": [8, -257]}",
     "driver.pos: outside the city ground (x 8.0, z -257.0; it spans x -256.0 to 256.0"},
    {"RoutePointOffTheGround", "[50, 4.5, 20]", "[50, 4.5, 900]",
     "route[1]: outside the city ground"},
    {"StoneOffTheGround", "[[30, 35]]", "[[30, 35], [-300, 35]]",
     "landslides[0].stones[1]: outside the city ground"},
    {"TrafficOffTheGround", "[80, 80]]", "[80, 300]]",
     "traffic[0].waypoints[2]: outside the city ground"},
    {"GateOffTheGround", "\"center\": [40, 20]", "\"center\": [400, 20]",
     "gates[0].center: outside the city ground"},
    {"RouteShortOfTheParking", "[[10, 20], [50, 4.5, 20]]", "[[10, 20], [30, 4.5, 20]]",
     "route: ends 15.0 m short of the parking volume"},
    {"ParkingAwayFromTheRoute", "\"center\": [50, 20], \"size\": [6, 3, 10]",
     "\"center\": [50, 60], \"size\": [6, 3, 10]", "route: ends 37.0 m short"},
};

// Row names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenLevel, testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ParseLevel, ModeNamesReadBackAndIgnoreCase) {
    for (LevelMode mode : kAllLevelModes)
        EXPECT_EQ(LevelModeFromName(LevelModeName(mode)), mode);
    EXPECT_EQ(LevelModeFromName("Parking"), LevelMode::Parking);
    // Only an exact mode name, apart from case, is accepted; text that merely contains one gives
    // an empty optional.
    EXPECT_FALSE(LevelModeFromName("../city").has_value());
    EXPECT_FALSE(LevelModeFromName("").has_value());
}

// A folder of level files made by the test.
class LevelFolder : public testing::Test {
protected:
    void SetUp() override {
        // With an empty root the folder below would be created relative to the working directory.
        ASSERT_FALSE(root.empty());
        // Only the city folder is made; one test relies on the hill folder being absent.
        std::filesystem::create_directories(root / "city");
        // The log is shared between tests, and some of them count its lines.
        hh::Log::Clear();
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before a test reads it.
        std::ofstream(root / "city" / name) << text;
    }
    // Must stay declared before root: members are initialised in declaration order, and root is
    // taken from this one.
    hh::test::TempFolder folder{"hh-levels"};
    const std::filesystem::path root = folder.Path();
};

TEST_F(LevelFolder, LoadsAFileAndListsWhatExists) {
    Write("2.json", kValid);
    // An empty object is no valid level, yet 7 is expected in the list below: listing goes by the
    // files present, not by their content.
    Write("7.json", "{}");
    LevelLoad load = LoadLevel(LevelMode::City, 2, root);
    ASSERT_TRUE(load) << load.Error;
    EXPECT_EQ(load.Level->Traffic.size(), 1u);
    EXPECT_EQ(AvailableLevels(LevelMode::City, root), (std::vector<int>{2, 7}));
    // A mode whose folder does not exist gives an empty list.
    EXPECT_TRUE(AvailableLevels(LevelMode::Hill, root).empty());
}

TEST_F(LevelFolder, FailuresAreValuesWithOneLogLine) {
    Write("3.json", kValid); // declares level 2
    Write("4.json", "");
    // 2 << 20 is 2,097,152 spaces. They are not valid JSON either, but the size is the reason
    // expected.
    Write("5.json", std::string(2 << 20, ' '));
    const struct {
        int Number;
        const char* Reason;
    } cases[] = {{1, "cannot read"},
                 {3, "file name says level 3"},
                 {4, "not valid JSON"},
                 {5, "file too large"}};
    for (const auto& c : cases) {
        // Cleared for each case, so the count below covers this one load.
        hh::Log::Clear();
        LevelLoad load = LoadLevel(LevelMode::City, c.Number, root);
        EXPECT_FALSE(load) << c.Number;
        EXPECT_NE(load.Error.find(c.Reason), std::string::npos) << load.Error;
        // The logged line is the returned error behind a fixed prefix, so the two texts have to
        // change together.
        const std::string line = "Error: Level file " + load.Error;
        EXPECT_EQ(hh::Log::Count(line), 1) << line;
    }
}

TEST_F(LevelFolder, LevelsArePlayedOnlyFromTheirOwnFiles) {
    Write("2.json", kValid);
    Write("3.json", "{\"mode\": \"city\"");
    // PlayedLevel and LevelPlayable take no folder argument; they read from whichever one was set
    // here.
    UseLevelsFolder(root);
    const LevelData* two = PlayedLevel(LevelMode::City, 2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->Number, 2);
    // Compares addresses, not content: the second call must hand out the same loaded object.
    EXPECT_EQ(PlayedLevel(LevelMode::City, 2), two) << "read once";
    // Broken, missing (not a replay of another level) and out of range: nothing to play.
    for (int n : {3, 6, 0, 16}) {
        EXPECT_EQ(PlayedLevel(LevelMode::City, n), nullptr) << n;
        EXPECT_FALSE(LevelPlayable(LevelMode::City, n)) << n;
    }
    EXPECT_TRUE(LevelPlayable(LevelMode::City, 2));
    // Level 3 was asked for twice in the loop, by PlayedLevel and by LevelPlayable. One log line
    // shows that a failed read is remembered too.
    EXPECT_EQ(hh::Log::Count("Error: Level file " + (root / "city" / "3.json").string() +
                             ": not valid JSON"),
              1);
    // The setting outlives this test, so it is put back before the temporary folder goes away.
    UseLevelsFolder(DefaultLevelsDir());
    // Level 6 was just found missing in the temporary folder. Finding it now shows that changing
    // the folder also drops remembered results.
    EXPECT_TRUE(LevelPlayable(LevelMode::City, 6)) << "the shipped folder again";
}

} // namespace
