// SPDX-License-Identifier: GPL-3.0-or-later
// The HUD's level flow: the countdown and its label, the three endings under one latch, progress
// saving on completion, pause and resume, the advert steps, cargo loading and leaving the level.
#include "DrivingFixture.h"

using namespace drivingtest;

namespace {

// It shares the int parameter with real times in NoTimeTest, so no time used there may equal it.
constexpr int kNoLevel = -1000; // the mode's selected level record is missing

class FlowTest : public DrivingFixture {
protected:
    // Level ids count from 1, while the Levels lists count from 0: id 3 is Levels[2]. The step
    // between Play and the click gives the scene a frame before the engine starts. Tests that must
    // change the level record first spell these calls out instead.
    void StartLevel(LevelMode mode = LevelMode::Hill, int levelId = 1) {
        Play(mode, levelId);
        Step();
        Hud().OnStartEngineClick();
    }
    std::string Label() { return Hud().TimeLeft->GetText(); }
    // Each flag adds 0 or 1, so a result of 1 means exactly one ending is on screen.
    int EndPanelsShown() {
        return Active("LevelFailPanel") + Active("TimesUpPanel") + Active("LevelCompletePanel");
    }
};

TEST(CountdownFormatTest, PadsMinutesAndSecondsToTwoDigits) {
    // Two digits are a minimum width, not a limit: 100 minutes keeps all three and does not roll
    // over into hours.
    const struct {
        int Min, Sec;
        const char* Text;
    } cases[] = {{0, 0, "00:00"},   {4, 9, "04:09"},    {2, 5, "02:05"},
                 {59, 59, "59:59"}, {100, 0, "100:00"}, {12, 30, "12:30"}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayUIKVZ::FormatCountdown(c.Min, c.Sec), c.Text);
}

TEST_F(FlowTest, A250SecondLevelShows0410ThenCounts0409AfterOneSecondAndTimesOutAt250) {
    Play(LevelMode::Offroad, 3);
    // Play has to come first, as it selects the record changed here.
    Gm().Progress(LevelMode::Offroad).SelectedLevel->TimeSeconds = 250;
    Step();
    // A marker text: the click must write the label itself, as no step runs before it is read.
    Hud().TimeLeft->SetText("untouched");
    Hud().OnStartEngineClick();
    EXPECT_EQ(Hud().TimeRemaining(), 250);
    EXPECT_EQ(Label(), "04:10") << "the full time shows from the engine's start";
    // The checks stand on either side of a tick, at 0.9 s and 1.1 s, so they do not hang on which
    // exact frame crosses the second.
    Advance(0.9, 0.05);
    EXPECT_EQ(Label(), "04:10");
    Advance(0.2, 0.05);
    EXPECT_EQ(Label(), "04:09");
    // Now 126.1 s in: 126 whole seconds are gone and 250 - 126 = 124 s are left, which is 02:04.
    Advance(125.0, 0.05);
    EXPECT_EQ(Label(), "02:04");
    EXPECT_FALSE(Active("TimesUpPanel"));
    Advance(123.7, 0.05); // 249.8 s after the start
    EXPECT_EQ(Label(), "00:01");
    EXPECT_FALSE(Active("TimesUpPanel"));
    // This passes 250 s, so the last tick takes the label from 00:01 to 00:00 and ends the level
    // in the same go.
    Advance(0.3, 0.05);
    EXPECT_EQ(Label(), "00:00");
    EXPECT_TRUE(Active("TimesUpPanel"));
    EXPECT_TRUE(Gm().IsGameEnded);
    // The countdown routine has to finish with the level, not merely stand still at time scale 0.
    EXPECT_FALSE(Hud().IsRoutineRunning("TimeStart"));
    EXPECT_EQ(hh::Time::TimeScale(), 0.0);
}

// A level without a usable time runs out one second after the start, and the label never shows
// a time below zero.
class NoTimeTest : public FlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoTimeTest, TimesOutAfterOneSecondShowingZero) {
    Play(LevelMode::Hill, 2);
    if (GetParam() == kNoLevel)
        Gm().Progress(LevelMode::Hill).SelectedLevel = nullptr;
    else
        Gm().Progress(LevelMode::Hill).SelectedLevel->TimeSeconds = GetParam();
    Step();
    Hud().OnStartEngineClick();
    // Even with nothing left to count, the first second is waited out. The level must not end on
    // the click itself.
    Advance(0.9, 0.05);
    EXPECT_FALSE(Active("TimesUpPanel"));
    Advance(0.2, 0.05);
    EXPECT_EQ(Label(), "00:00");
    // A start of -30 must read 0 here too, so the remaining time is clamped as well as the label.
    EXPECT_EQ(Hud().TimeRemaining(), 0);
    EXPECT_TRUE(Active("TimesUpPanel"));
    EXPECT_EQ(EndPanelsShown(), 1);
}

