// SPDX-License-Identifier: GPL-3.0-or-later
// The three stars (time, parking, clean) on crafted endings, the reward they bring, the
// best-result update, its stored keys, and the level page's and complete panel's texts.
#include "state/LevelStars.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "state/LevelItemKVZ.h"
#include "state/Settings.h"

#include <gtest/gtest.h>

#include <cmath>

using hh::Prefs;

namespace {

struct StarCase {
    long long LeftMs, CountdownMs;
    bool Earned;
};
void PrintTo(const StarCase& c, std::ostream* os) {
    *os << c.LeftMs << " ms left of " << c.CountdownMs;
}
class TimeStarTest : public ::testing::TestWithParam<StarCase> {};

} // namespace

// The time star is reached exactly on 40 % of the countdown and missed a millisecond before.
TEST_P(TimeStarTest, IsEarnedFromFortyPercentLeft) {
    EXPECT_EQ(TimeStarEarned(GetParam().LeftMs, GetParam().CountdownMs), GetParam().Earned);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, TimeStarTest,
    ::testing::Values(StarCase{0, 150000, false}, StarCase{59999, 150000, false},
                      StarCase{60000, 150000, true}, StarCase{150000, 150000, true},
                      // an odd countdown: 40 % of 170 s is 68 s
                      StarCase{67999, 170000, false}, StarCase{68000, 170000, true},
                      // nothing to share: no star, not a division by zero
                      StarCase{5000, 0, false}, StarCase{-1, 150000, false},
                      StarCase{5000, -10, false}));

namespace {

// Crafted endings: each star on its own edge, with the panel's reason for it.
struct EndingCase {
    const char* Name;
    long long LeftMs; // of a 200 s countdown
    RunCare Care;
    bool Time, Parking, Clean;
    const char* Reason; // found in the line of the star that the case is about
};
void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.Name;
}
class EndingTest : public ::testing::TestWithParam<EndingCase> {};

RunCare Parked(float offset, float angle, float speed, float knock = 0.2f, bool brushed = false) {
    return RunCare{ParkingFit{true, offset, angle, speed}, knock, brushed};
}

} // namespace

TEST_P(EndingTest, GradesEachStarOnItsOwnAndSaysWhy) {
    const EndingCase& c = GetParam();
    const StarGrade g = GradeRun(c.LeftMs, 200000, c.Care);
    EXPECT_EQ(g.Time, c.Time);
    EXPECT_EQ(g.Parking, c.Parking);
    EXPECT_EQ(g.Clean, c.Clean);
    EXPECT_EQ(g.Count(), int(c.Time) + int(c.Parking) + int(c.Clean));
    const StarReasons why = ExplainGrade(g, c.LeftMs, 200000, c.Care);
    const std::string all = why.Time + "|" + why.Parking + "|" + why.Clean;
    EXPECT_NE(all.find(c.Reason), std::string::npos) << all;
    // Each line opens with its star, lit or not.
    EXPECT_EQ(why.Time.rfind(c.Time ? "\u2605" : "\u2606", 0), 0u) << why.Time;
    EXPECT_EQ(why.Parking.rfind(c.Parking ? "\u2605" : "\u2606", 0), 0u) << why.Parking;
    EXPECT_EQ(why.Clean.rfind(c.Clean ? "\u2605" : "\u2606", 0), 0u) << why.Clean;
}

