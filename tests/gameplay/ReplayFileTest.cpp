// SPDX-License-Identifier: GPL-3.0-or-later
// Replay files: what is written reads back the same; a file that is damaged, cut short, too
// large or from another version, level content or setting is refused with a line naming why,
// also when whoever altered it fixed up the checksum.
#include "gameplay/ReplayFile.h"

#include "state/DataProviderKVZ.h"
#include "state/LevelItemKVZ.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace {

// Encodes one sample run and sends it back through decoding, the fit check and the file functions.
// The damage cases alter the encoded bytes; the track cases alter the Replay before encoding, so
// the checksum fits and only the range checks can refuse it; the fit cases keep the file sound and
// change what it is compared with. A refused read tests as false and carries a refusal kind and a
// Why line, in which most cases look for a telling phrase.
Replay Sample() {
    Replay r;
    r.Header.GameVersion = "9.9.9";
    // The last value is the level hash; the fit rows repeat it wherever the level is meant to
    // match.
    r.Header.Run = RunInfo{LevelMode::City, 7, 3, 2, 0x1234'5678'9abc'def0ull};
    r.Header.Cargo = 1;
    r.Header.Seed = 42u;
    r.Header.Settings = CurrentSimSettings();
    // Deliberately not plain ASCII: its first letter takes two bytes in UTF-8, 0xC3 0x85, which
    // the control-character case searches for.
    r.Header.Owner = "Åsa";
    r.Header.Outcome = RunEnding::Completed;
    r.Header.TimeMs = 123456;
    DriveSample d;
    d.Forward = true;
    d.SteerKeys = -1;
    d.PadThrottle = 5000;
    d.Wheel = -kInputScale;
    DriveSample shift;
    shift.ShiftDown = true;
    shift.ScreenBrake = true;
    // Steps must rise strictly here and stay within the run's 1000; the track cases break these
    // rules by index, so keep at least two entries in Drive.
    r.Track.Drive = {{3, d}, {4, shift}, {900, DriveSample{}}};
    FootSample f;
    f.Walk = kInputScale;
    f.Turn = -2500;
    f.LookYaw = -12.75f;
    r.Track.Foot = {{1, f}, {60, FootSample{}}};
    // Two actions may share a step, as at 62, while two drive changes may not: the
    // ChangesOutOfOrder case is refused for repeating step 3.
    r.Track.Events = {{61, RunAction::GetIn, 0},
                      {62, RunAction::StartEngine, 0},
                      {62, RunAction::Gear, 2},
                      {500, RunAction::Cargo, 1}};
    r.Track.Steps = 1000;
    return r;
}

// FNV-1a in 64 bits: xor first, then multiply, with unsigned overflow wrapping as the hash
// intends. It has to agree with the file format's checksum, or the re-signed cases would be
// refused for their checksum instead of their content.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes, size_t size) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= bytes[i];
        h *= 1099511628211ull;
    }
    return h;
}

// An altered file whose checksum was made to fit again, as someone tampering would.
std::vector<uint8_t> Resigned(std::vector<uint8_t> bytes) {
    // The checksum is the last 8 bytes and covers everything before them, stored low byte first.
    // The input must hold at least 8 bytes, or this unsigned subtraction wraps round.
    const size_t body = bytes.size() - 8;
    const uint64_t h = Fnv1a(bytes, body);
    for (int i = 0; i < 8; ++i)
        bytes[body + i] = static_cast<uint8_t>(h >> (8 * i));
    return bytes;
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    const Replay r = Sample();
    const ReplayRead read = DecodeReplay(EncodeReplay(r));
    // Has to stop the test on failure, since the next line dereferences Run.
    ASSERT_TRUE(read) << read.Why;
    EXPECT_EQ(*read.Run, r);
    const ReplayRead fits =
        CheckReplayFits(read, "9.9.9", r.Header.Run.LevelHash, CurrentSimSettings());
    EXPECT_TRUE(fits) << fits.Why;
}

struct Damage {
    const char* Name;
    // Takes its own copy of the encoded bytes and returns the altered one, so cases cannot affect
    // each other.
    std::function<std::vector<uint8_t>(std::vector<uint8_t>)> Do;
    const char* Says; // part of the line that says why
};

class ReplayFileDamage : public testing::TestWithParam<Damage> {};

TEST_P(ReplayFileDamage, IsRefusedAsDamagedWithTheReason) {
    const Damage& d = GetParam();
    const ReplayRead read = DecodeReplay(d.Do(EncodeReplay(Sample())));
    EXPECT_FALSE(read);
    EXPECT_EQ(read.Refusal, ReplayRefusal::Damaged);
    EXPECT_NE(read.Why.find(d.Says), std::string::npos) << read.Why;
}