// No time, a negative time, and no level record at all.
INSTANTIATE_TEST_SUITE_P(Times, NoTimeTest, ::testing::Values(0, -30, kNoLevel));

TEST_F(FlowTest, PausingStopsTheCountdownAndMutesEffectsResumingRestoresBoth) {
    // Stored before the level starts, because set-up is what applies it.
    hh::Prefs::SetInt("Sfx", -20);
    StartLevel();
    EXPECT_FLOAT_EQ(Sfx(), -20.0f) << "set-up restores the stored effects volume";
    // Stopping half a second past a tick means that the single second played after the resume
    // crosses exactly one more tick, wherever frame rounding falls.
    Advance(5.5, 0.05);
    const int before = Hud().TimeRemaining();
    const int clicks = Clicks();
    Hud().OnPauseClick();
    EXPECT_TRUE(Active("PausePanel"));
    EXPECT_FALSE(Active("PlayPanel"));
    EXPECT_FALSE(Active("MobileDragPanel"));
    EXPECT_EQ(hh::Time::TimeScale(), 0.0);
    EXPECT_FLOAT_EQ(Sfx(), -80.0f);
    EXPECT_EQ(AdFlows(), 1);
    EXPECT_FALSE(Ads().MoveOnAfterAd());
    // Advance moves real time on. At time scale 0 none of it becomes game time, and the countdown
    // runs on game time.
    Advance(60.0, 0.05);
    EXPECT_EQ(Hud().TimeRemaining(), before) << "a minute paused costs nothing";
    Hud().OnResumeClick();
    EXPECT_EQ(hh::Time::TimeScale(), 1.0);
    EXPECT_FLOAT_EQ(Sfx(), -20.0f);
    EXPECT_TRUE(Active("PlayPanel"));
    EXPECT_TRUE(Active("MobileDragPanel"));
    EXPECT_FALSE(Active("PausePanel"));
    // One click sound for the pause and one for the resume.
    EXPECT_EQ(Clicks(), clicks + 2);
    EXPECT_FLOAT_EQ(hh::Prefs::GetInt("Sfx", 0), -20) << "muting never changes the setting";
    Advance(1.0, 0.05);
    EXPECT_EQ(Hud().TimeRemaining(), before - 1);
}

TEST_F(FlowTest, ResumingWhileThePauseAdvertWaitsLeavesTheAdvertToFinishAlone) {
    StartLevel();
    Advance(3.5, 0.05); // past the hitch instruction
    // Both clicks land with no step between them, so the advert step started by the pause is still
    // waiting when play resumes.
    Hud().OnPauseClick();
    Hud().OnResumeClick();
    EXPECT_EQ(Hud().RunningRoutineCount(), 2) << "the countdown and the advert step";
    EXPECT_FALSE(Ads().MoveOnAfterAd());
    ASSERT_TRUE(AdvanceUntil([&] { return Ads().MoveOnAfterAd(); }, 5.0));
    // Leaves the advert step time to end after its flow has. Its end must neither bring the pause
    // panel back nor touch the running game, which the checks below confirm.
    Advance(1.2, 0.05);
    EXPECT_EQ(Hud().RunningRoutineCount(), 1) << "the advert step ended by itself";
    EXPECT_TRUE(Active("PlayPanel"));
    EXPECT_FALSE(Active("PausePanel"));
    EXPECT_EQ(hh::Time::TimeScale(), 1.0);
}