INSTANTIATE_TEST_SUITE_P(
    Crafted, EndingTest,
    ::testing::Values(EndingCase{"AllThree", 120000, Parked(0.2f, 3.0f, 1.0f), true, true, true,
                                 "Parked 0.20 m off the line, 3\u00b0 off the axis, at 1.0 km/h"},
                      EndingCase{"OnEveryEdge", 80000, Parked(0.5f, 10.0f, 2.99f, 0.6f), true, true,
                                 true, "40 % of the time left"},
                      EndingCase{"TooLittleTime", 79999, Parked(0.1f, 1.0f, 0.5f), false, true,
                                 true, "39 % of the time left (40 % needed)"},
                      EndingCase{"OffTheLine", 150000, Parked(0.51f, 1.0f, 0.5f), true, false, true,
                                 "Parked 0.51 m off"},
                      EndingCase{"Askew", 150000, Parked(0.1f, 10.4f, 0.5f), true, false, true,
                                 "10\u00b0 off the axis"},
                      EndingCase{"StillRolling", 150000, Parked(0.1f, 1.0f, 3.0f), true, false,
                                 true, "at 3.0 km/h"},
                      EndingCase{"NeverMeasured", 150000, RunCare{}, true, false, true,
                                 "Not parked"},
                      EndingCase{"Knocked", 150000, Parked(0.1f, 1.0f, 0.5f, 0.61f), true, true,
                                 false, "Hardest knock 0.61 g"},
                      EndingCase{"Brushed", 150000, Parked(0.1f, 1.0f, 0.5f, 0.1f, true), true,
                                 true, false, "The trailer brushed a hurdle"},
                      EndingCase{"BrokenFigures", 150000, Parked(NAN, 1.0f, 0.5f, NAN), true, false,
                                 false, "\u2605"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(StarRewardTest, TheLevelsRewardPlusHalfAgainPerStar) {
    const struct {
        int Reward, Stars, Paid;
    } cases[] = {{500, 0, 500},  {500, 1, 750}, {500, 2, 1000}, {500, 3, 1250},
                 {250, 1, 375},  {0, 3, 0},     {500, 7, 1250}, // never past three stars
                 {500, -2, 500}, {333, 1, 499}};                // whole coins, rounded down
    for (const auto& c : cases)
        EXPECT_EQ(RewardForStars(c.Reward, c.Stars), c.Paid) << c.Reward << " " << c.Stars;
}

namespace {

class LevelResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        hh::Log::SetEcho(false);
        Prefs::OpenInMemory();
    }
    void TearDown() override { Prefs::Close(); }
    LevelItemKVZ level_{3, "CityLevel3", false, 0, 200};
    // Parked straight and slow, no knock: the time decides the third star.
    static constexpr RunCare kCareful{ParkingFit{true, 0.1f, 2.0f, 1.0f}, 0.1f, false};
};

} // namespace

TEST_F(LevelResultTest, TheFirstCompletionIsANewBestAndIsStoredUnderTheLevelsKeys) {
    const LevelResult r = RecordCompletion(level_, 75500, kCareful); // 124.5 s of 200 left: 62 %
    EXPECT_EQ(r.Stars, 3);
    EXPECT_EQ(r.TimeMs, 75500);
    EXPECT_TRUE(r.IsNewBest);
    EXPECT_EQ(level_.EarnedStars, 3);
    EXPECT_EQ(level_.BestTimeMs, 75500);
    EXPECT_EQ(Prefs::GetInt("CityLevel3Stars", -1), 3);
    EXPECT_EQ(Prefs::GetInt("CityLevel3BestTimeMs", -1), 75500);
}

// A slower run is no new best and leaves the time; more stars raise the stars, fewer never
// lower them; a faster run with fewer stars than stored still lowers the time.
TEST_F(LevelResultTest, TheBestTimeOnlyFallsAndTheStarsOnlyRise) {
    const struct {
        long long ElapsedMs;
        int Stars;
        bool NewBest;
        int BestAfter, StarsAfter;
    } runs[] = {{170000, 0, true, 170000, 0}, // 15 % left, and parked askew
                {130000, 2, true, 130000, 2}, // 35 % left: no time star
                {150000, 2, false, 130000, 2}, {60000, 3, true, 60000, 3},
                {100000, 2, false, 60000, 3}, // askew again
                {60000, 3, false, 60000, 3},  // a tie is no new best
                {59999, 3, true, 59999, 3}};
    for (const auto& run : runs) {
        // Runs meant to earn fewer stars park askew and knock the load.
        RunCare care = kCareful;
        if (run.Stars == 0)
            care = RunCare{ParkingFit{true, 2.0f, 30.0f, 8.0f}, 1.2f, false};
        else if (run.Stars == 2 && run.ElapsedMs <= 120000)
            care.Parking.AngleDeg = 25.0f;
        const LevelResult r = RecordCompletion(level_, run.ElapsedMs, care);
        EXPECT_EQ(r.Stars, run.Stars) << run.ElapsedMs;
        EXPECT_EQ(r.IsNewBest, run.NewBest) << run.ElapsedMs;
        EXPECT_EQ(level_.BestTimeMs, run.BestAfter) << run.ElapsedMs;
        EXPECT_EQ(level_.EarnedStars, run.StarsAfter) << run.ElapsedMs;
        EXPECT_EQ(Settings::StoredBestTimeMs(level_.Name), run.BestAfter);
        EXPECT_EQ(Settings::StoredStars(level_.Name), run.StarsAfter);
    }
}

TEST_F(LevelResultTest, AnOldOrEditedStoreReadsAsNoStarsAndNoTime) {
    level_.EarnedStars = 2;
    level_.BestTimeMs = 9000;
    LoadStoredResult(level_); // an old store: no keys at all
    EXPECT_EQ(level_.EarnedStars, 0);
    EXPECT_EQ(level_.BestTimeMs, 0);
    for (int bad : {-1, 4, 1000}) {
        Prefs::SetInt("CityLevel3Stars", bad);
        Prefs::SetInt("CityLevel3BestTimeMs", -bad);
        LoadStoredResult(level_);
        EXPECT_EQ(level_.EarnedStars, 0) << bad;
        EXPECT_EQ(level_.BestTimeMs, bad < 0 ? 1 : 0) << bad;
    }
    // An edited zero time must not block every later run from being a best.
    Prefs::SetInt("CityLevel3BestTimeMs", 0);
    LoadStoredResult(level_);
    EXPECT_TRUE(RecordCompletion(level_, 190000, kCareful).IsNewBest);
}

TEST(LevelResultTextTest, TimesShowMinutesSecondsAndTenthsAndStarsARowOfThree) {
    const struct {
        int Ms;
        const char* Text;
    } times[] = {{0, "--:--"},      {-5, "--:--"},     {99, "0:00.0"},
                 {65349, "1:05.3"}, {59999, "0:59.9"}, {600000, "10:00.0"}};
    for (const auto& t : times)
        EXPECT_EQ(FormatRunTime(t.Ms), t.Text) << t.Ms;
    EXPECT_EQ(StarRow(0), "\u2606\u2606\u2606");
    EXPECT_EQ(StarRow(2), "\u2605\u2605\u2606");
    EXPECT_EQ(StarRow(3), "\u2605\u2605\u2605");
}