// Byte offsets of the sample's header: magic 4, format 2, version text 1 + 5, then the mode.
constexpr size_t kModeAt = 12;

INSTANTIATE_TEST_SUITE_P(
    Files, ReplayFileDamage,
    testing::Values(Damage{"OneBitFlipped",
                           [](auto b) {
                               // Flips a single bit and leaves the checksum as it was, so that is
                               // what must give it away.
                               b[20] ^= 0x10;
                               return b;
                           },
                           "checksum"},
                    Damage{"CutShort",
                           [](auto b) {
                               b.resize(b.size() / 2);
                               return b;
                           },
                           "checksum"},
                    Damage{"Empty", [](auto) { return std::vector<uint8_t>{}; }, "not a replay"},
                    Damage{"OtherMagic",
                           [](auto b) {
                               // The checksum no longer fits either, yet the reason must be the
                               // magic: a file of another kind is not called a damaged replay.
                               b[0] = 'X';
                               return b;
                           },
                           "not a replay"},
                    Damage{"TooLarge",
                           [](auto b) {
                               // One byte over the cap; size must be the reason given, not the
                               // checksum.
                               b.resize(replay_file::kMaxBytes + 1);
                               return b;
                           },
                           "too large"},
                    Damage{"ModeOutOfRange",
                           [](auto b) {
                               // Re-signed, so the file gets past the checksum and the mode's own
                               // range check has to refuse it.
                               b[kModeAt] = 9;
                               return Resigned(b);
                           },
                           "out of range"},
                    Damage{"TrailingBytes",
                           [](auto b) {
                               // Goes in just before the checksum, so the body gains one byte that
                               // is left over once the run has been read.
                               b.insert(b.end() - 8, 0x00);
                               return Resigned(b);
                           },
                           "after the run"},
                    Damage{"BodyCutButResigned",
                           [](auto b) {
                               // Removes the 12 body bytes in front of the checksum, so reading
                               // runs out of data although the checksum fits.
                               b.erase(b.end() - 20, b.end() - 8);
                               return Resigned(b);
                           },
                           "cut short"},
                    Damage{"ControlCharacterInTheOwner",
                           [](auto b) {
                               // The owner's text follows the seed: find "Åsa"'s first byte.
                               for (size_t i = 0; i + 1 < b.size(); ++i) {
                                   if (b[i] == 0xC3 && b[i + 1] == 0x85) {
                                       // One byte replaces one byte, so the text's stored length
                                       // still holds and only its content is wrong.
                                       b[i] = 0x1b; // an escape: would drive the terminal
                                       break;
                                   }
                               }
                               return Resigned(b);
                           },
                           "control characters"}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.Name); });

// A track whose numbers are out of the game's range, written by someone with a valid checksum.
struct BadTrack {
    const char* Name;
    std::function<void(Replay&)> Spoil;
};

class ReplayFileTrack : public testing::TestWithParam<BadTrack> {};

TEST_P(ReplayFileTrack, OutOfRangeIsRefused) {
    Replay r = Sample();
    GetParam().Spoil(r);
    const ReplayRead read = DecodeReplay(EncodeReplay(r));
    EXPECT_FALSE(read);
    EXPECT_EQ(read.Refusal, ReplayRefusal::Damaged);
}

// Each row breaks one rule of the sample, mostly just past the limit: Steps and throttle are one
// too high, and SteerKeys is 2 where the sample's -1 is accepted. The late changes, 5000 and 2000,
// lie beyond the sample's 1000 steps.
INSTANTIATE_TEST_SUITE_P(
    Tracks, ReplayFileTrack,
    testing::Values(
        BadTrack{"TooManySteps", [](Replay& r) { r.Track.Steps = replay_file::kMaxSteps + 1; }},
        BadTrack{"ChangeAfterTheEnd", [](Replay& r) { r.Track.Drive.back().Step = 5000; }},
        BadTrack{"ChangesOutOfOrder", [](Replay& r) { r.Track.Drive[1].Step = 3; }},
        BadTrack{"ThrottleOverFull",
                 [](Replay& r) { r.Track.Drive[0].Sample.PadThrottle = kInputScale + 1; }},
        BadTrack{"SteerKeysOfTwo", [](Replay& r) { r.Track.Drive[0].Sample.SteerKeys = 2; }},
        BadTrack{"LookNotANumber",
                 [](Replay& r) { r.Track.Foot[0].Sample.LookYaw = std::nanf(""); }},
        BadTrack{"UnknownAction",
                 [](Replay& r) { r.Track.Events[0].Action = static_cast<RunAction>(200); }},
        BadTrack{"ActionAfterTheEnd", [](Replay& r) { r.Track.Events.back().Step = 2000; }},
        BadTrack{"NegativeTime", [](Replay& r) { r.Header.TimeMs = -5; }}),
    [](const testing::TestParamInfo<BadTrack>& info) { return std::string(info.param.Name); });

