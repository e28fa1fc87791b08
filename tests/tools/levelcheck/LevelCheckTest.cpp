// SPDX-License-Identifier: GPL-3.0-or-later
// The level checker: its verdict and table for every kind of result, and a real check over a
// small folder holding one good, one broken and many missing level files.
#include "tools/levelcheck/LevelCheck.h"

#include "engine/core/Log.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Builds a result for city 4. A row with a file error counts as not played, and only a completed
// run has an empty phase, so the phase text can show up in the table for the other outcomes.
LevelCheckRow Row(AutopilotOutcome outcome, double seconds, int countdown = 200,
                  std::string fileError = "") {
    LevelCheckRow row;
    row.Mode = LevelMode::City;
    row.Number = 4;
    row.CountdownSeconds = countdown;
    row.FileError = std::move(fileError);
    row.Played = row.FileError.empty();
    row.Play.Outcome = outcome;
    row.Play.Seconds = seconds;
    row.Play.Phase = outcome == AutopilotOutcome::Completed ? "" : "driving the route";
    return row;
}

// With a 200 s countdown a fifth is 40 s: 160 s used leaves exactly 40 and still passes, while 170
// s leaves 30 and fails although the level was completed. A countdown of 0 fails even a run
// completed in 10 s.
TEST(LevelCheck, PassesOnlyCompletedLevelsWithAFifthOfTheCountdownLeft) {
    const struct {
        const char* Name;
        LevelCheckRow Row;
        bool Passed;
        // Matched as a substring, so a case may give only the start or the end of its line; the
        // spaces between columns are part of the match.
        const char* Line; // the row's line in the table
    } cases[] = {
        {"completed in time", Row(AutopilotOutcome::Completed, 120.0), true,
         "city 4          200 s    120.0 s     80.0 s  completed"},
        {"completed on the line", Row(AutopilotOutcome::Completed, 160.0), true,
         "city 4          200 s    160.0 s     40.0 s  completed"},
        {"completed late", Row(AutopilotOutcome::Completed, 170.0), false,
         "170.0 s     30.0 s  completed, under a fifth of the countdown left"},
        {"failed", Row(AutopilotOutcome::Failed, 40.0), false,
         "40.0 s    160.0 s  failed (driving the route)"},
        {"time ran out", Row(AutopilotOutcome::TimesUp, 200.0), false,
         "0.0 s  time ran out (driving the route)"},
        {"no countdown", Row(AutopilotOutcome::Completed, 10.0, 0), false, "city 4            0 s"},
        {"file broken", Row(AutopilotOutcome::Playing, 0.0, 200, "city/4.json: route[2]: x"), false,
         "city 4          200 s          -          -  not loaded"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LevelCheckPassed(c.Row), c.Passed) << c.Name;
        const std::string table = FormatLevelCheck({c.Row});
        EXPECT_NE(table.find(c.Line), std::string::npos) << c.Name << "\n" << table;
        EXPECT_NE(table.find(c.Passed ? "1 of 1 levels pass" : "0 of 1 levels pass"),
                  std::string::npos)
            << c.Name;
    }
    // A file that cannot be loaded is named with its fault above the table.
    const std::string table =
        FormatLevelCheck({Row(AutopilotOutcome::Playing, 0.0, 200, "city/4.json: route[2]: x")});
    // Searching backwards from position 0 can match only at the very start, so the fault must be
    // the first line and the table's header must follow it directly.
    EXPECT_EQ(table.rfind("Level file city/4.json: route[2]: x\nlevel ", 0), 0u) << table;
}

TEST(LevelCheck, CatalogCountdownsAreTheLevelsOwn) {
    EXPECT_EQ(CatalogCountdown(LevelMode::Hill, 1), 250);
    EXPECT_EQ(CatalogCountdown(LevelMode::Parking, 15), 300);
    // One past the fifteen levels of a mode: an unknown number gives 0.
    EXPECT_EQ(CatalogCountdown(LevelMode::Bumpy, 16), 0);
}

TEST(LevelCheck, ChecksAFolderOfGoodBrokenAndMissingFiles) {
    const hh::test::TempFolder folder("hh-levelcheck");
    const std::filesystem::path& root = folder.Path();
    // With an empty root the paths below would be relative and the files would land in the working
    // directory, so the test stops here.
    ASSERT_FALSE(root.empty());
    std::filesystem::create_directories(root / "parking");
    std::filesystem::copy_file(LevelFilePath(DefaultLevelsDir(), LevelMode::Parking, 6),
                               LevelFilePath(root, LevelMode::Parking, 6));
    std::ifstream good(LevelFilePath(root, LevelMode::Parking, 6));
    std::string text((std::istreambuf_iterator<char>(good)), {});
    // Level 7: level 6's layout with its parking volume moved off the route's end.
    const std::string from = "\"parking\": {\"center\": [";
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos);
    // The digit goes in front of the centre's first number, so 20 would become 120. The text still
    // parses, and the fault shows up only when the route's end is compared with the volume.
    text.insert(at + from.size(), "1");
    // The 10 is the length of the text searched for; if it were absent, replace would throw.
    text.replace(text.find("\"level\": 6"), 10, "\"level\": 7");
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // check reads it.
    std::ofstream(LevelFilePath(root, LevelMode::Parking, 7)) << text;
    UseLevelsFolder(root);

    const std::vector<LevelCheckRow> rows = CheckLevels(2);
    // The levels folder is shared by the whole process. It is put back before the first assertion
    // on the rows, since a failed ASSERT returns at once and would leave later tests on the
    // temporary folder.
    UseLevelsFolder(DefaultLevelsDir());

    // Five modes of fifteen levels: missing files get rows too. The fixed indexes below rely on
    // this size.
    ASSERT_EQ(rows.size(), 75u);
    int played = 0;
    for (const LevelCheckRow& row : rows) {
        const bool good = row.Mode == LevelMode::Parking && row.Number == 6;
        EXPECT_EQ(LevelCheckPassed(row), good) << LevelModeName(row.Mode) << " " << row.Number;
        played += row.Played ? 1 : 0;
        if (!good) {
            EXPECT_FALSE(row.FileError.empty());
        }
    }
    EXPECT_EQ(played, 1) << "only the file that loads is played";
    // Rows run mode by mode in level order. Parking is the fifth mode, so its level 7 is at 4 * 15
    // + 6 = 66, and hill 1 is at 0.
    const LevelCheckRow& broken = rows[4 * 15 + 6];
    EXPECT_NE(broken.FileError.find("parking/7.json: route: ends "), std::string::npos)
        << broken.FileError;
    EXPECT_NE(rows[0].FileError.find("hill/1.json: cannot read"), std::string::npos)
        << rows[0].FileError;
    const std::string table = FormatLevelCheck(rows);
    EXPECT_NE(table.find("1 of 75 levels pass"), std::string::npos) << table;
}

} // namespace
