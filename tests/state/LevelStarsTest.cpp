// SPDX-License-Identifier: GPL-3.0-or-later
// Stars by the share of the countdown left, the best-result update, its stored keys, and the
// level page's and complete panel's texts.
#include "state/LevelStars.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "state/LevelItemKVZ.h"
#include "state/Settings.h"

#include <gtest/gtest.h>

using hh::Prefs;

namespace {

struct StarCase {
    long long LeftMs, CountdownMs;
    int Stars;
};
void PrintTo(const StarCase& c, std::ostream* os) {
    *os << c.LeftMs << " ms left of " << c.CountdownMs;
}
class StarThresholdTest : public ::testing::TestWithParam<StarCase> {};

} // namespace

// Each threshold is reached exactly on its share and missed a millisecond before it.
TEST_P(StarThresholdTest, EarnsTheStarsOfTheShareLeft) {
    EXPECT_EQ(StarsForTimeLeft(GetParam().LeftMs, GetParam().CountdownMs), GetParam().Stars);
}

INSTANTIATE_TEST_SUITE_P(Edges, StarThresholdTest,
                         ::testing::Values(StarCase{0, 150000, 0}, StarCase{29999, 150000, 0},
                                           StarCase{30000, 150000, 1}, StarCase{59999, 150000, 1},
                                           StarCase{60000, 150000, 2}, StarCase{89999, 150000, 2},
                                           StarCase{90000, 150000, 3}, StarCase{150000, 150000, 3},
                                           // an odd countdown: 20 % of 170 s is 34 s, 60 % is 102 s
                                           StarCase{33999, 170000, 0}, StarCase{34000, 170000, 1},
                                           StarCase{101999, 170000, 2}, StarCase{102000, 170000, 3},
                                           // nothing to share: no stars, not a division by zero
                                           StarCase{5000, 0, 0}, StarCase{-1, 150000, 0},
                                           StarCase{5000, -10, 0}));

namespace {

class LevelResultTest : public ::testing::Test {
protected:
    void SetUp() override {
        hh::Log::SetEcho(false);
        Prefs::OpenInMemory();
    }
    void TearDown() override { Prefs::Close(); }
    LevelItemKVZ level_{3, "CityLevel3", false, 0, 200};
};

} // namespace

TEST_F(LevelResultTest, TheFirstCompletionIsANewBestAndIsStoredUnderTheLevelsKeys) {
    const LevelResult r = RecordCompletion(level_, 75500); // 124.5 s of 200 left: 62 %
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
    } runs[] = {{170000, 0, true, 170000, 0}, // 15 % left: a time, no star
                {130000, 1, true, 130000, 1}, {150000, 1, false, 130000, 1},
                {60000, 3, true, 60000, 3},   {100000, 2, false, 60000, 3},
                {60000, 3, false, 60000, 3}, // a tie is no new best
                {59999, 3, true, 59999, 3}};
    for (const auto& run : runs) {
        const LevelResult r = RecordCompletion(level_, run.ElapsedMs);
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
    EXPECT_TRUE(RecordCompletion(level_, 190000).IsNewBest);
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
