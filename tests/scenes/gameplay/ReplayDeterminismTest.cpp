// SPDX-License-Identifier: GPL-3.0-or-later
// A run is a function of the level, the machines and the inputs at each fixed step: the inputs
// the autopilot gave one run, replayed at 30, 60 and 144 frames a second and through the file,
// end the level at the same step with the rig in the very same place, to the last bit.
#include "scenes/GamePlayScene.h"
#include "tools/autopilot/Autopilot.h"

#include "engine/physics/Rigidbody.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/ReplayFile.h"
#include "gameplay/RunInput.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using hh::test::GameHarness;

// Where a run ended: the rig's bodies as physics has them, and when.
struct EndState {
    RunEnding Ending = RunEnding::Unfinished;
    int TimeMs = 0;
    hh::Vec3 TractorAt{0.0f}, TrailerAt{0.0f};
    hh::Quat TractorTurn{1, 0, 0, 0}, TrailerTurn{1, 0, 0, 0};
    uint64_t Steps = 0;

    bool SameBits(const EndState& o) const {
        auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        return Ending == o.Ending && TimeMs == o.TimeMs && same(TractorAt, o.TractorAt) &&
               same(TrailerAt, o.TrailerAt) && same(TractorTurn, o.TractorTurn) &&
               same(TrailerTurn, o.TrailerTurn);
    }
};

std::ostream& operator<<(std::ostream& out, const EndState& s) {
    return out << ReplayOutcomeName(s.Ending) << " in " << s.TimeMs << " ms, tractor at ("
               << s.TractorAt.x << ", " << s.TractorAt.y << ", " << s.TractorAt.z << ")";
}

EndState EndOf(GameHarness& game) {
    EndState s;
    const RunInput* run = RunInput::Current();
    s.Ending = run->Ending();
    s.TimeMs = run->EndingMs();
    s.Steps = game.GetEngine().FixedStepCount();
    const LevelHandlerKVZ& handler = *LevelHandlerKVZ::Instance;
    const auto* tractor = GamePlayKVZ::Instance->Owner().GetComponent<hh::Rigidbody>();
    const auto* trailer = handler.Trailers[static_cast<size_t>(handler.SelectedTrailer)]
                              ->GetComponentInChildren<hh::Rigidbody>();
    s.TractorAt = tractor->PhysicsPosition();
    s.TractorTurn = tractor->PhysicsRotation();
    if (trailer) {
        s.TrailerAt = trailer->PhysicsPosition();
        s.TrailerTurn = trailer->PhysicsRotation();
    }
    return s;
}

bool Ended() {
    const RunInput* run = RunInput::Current();
    return run && run->Ending() != RunEnding::Unfinished;
}

const PlayChoice kLevel{LevelMode::Hill, 1, {}};

// The autopilot drives the level once, at 60 frames a second.
struct Recording {
    RunTrack Track;
    RunInfo Info;
    EndState End;
};

const Recording& Recorded() {
    static const Recording recording = [] {
        GameHarness game;
        game.GetEngine().AddSystem<Autopilot>();
        game.GetEngine().AddSystem<LevelLauncher>(kLevel, 0, 0);
        game.Load("LoadingKVZ");
        Recording r;
        if (!game.AdvanceUntil(Ended, 400.0, 1.0 / 60.0))
            return r;
        r.Track = RunInput::Current()->Recorded();
        r.Info = RunInput::Current()->Info();
        r.End = EndOf(game);
        return r;
    }();
    return recording;
}

EndState Play(const RunTrack& track, double fps) {
    GameHarness game;
    game.GetEngine().AddSystem<LevelLauncher>(kLevel, 0, 0);
    RunInput::Current()->PlayNext(track);
    game.Load("LoadingKVZ");
    if (!game.AdvanceUntil(Ended, 400.0, 1.0 / fps))
        return EndState{};
    return EndOf(game);
}

TEST(ReplayDeterminism, TheAutopilotsRunCompletesAndIsRecordedCompactly) {
    const Recording& r = Recorded();
    ASSERT_EQ(r.End.Ending, RunEnding::Completed) << r.End;
    EXPECT_GT(r.Track.Steps, 0u);
    // Changes only: each kept sample differs from the one before, at a later step.
    auto changesOnly = [&](const auto& track) {
        for (size_t i = 1; i < track.size(); ++i) {
            if (track[i].Step <= track[i - 1].Step || track[i].Sample == track[i - 1].Sample)
                return false;
        }
        return !track.empty() && track.back().Step <= r.Track.Steps;
    };
    EXPECT_TRUE(changesOnly(r.Track.Drive));
    EXPECT_TRUE(changesOnly(r.Track.Foot));
    EXPECT_LT(r.Track.Drive.size() + r.Track.Foot.size(), r.Track.Steps);
    // Every action of a level's play.
    for (RunAction a :
         {RunAction::GetIn, RunAction::StartEngine, RunAction::Cargo, RunAction::CargoLoaded}) {
        EXPECT_TRUE(std::any_of(r.Track.Events.begin(), r.Track.Events.end(),
                                [a](const RunEvent& e) { return e.Action == a; }))
            << static_cast<int>(a);
    }
}

class ReplayAtFrameRate : public testing::TestWithParam<double> {};

TEST_P(ReplayAtFrameRate, EndsAtTheSameStepWithTheRigInTheSamePlace) {
    const Recording& r = Recorded();
    ASSERT_EQ(r.End.Ending, RunEnding::Completed);
    const EndState replayed = Play(r.Track, GetParam());
    EXPECT_TRUE(replayed.SameBits(r.End)) << "recorded: " << r.End << "\nreplayed: " << replayed;
}

INSTANTIATE_TEST_SUITE_P(Fps, ReplayAtFrameRate, testing::Values(30.0, 60.0, 144.0),
                         [](const testing::TestParamInfo<double>& info) {
                             return std::to_string(static_cast<int>(info.param));
                         });

// Through the file: what is written is what is read, and it plays the same run.
TEST(ReplayDeterminism, TheFilesTrackPlaysTheSameRun) {
    const Recording& r = Recorded();
    ASSERT_EQ(r.End.Ending, RunEnding::Completed);
    Replay written;
    written.Header.GameVersion = "test";
    written.Header.Run = r.Info;
    written.Track = r.Track;
    const ReplayRead read = DecodeReplay(EncodeReplay(written));
    ASSERT_TRUE(read) << read.Why;
    ASSERT_EQ(read.Run->Track, r.Track);
    EXPECT_TRUE(Play(read.Run->Track, 50.0).SameBits(r.End));
}

// Live input is not read while a replay plays: keys held meanwhile change nothing.
TEST(ReplayDeterminism, KeysHeldDuringAReplayChangeNothing) {
    const Recording& r = Recorded();
    ASSERT_EQ(r.End.Ending, RunEnding::Completed);
    GameHarness game;
    game.GetEngine().AddSystem<LevelLauncher>(kLevel, 0, 0);
    RunInput::Current()->PlayNext(r.Track);
    game.Load("LoadingKVZ");
    hh::Input::SetKey(hh::Key::A, true);
    hh::Input::SetKey(hh::Key::W, true);
    ASSERT_TRUE(game.AdvanceUntil(Ended, 400.0, 1.0 / 60.0));
    hh::Input::SetKey(hh::Key::A, false);
    hh::Input::SetKey(hh::Key::W, false);
    EXPECT_TRUE(EndOf(game).SameBits(r.End));
}

} // namespace