struct Misfit {
    const char* Name;
    std::string Version;
    uint64_t LevelHash;
    SimSettings Settings;
    ReplayRefusal Refusal;
    const char* Says;
};

class ReplayFileFit : public testing::TestWithParam<Misfit> {};

TEST_P(ReplayFileFit, ASoundFileThatDoesNotFitIsRefusedNamingWhatDiffers) {
    const Misfit& m = GetParam();
    const ReplayRead read =
        CheckReplayFits(DecodeReplay(EncodeReplay(Sample())), m.Version, m.LevelHash, m.Settings);
    EXPECT_FALSE(read);
    EXPECT_EQ(read.Refusal, m.Refusal);
    EXPECT_NE(read.Why.find(m.Says), std::string::npos) << read.Why;
}

// Each row differs from the sample in one respect, so the refusal kind is unambiguous.
// OtherVersion must name 9.9.9, the version the file came from, not the 1.0.0 it is checked
// against. A level hash of 0 stands for a level that is not there and gets its own wording.
INSTANTIATE_TEST_SUITE_P(
    Fits, ReplayFileFit,
    testing::Values(Misfit{"OtherVersion", "1.0.0", 0x1234'5678'9abc'def0ull, CurrentSimSettings(),
                           ReplayRefusal::Version, "9.9.9"},
                    Misfit{"OtherLevelContent", "9.9.9", 77, CurrentSimSettings(),
                           ReplayRefusal::Level, "city 7"},
                    Misfit{"NoSuchLevelHere", "9.9.9", 0, CurrentSimSettings(),
                           ReplayRefusal::Level, "cannot be played"},
                    Misfit{"OtherStep", "9.9.9", 0x1234'5678'9abc'def0ull,
                           SimSettings{{"StepMicroseconds", 10000}}, ReplayRefusal::Settings,
                           "StepMicroseconds"}),
    [](const testing::TestParamInfo<Misfit>& info) { return std::string(info.param.Name); });

TEST(ReplayFile, FilesAreWrittenWholeAndReadBackCapped) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hh_replay_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const Replay r = Sample();
    std::string why;
    ASSERT_TRUE(WriteReplayFile(dir / "run.hhr", r, &why)) << why;
    EXPECT_FALSE(std::filesystem::exists(dir / "run.hhr.part")) << "no temporary left behind";
    const ReplayRead read = ReadReplayFile(dir / "run.hhr");
    ASSERT_TRUE(read) << read.Why;
    EXPECT_EQ(*read.Run, r);

    EXPECT_FALSE(ReadReplayFile(dir)) << "a folder is no replay";
    EXPECT_FALSE(ReadReplayFile(dir / "missing.hhr"));
    {
        std::ofstream big(dir / "big.hhr", std::ios::binary);
        // Seeking past the cap and writing one byte makes a file of kMaxBytes + 11 bytes without
        // writing them all. The block closes the stream, so the full size is on disk before the
        // file is read.
        big.seekp(static_cast<std::streamoff>(replay_file::kMaxBytes) + 10);
        big.put('x');
    }
    const ReplayRead big = ReadReplayFile(dir / "big.hhr");
    EXPECT_FALSE(big);
    EXPECT_NE(big.Why.find("too large"), std::string::npos) << big.Why;
    // Missing parent folders are not created: the write fails and says why.
    EXPECT_FALSE(WriteReplayFile(dir / "no" / "such" / "dir.hhr", r, &why));
    EXPECT_FALSE(why.empty());
    std::filesystem::remove_all(dir);
}

// The cap is made from the longest countdown: a level given a longer one would have its best
// runs refused.
TEST(ReplayFile, TheCapHoldsEveryLevelsCountdown) {
    for (LevelMode mode : kAllLevelModes) {
        for (const auto& level : DataProviderKVZ::GetLevelsList(mode))
            EXPECT_LE(level->TimeSeconds, replay_file::kLongestCountdownSeconds) << level->Name;
    }
}

} // namespace
