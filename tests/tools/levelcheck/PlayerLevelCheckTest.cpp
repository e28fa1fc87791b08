// SPDX-License-Identifier: GPL-3.0-or-later
// Checking and importing a player's level: the autopilot plays it with the weakest tractor and
// the heaviest trailer, the verdict and its one line follow, and only a completed level reaches
// the player's folder, as it was written.
#include "tools/levelcheck/PlayerLevelCheck.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "state/MachineTable.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string OwnLevel(int countdown) {
    std::ifstream in(hh::DataPath("levels") / "parking" / "1.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string number = "\"level\": 1,";
    const size_t at = text.find(number);
    EXPECT_NE(at, std::string::npos);
    return text.replace(at, number.size(),
                        "\"name\": \"Round the lot\", \"countdown\": " + std::to_string(countdown) +
                            ", \"weather\": \"rain\",");
}

TEST(PlayerLevelCheck, DrivesTheWeakestTractorWithTheHeaviestTrailer) {
    EXPECT_EQ(CheckTractorIndex(), 0);
    for (int i = 0; i < kTrailerCount; ++i)
        EXPECT_LE(kTrailerTable[static_cast<size_t>(i)].MassKg,
                  kTrailerTable[static_cast<size_t>(CheckTrailerIndex())].MassKg);
}

TEST(PlayerLevelCheck, JudgesALevelByWhatTheAutopilotDoesWithItsOwnCountdown) {
    hh::Log::SetEcho(false);
    const PlayerLevelCheck roomy = CheckPlayerLevel(ParsePlayerLevel(OwnLevel(200), "own.json"));
    EXPECT_EQ(roomy.Verdict, PlayerLevelVerdict::Completed) << roomy.Line;
    EXPECT_EQ(roomy.Line.rfind("countdown 200 s, time used ", 0), 0u) << roomy.Line;
    EXPECT_NE(roomy.Line.find(": completed"), std::string::npos) << roomy.Line;
    EXPECT_GT(roomy.Play.Seconds, 5.0);
    EXPECT_EQ(roomy.ProposedCountdownSeconds,
              static_cast<int>(std::ceil(roomy.Play.Seconds * 1.4)));

    // Too short a countdown for the same route: played, and not completed, with the reason.
    const PlayerLevelCheck tight = CheckPlayerLevel(ParsePlayerLevel(OwnLevel(30), "own.json"));
    EXPECT_EQ(tight.Verdict, PlayerLevelVerdict::NotCompleted) << tight.Line;
    EXPECT_NE(tight.Line.find("not completed: time ran out"), std::string::npos) << tight.Line;

    const PlayerLevelCheck broken = CheckPlayerLevel(ParsePlayerLevel(OwnLevel(5), "own.json"));
    EXPECT_EQ(broken.Verdict, PlayerLevelVerdict::Broken);
    EXPECT_EQ(broken.Line, "broken: own.json: countdown: expected whole seconds from 30 to 500");
}

TEST(PlayerLevelCheck, ImportsOnlyWhatTheAutopilotCompletesAndKeepsTheFileAsItWas) {
    hh::Log::SetEcho(false);
    hh::test::TempFolder folder;
    const auto source = folder.Path() / "Round the lot.json";
    const auto levels = folder.Path() / "data" / "levels";
    std::filesystem::create_directories(folder.Path() / "data");
    const std::string text = OwnLevel(200);
    std::ofstream(source) << text;

    const PlayerLevelImport first = ImportPlayerLevel(source, levels);
    ASSERT_EQ(first.Verdict, PlayerLevelVerdict::Completed) << first.Message;
    EXPECT_EQ(first.Written, levels / "Round the lot.json");
    EXPECT_EQ(first.Message.rfind("Imported and checked \"Round the lot\"", 0), 0u)
        << first.Message;
    const hh::FileRead copy = hh::ReadFile(first.Written, kMaxLevelFileBytes);
    EXPECT_EQ(copy.Bytes, text);
    // The same file again lands on its own copy; another level of that file name gets a number.
    EXPECT_EQ(ImportPlayerLevel(source, levels).Written, first.Written);
    std::ofstream(source) << OwnLevel(210);
    EXPECT_EQ(ImportPlayerLevel(source, levels).Written, levels / "Round the lot-2.json");

    // Refused: not completed, broken, or not a file at all; nothing more is written.
    const auto tight = folder.Path() / "tight.json";
    std::ofstream(tight) << OwnLevel(30);
    const PlayerLevelImport refused = ImportPlayerLevel(tight, levels);
    EXPECT_EQ(refused.Verdict, PlayerLevelVerdict::NotCompleted);
    EXPECT_EQ(refused.Message.rfind("Refused ", 0), 0u) << refused.Message;
    EXPECT_EQ(ImportPlayerLevel(folder.Path(), levels).Verdict, PlayerLevelVerdict::Broken);
    EXPECT_FALSE(std::filesystem::exists(levels / "tight.json"));
    EXPECT_EQ(ListPlayerLevels(levels).size(), 2u);
}

} // namespace