// Name becomes the test's suffix, so it must be unique and hold only letters, digits or
// underscores.
struct EndingCase {
    const char* Name;
    bool FailFirst;
};

class FirstEndingTest : public FlowTest, public ::testing::WithParamInterface<EndingCase> {};

// Both endings are raised with no step between them, so the latch must close inside the first call
// and not on a later frame.
TEST_P(FirstEndingTest, TheFirstOfTwoEndingsWins) {
    StartLevel();
    const int coins = Gm().Currency;
    if (GetParam().FailFirst) {
        Hud().LevelFail();
        Hud().LevelComplete();
    } else {
        Hud().LevelComplete();
        Hud().LevelFail();
    }
    EXPECT_EQ(EndPanelsShown(), 1);
    EXPECT_EQ(Active("LevelFailPanel"), GetParam().FailFirst);
    EXPECT_EQ(Active("LevelCompletePanel"), !GetParam().FailFirst);
    // Only a completion that comes first pays the 250. One that follows a failure must leave the
    // balance alone.
    EXPECT_EQ(Gm().Currency, coins + (GetParam().FailFirst ? 0 : 250));
    EXPECT_EQ(AdFlows(), 1) << "one advert step per level end";
    EXPECT_FLOAT_EQ(Sfx(), -80.0f);
    EXPECT_FALSE(Active("PlayPanel"));
    EXPECT_FALSE(Active("MobileDragPanel"));
    EXPECT_EQ(hh::Time::TimeScale(), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Orders, FirstEndingTest,
                         ::testing::Values(EndingCase{"FailThenComplete", true},
                                           EndingCase{"CompleteThenFail", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Each ending is told once, after the work that raised it: what ended the level, where it was
// lost when known, whether it was completed and the run's game time. A second ending tells
// nothing, and the engine start was told with its time.
TEST_F(FlowTest, EachEndingIsToldOnceWithItsReasonPlaceAndRunTime) {
    // A bare object to own the two subscriptions, made anew for each case along with the vectors,
    // so each case counts from zero.
    struct Owner : hh::Object {};
    const struct {
        const char* Name;
        // Null means that nothing is called and the clock is left to run out.
        void (*End)(PlayUIKVZ&);
        FailReason Reason;
        bool HasWhere;
        bool Completed;
    } cases[] = {
        {"fail", [](PlayUIKVZ& h) { h.LevelFail(); }, FailReason::Unknown, false, false},
        {"water",
         [](PlayUIKVZ& h) {
             h.LevelFail(FailReason::Water, {1, 2, 3});
         },
         FailReason::Water, true, false},
        {"complete", [](PlayUIKVZ& h) { h.LevelComplete(); }, FailReason::Unknown, false, true},
        {"time", nullptr, FailReason::Time, false, false}};
    for (const auto& c : cases) {
        Play(LevelMode::Hill, 1);
        Step();
        // The limit is set after the step but before the engine starts, and the "time" case relies
        // on it taking effect: its run lasts 3 s.
        Gm().Progress(LevelMode::Hill).SelectedLevel->TimeSeconds = 3;
        Owner listener;
        std::vector<LevelEnded> ended;
        std::vector<double> started;
        GameEvents::Listen<LevelEnded>(listener, [&](const LevelEnded& e) { ended.push_back(e); });
        GameEvents::Listen<EngineStarted>(
            listener, [&](const EngineStarted& e) { started.push_back(e.GameTime); });
        // Two seconds pass before the engine starts. They must not count: the called endings
        // expect 1.0 s, not 3.0 s.
        Advance(2.0, 0.05);
        const double engineStart = hh::Engine::Current().FixedTime(); // runs count steps
        Hud().OnStartEngineClick();
        ASSERT_EQ(started.size(), 1u) << c.Name;
        EXPECT_DOUBLE_EQ(started[0], engineStart) << c.Name;
        if (c.End) {
            Advance(1.0, 0.05);
            c.End(Hud());
        } else {
            // Half a second more than the limit. The run is still told as 3.0 s, as it ends when
            // the time does.
            Advance(3.5, 0.05);
        }
        // The reason and place differ from those in the table, so a second ending that got through
        // would show in the count or in the values.
        Hud().LevelFail(FailReason::Hurdle, {4, 5, 6}); // too late: the first ending won
        ASSERT_EQ(ended.size(), 1u) << c.Name;
        EXPECT_EQ(ended[0].Reason, c.Reason) << c.Name;
        EXPECT_EQ(ended[0].Where.has_value(), c.HasWhere) << c.Name;
        if (c.HasWhere) {
            EXPECT_EQ(*ended[0].Where, hh::Vec3(1, 2, 3)) << c.Name;
        }
        EXPECT_EQ(ended[0].Completed, c.Completed) << c.Name;
        // The tolerance is one step of 0.05 s and a little over.
        EXPECT_NEAR(ended[0].RunSeconds, c.End ? 1.0 : 3.0, 0.06) << c.Name;
    }
}

TEST_F(FlowTest, CompletingLevelOneUnlocksLevelTwoOnceAndCreditsTheReward) {
    StartLevel(LevelMode::Offroad, 1);
    const auto second = Gm().Progress(LevelMode::Offroad).Levels[1];
    // The stored flag is 0 for unlocked and 1 for locked. Until the key exists the level's own
    // default holds, which for this one is locked.
    const std::string key = second->Name + "IsLocked";
    ASSERT_FALSE(hh::Prefs::HasKey(key));
    ASSERT_TRUE(second->IsLocked);
    const int coins = Gm().Currency;
    Hud().LevelComplete();
    // An index into Levels, not an id: completing level 1 gives 1, which is level 2.
    EXPECT_EQ(Hud().NextLevel(), 1);
    // The fallback is 1, so a key that was never written cannot pass for an unlocked level.
    EXPECT_EQ(hh::Prefs::GetInt(key, 1), 0);
    EXPECT_FALSE(second->IsLocked);
    EXPECT_EQ(hh::Log::Count("Unlocked"), 1);
    EXPECT_EQ(Hud().RewardText->GetText(), "250");
    EXPECT_EQ(Gm().Currency, coins + 250);
    EXPECT_TRUE(Active("LevelCompletePanel"));
    EXPECT_FALSE(hh::Prefs::HasKey(Gm().Progress(LevelMode::Offroad).Levels[2]->Name + "IsLocked"))
        << "only the next level is unlocked";

    // Replay: the same level again, and its reward again, but nothing more is unlocked or logged.
    Hud().OnReplay();
    // The replay takes effect on this step, and the checks that follow look at the fresh scene.
    Step();
    EXPECT_EQ(Handler().SelectedLevel, 0);
    EXPECT_EQ(hh::Time::TimeScale(), 1.0);
    EXPECT_FALSE(Gm().IsGameEnded);
    EXPECT_FALSE(Active("LevelCompletePanel"));
    Step();
    Hud().OnStartEngineClick();
    Hud().LevelComplete();
    EXPECT_EQ(hh::Log::Count("Unlocked"), 1);
    // Two completions at 250 each. Replaying a level already won pays in full.
    EXPECT_EQ(Gm().Currency, coins + 500);
    EXPECT_TRUE(Active("LevelCompletePanel"));
}

TEST_F(FlowTest, ALevelPlayedOutOfOrderConsidersOnlyTheLevelAfterIt) {
    // City levels 1, 2, 3 and 5 are stored unlocked, level 4 not; level 3 is completed.
    Play(LevelMode::City, 1);
    const auto& list = Gm().Progress(LevelMode::City).Levels;
    // Unlocks indexes 0 to 4, that is levels 1 to 5. The next line then locks index 3, level 4,
    // again.
    for (int i = 0; i < 5; ++i)
        hh::Prefs::SetInt(list[i]->Name + "IsLocked", 0);
    hh::Prefs::SetInt(list[3]->Name + "IsLocked", 1);
    StartLevel(LevelMode::City, 3);
    Hud().LevelComplete();
    // Level 3 has index 2, so the next one is index 3, level 4.
    EXPECT_EQ(Hud().NextLevel(), 3);
    EXPECT_EQ(hh::Prefs::GetInt(list[3]->Name + "IsLocked", 1), 0);
    EXPECT_EQ(hh::Log::Count("Unlocked"), 1);
    // Index 5 is level 6, the first with no stored flag. Unlocking must stop at level 4 and not
    // run on past the already open level 5.
    EXPECT_FALSE(hh::Prefs::HasKey(list[5]->Name + "IsLocked"));
}

TEST_F(FlowTest, CompletingTheLastLevelOfAModeUnlocksNothingButStillPays) {
    // Level 15 sits at index 14, the end of the list, so there is no next record to unlock.
    StartLevel(LevelMode::Bumpy, 15);
    const int coins = Gm().Currency;
    const auto before = hh::Prefs::All().size();
    Hud().LevelComplete();
    EXPECT_EQ(hh::Log::Count("Unlocked"), 0);
    EXPECT_EQ(Gm().Currency, coins + 250);
    // Besides the level's own result keys, the coin balance is the only key written (or
    // rewritten).
    const std::string name = Gm().Progress(LevelMode::Bumpy).Levels[14]->Name;
    EXPECT_TRUE(hh::Prefs::HasKey(name + "Stars"));
    EXPECT_TRUE(hh::Prefs::HasKey(name + "BestTimeMs"));
    // At most three new keys: stars, best time and coin balance. It is an upper bound because the
    // balance may already have been stored.
    EXPECT_LE(hh::Prefs::All().size(), before + 3);
    EXPECT_TRUE(Active("LevelCompletePanel"));
}

// The run's time is game time from the engine start to the ending: a pause does not count, and
// the complete panel shows the stars, the time and "New best" only when it is one. The reward
// and the unlock do not depend on the stars.
TEST_F(FlowTest, TheCompletePanelShowsTheRunsStarsTimeAndNewBest) {
    // The order matters, since each run is held against the best so far: 100 s sets it, 130 s
    // misses it, 40 s beats it. Of the 150 s limit they leave 33 %, 13 % and 73 %, which earn one,
    // no and three stars.
    const struct {
        double Seconds;
        const char* Stars;
        const char* Time;
        bool NewBest;
    } runs[] = {{100.0, "\u2605\u2606\u2606", "Time 1:40.0", true}, // 150 s: 33 % left
                {130.0, "\u2606\u2606\u2606", "Time 2:10.0", false},
                {40.0, "\u2605\u2605\u2605", "Time 0:40.0", true}};
    Play(LevelMode::City, 1); // 150 s
    const int coins = Gm().Currency;
    int paid = 0;
    for (const auto& run : runs) {
        StartLevel(LevelMode::City, 1);
        // The run is split around the pause, so paused time that leaked in would show: the first
        // run would read 2:10.0 instead of 1:40.0.
        Advance(run.Seconds / 2, 0.05);
        Hud().OnPauseClick();
        Advance(30.0, 0.05); // paused: no game time passes
        Hud().OnResumeClick();
        Advance(run.Seconds / 2, 0.05);
        Hud().LevelComplete();
        paid += 250;
        EXPECT_NEAR(Hud().RunSeconds(), run.Seconds, 0.06) << run.Seconds;
        // The result component sits on the same object as the HUD.
        const RunResultKVZ& result = *Hud().Owner().GetComponent<RunResultKVZ>();
        EXPECT_EQ(result.StarsText->GetText(), run.Stars) << run.Seconds;
        EXPECT_EQ(result.RunTimeText->GetText(), run.Time) << run.Seconds;
        EXPECT_EQ(result.NewBestLabel->ActiveSelf(), run.NewBest) << run.Seconds;
        EXPECT_EQ(Gm().Currency, coins + paid) << "the reward does not depend on the stars";
        EXPECT_FALSE(Gm().Progress(LevelMode::City).Levels[1]->IsLocked);
        Hud().OnReplay();
        Step();
    }
    EXPECT_EQ(Gm().Progress(LevelMode::City).Levels[0]->EarnedStars, 3);
    // Kept in milliseconds: 40.0 s is 40000.
    EXPECT_EQ(hh::Prefs::GetInt("CityLevel1BestTimeMs", 0), 40000);
    EXPECT_EQ(hh::Prefs::Store().PendingChanges(), 0u) << "the result is saved";
}

TEST_F(FlowTest, CargoLoadingWaitsForTheInterstitialOnRealTime) {
    StartLevel();
    Advance(4.0, 0.05); // no advert flow running
    Handler().SelectCargo(1);
    EXPECT_TRUE(Active("LoadingCargoPanel"));
    // From here on no game time passes, so a wait on scaled time would never end and the panel
    // would stay up.
    hh::Time::SetTimeScale(0.0); // real-time waits run on regardless
    Advance(0.9, 0.05);
    EXPECT_EQ(AdFlows(), 0) << "the advert comes after a second";
    Advance(0.2, 0.05);
    EXPECT_EQ(AdFlows(), 1);
    ASSERT_TRUE(AdvanceUntil([&] { return Ads().MoveOnAfterAd(); }, 5.0));
    EXPECT_TRUE(Active("LoadingCargoPanel")) << "waited for the advert flow";
    // A second real-time wait of one second starts once the advert flow is over, again checked
    // just before and just after its end.
    Advance(0.9, 0.05);
    EXPECT_TRUE(Active("LoadingCargoPanel"));
    Advance(0.2, 0.05);
    EXPECT_FALSE(Active("LoadingCargoPanel"));
    EXPECT_TRUE(Active("PlayPanel"));
    EXPECT_TRUE(Active("MobileDragPanel"));
}

// Press is the button's handler, Clicks the number of click sounds it should add, and NextFlag the
// state the next-level flag should be left in.
struct LeaveCase {
    const char* Name;
    void (PlayUIKVZ::*Press)();
    const char* Scene;
    int Clicks;
    bool NextFlag;
};

class LeaveTest : public FlowTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, LeavesForItsSceneStoppingTheBeep) {
    const LeaveCase& c = GetParam();
    StartLevel();
    Hud().LevelFail();
    // Started by hand after the failure, so that the beep is sounding when the button is pressed.
    SoundManager::instance()->PlayReverseBeep();
    const int clicks = Clicks();
    (Hud().*c.Press)();
    // Checked before the step, so the handler must silence the beep itself and not leave it to the
    // scene change.
    EXPECT_FALSE(SoundManager::instance()->BeepSound->IsPlaying());
    EXPECT_EQ(Clicks(), clicks + c.Clicks);
    EXPECT_EQ(GameManager::Instance()->IsNextLevelButtonClick, c.NextFlag);
    EXPECT_EQ(hh::Time::TimeScale(), 0.0) << "the next scene's controller resets it";
    // The scene changes on the step, not within the click.
    Step();
    EXPECT_EQ(engine.ActiveSceneName(), c.Scene);
}

// NextLevel is the odd one out: it adds no click sound, sets the flag and goes to the main menu,
// not straight into a level.
INSTANTIATE_TEST_SUITE_P(
    Buttons, LeaveTest,
    ::testing::Values(LeaveCase{"Replay", &PlayUIKVZ::OnReplay, "GamePlayKVZ", 1, false},
                      LeaveCase{"Home", &PlayUIKVZ::OnHomeClick, "LoadingKVZ", 1, false},
                      LeaveCase{"NextLevel", &PlayUIKVZ::OnNextLevel, "MainMenuKVZ", 0, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FlowTest, RateUsOpensTheStoreListingOfTheSettingsFile) {
    // The links are shared by the whole process, so they are put back for later tests. That
    // happens before the ASSERT, which would leave the function early if it failed.
    const GameLinks saved = GameLinks::Current();
    GameLinks::Current() =
        GameLinks::Parse(R"({"frontEnd": {"storeListingUrl": "https://store.example/hitchhaul"}})");
    StartLevel();
    Hud().RateUs();
    GameLinks::Current() = saved;
    ASSERT_EQ(hh::Platform::OpenedURLs().size(), 1u);
    EXPECT_EQ(hh::Platform::OpenedURLs()[0], "https://store.example/hitchhaul");
}

} // namespace
