// SPDX-License-Identifier: GPL-3.0-or-later
// The best run's file: what is written reads back within its steps, and a file cut short,
// altered, of another version or of another level is refused with a log line.
#include "gameplay/GhostRun.h"

#include "engine/core/Log.h"
#include "state/DataProviderKVZ.h"
#include "state/LevelMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A run of `seconds` driving a wide curve, as a completed level records it.
GhostRun CurvedRun(const std::string& level, double seconds) {
    GhostRun run;
    run.Level = level;
    run.TimeMs = static_cast<int>(seconds * 1000);
    // One pose more than the seconds times the rate, so that both ends of the run have one: 60 s
    // at 10 poses a second gives 601 frames, not 600.
    const int frames = static_cast<int>(seconds * GhostRun::kRateHz) + 1;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / GhostRun::kRateHz;
        // The heading grows by 0.05 radians a second, so a 60 s run turns through 3 radians and
        // the 500 s one through 25, almost four full circles. The rotations are thus tried over
        // the whole range of headings.
        const float a = t * 0.05f;
        GhostFrame f;
        f.TractorPosition = {120.0f * std::sin(a), 0.95f + 0.3f * std::sin(t),
                             -80.0f * std::cos(a)};
        f.TractorRotation = glm::angleAxis(a, hh::Vec3(0, 1, 0));
        // The offset is turned by the tractor's own rotation before it is taken away, so the
        // trailer stays 5.2 m behind and 0.07 m lower whichever way the tractor faces.
        f.TrailerPosition = f.TractorPosition - f.TractorRotation * hh::Vec3(0, 0.07f, 5.2f);
        f.TrailerRotation = glm::angleAxis(a - 0.1f, hh::Vec3(0, 1, 0));
        f.SteerDegrees = 30.0f * std::sin(t * 0.3f);
        run.Frames.push_back(f);
    }
    return run;
}

// Counts the log lines that begin with the ghost warning. Searching backwards from position 0 can
// match only at the very start of a line, and each match adds 1 to the sum.
int GhostLines() {
    int n = 0;
    for (const std::string& line : hh::Log::Lines())
        n += line.rfind("Warning: Ghost", 0) == 0;
    return n;
}

// Gives each test a directory of its own, named after the process and the test, so that tests
// running side by side do not meet each other's files. The directory is only cleared here, not
// created: saving into it has to make the missing folders.
class GhostFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        hh::Log::SetEcho(false);
        // The counts below look at the whole log, so lines of earlier tests must go first.
        hh::Log::Clear();
        dir_ = std::filesystem::temp_directory_path() /
               ("hh-ghost-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

} // namespace

TEST_F(GhostFileTest, ARunReadsBackWithinACentimetreAndATenthOfADegree) {
    const GhostRun run = CurvedRun("CityLevel3", 60.0);
    ASSERT_TRUE(run.Save(dir_));
    EXPECT_TRUE(std::filesystem::exists(dir_ / "ghosts" / "CityLevel3.ghost"));
    // The temporary name must not be left beside the finished file.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "ghosts" / "CityLevel3.ghost.tmp"));
    const auto back = GhostRun::Load(dir_, "CityLevel3");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Level, "CityLevel3");
    EXPECT_EQ(back->TimeMs, 60000);
    ASSERT_EQ(back->Frames.size(), run.Frames.size());
    float worstPosition = 0.0f, worstAngle = 0.0f, worstSteer = 0.0f;
    for (size_t i = 0; i < run.Frames.size(); ++i) {
        const GhostFrame &a = run.Frames[i], &b = back->Frames[i];
        worstPosition = std::max({worstPosition, glm::length(a.TractorPosition - b.TractorPosition),
                                  glm::length(a.TrailerPosition - b.TrailerPosition)});
        // The inverse of one rotation times the other is the turn that leads from the first to the
        // second, so its angle is the error whatever the axis.
        for (auto [qa, qb] : {std::pair{a.TractorRotation, b.TractorRotation},
                              std::pair{a.TrailerRotation, b.TrailerRotation}})
            worstAngle = std::max(worstAngle, glm::degrees(glm::angle(glm::inverse(qa) * qb)));
        worstSteer = std::max(worstSteer, std::abs(a.SteerDegrees - b.SteerDegrees));
    }
    // Half a centimetre on three axes at once is 0.005 times the square root of 3, about 0.00866
    // m. The same bound holds for the last frame as for the first, so rounding may not add up
    // along the run.
    EXPECT_LE(worstPosition, 0.0087f) << "half a centimetre on each axis, no drift";
    EXPECT_LE(worstAngle, 0.1f);
    EXPECT_LE(worstSteer, 0.25f);
    EXPECT_EQ(GhostLines(), 0);
}

// A 500 s level at 10 poses a second: the file's size, quoted in the notes.
TEST_F(GhostFileTest, AFiveHundredSecondRunStaysSmall) {
    const std::vector<uint8_t> bytes = CurvedRun("Level15", 500.0).Encode();
    std::printf("a 500 s run: %zu bytes\n", bytes.size());
    // 256000 bytes over 5001 frames leaves about 51 bytes for each frame.
    EXPECT_LT(bytes.size(), 250u * 1024u);
}

TEST_F(GhostFileTest, ADamagedOrForeignFileIsIgnoredWithALogLine) {
    const std::vector<uint8_t> good = CurvedRun("OffLevel2", 20.0).Encode();
    // Works on a copy, so the good bytes stay whole for the next case. An exclusive or with a
    // non-zero mask is sure to change the byte, whatever it held.
    auto flip = [](std::vector<uint8_t> b, size_t at) {
        b[at] ^= 0x10;
        return b;
    };
    auto cut = [](std::vector<uint8_t> b, size_t keep) {
        b.resize(keep);
        return b;
    };
    // The expected reasons also fix the order of the checks. A changed first byte spoils the
    // checksum too, yet the reason must be that it is no ghost file, so that is looked at before
    // the checksum. The file of another level is undamaged and is refused by its name alone.
    const struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
        std::string Level;
        const char* Why;
    } cases[] = {
        {"truncated", cut(good, good.size() - 30), "OffLevel2", "checksum"},
        {"one frame short", cut(good, good.size() - 29 - 4), "OffLevel2", "checksum"},
        {"header only", cut(good, 12), "OffLevel2", "too short"},
        {"empty", {}, "OffLevel2", "too short"},
        {"altered pose", flip(good, good.size() / 2), "OffLevel2", "checksum"},
        {"altered checksum", flip(good, good.size() - 1), "OffLevel2", "checksum"},
        {"another level", good, "OffLevel3", "a run of OffLevel2"},
        {"not a ghost", flip(good, 0), "OffLevel2", "not a ghost file"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(GhostRun::Decode(c.Bytes, c.Level, &why)) << c.Name;
        EXPECT_NE(why.find(c.Why), std::string::npos) << c.Name << ": " << why;
    }
    EXPECT_TRUE(GhostRun::Decode(good, "OffLevel2"));

    // Another version with a checksum that fits: refused by its version, not misread.
    std::vector<uint8_t> future = good;
    // Byte 4 holds the version. It is changed before the checksum is worked out again, because the
    // checksum covers it.
    future[4] = 3;
    future.resize(future.size() - 4);
    // The 32-bit FNV-1a hash of all that remains once the old checksum is cut off. The unsigned
    // type wraps on overflow, which the hash relies on.
    uint32_t h = 2166136261u;
    for (uint8_t byte : future)
        h = (h ^ byte) * 16777619u;
    // The checksum is stored lowest byte first.
    for (int i = 0; i < 4; ++i)
        future.push_back(static_cast<uint8_t>(h >> (8 * i)));
    std::string why;
    EXPECT_FALSE(GhostRun::Decode(future, "OffLevel2", &why));
    EXPECT_EQ(why, "version 3");

    // On disk: a damaged file is ignored with one log line and left for the next best to replace.
    std::filesystem::create_directories(dir_ / "ghosts");
    const auto file = dir_ / "ghosts" / "OffLevel2.ghost";
    {
        // The inner block closes the stream, so the bytes are on disk before the file is loaded.
        std::ofstream out(file, std::ios::binary);
        const auto bad = cut(good, good.size() - 7);
        out.write(reinterpret_cast<const char*>(bad.data()), static_cast<long>(bad.size()));
    }
    EXPECT_FALSE(GhostRun::Load(dir_, "OffLevel2"));
    EXPECT_EQ(hh::Log::Count("Warning: Ghost: ignoring " + file.string() + ": checksum mismatch"),
              1);
    EXPECT_FALSE(GhostRun::Load(dir_, "OffLevel9")) << "no file: no run";
    EXPECT_EQ(GhostLines(), 1) << "a missing file is no fault";
    EXPECT_TRUE(CurvedRun("OffLevel2", 5.0).Save(dir_));
    EXPECT_TRUE(GhostRun::Load(dir_, "OffLevel2"));
}

TEST(GhostSampleTest, PosesBetweenFramesAreInterpolatedAndHoldAtTheEnds) {
    GhostRun run;
    // A run without frames has no pose to give, at any time.
    EXPECT_FALSE(run.Sample(1.0));
    GhostFrame a, b;
    b.TractorPosition = {10.0f, 0.0f, 0.0f};
    b.SteerDegrees = 20.0f;
    // Two frames lie 0.1 s apart, so 0.05 s is half way between them: x is 5 and the steering 10.
    // Times before the first frame or after the last give that frame unchanged.
    run.Frames = {a, b};
    const struct {
        double Seconds;
        float X, Steer;
    } cases[] = {{-1.0, 0.0f, 0.0f},
                 {0.0, 0.0f, 0.0f},
                 {0.05, 5.0f, 10.0f},
                 {0.1, 10.0f, 20.0f},
                 {30.0, 10.0f, 20.0f}};
    for (const auto& c : cases) {
        const auto f = run.Sample(c.Seconds);
        ASSERT_TRUE(f);
        EXPECT_NEAR(f->TractorPosition.x, c.X, 1e-4f) << c.Seconds;
        EXPECT_NEAR(f->SteerDegrees, c.Steer, 1e-4f) << c.Seconds;
    }
    // The duration counts the gaps between frames, not the frames: two frames make one gap of 0.1
    // s.
    EXPECT_NEAR(run.Duration(), 0.1, 1e-9);
}

// The file names the machines that drove the run; one written before it did (version 1) still
// reads, its frames whole, as a run of machines it does not name.
TEST_F(GhostFileTest, TheMachinesReadBackAndAVersionOneFileStillReads) {
    GhostRun run = CurvedRun("HillLevel4", 8.0);
    run.Tractor = 4;
    run.Trailer = 2;
    const std::vector<uint8_t> bytes = run.Encode();
    const auto back = GhostRun::Decode(bytes, "HillLevel4");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Tractor, 4);
    EXPECT_EQ(back->Trailer, 2);
    run.Tractor = -1;
    EXPECT_EQ(GhostRun::Decode(run.Encode(), "HillLevel4")->Tractor, -1) << "not said";

    // The same run as version 1 wrote it: no machine bytes after the name, its own checksum.
    std::vector<uint8_t> old = bytes;
    // The machine bytes follow the level's name. "HillLevel4" has 10 letters, so they start at 4 +
    // 2 + 1 + 10 = 17 and the bytes at 17 and 18 are taken out.
    const size_t machines = 4 + 2 + 1 + run.Level.size();
    old.erase(old.begin() + static_cast<long>(machines),
              old.begin() + static_cast<long>(machines) + 2);
    old[4] = 1;
    // The old checksum covered the machine bytes and the other version number, so it is replaced
    // by one over the shortened bytes. Otherwise the file would be refused as damaged.
    old.resize(old.size() - 4);
    uint32_t h = 2166136261u;
    for (uint8_t byte : old)
        h = (h ^ byte) * 16777619u;
    for (int i = 0; i < 4; ++i)
        old.push_back(static_cast<uint8_t>(h >> (8 * i)));
    std::string why;
    const auto v1 = GhostRun::Decode(old, "HillLevel4", &why);
    ASSERT_TRUE(v1) << why;
    EXPECT_EQ(v1->Tractor, -1);
    EXPECT_EQ(v1->Trailer, -1);
    EXPECT_EQ(v1->TimeMs, back->TimeMs);
    ASSERT_EQ(v1->Frames.size(), back->Frames.size());
    // Exact equality is right here, since both come from the same stored frame bytes. The last
    // frame would show it if the reader had started two bytes off.
    EXPECT_EQ(v1->Frames.back().TrailerPosition, back->Frames.back().TrailerPosition);
    old.pop_back();
    EXPECT_FALSE(GhostRun::Decode(old, "HillLevel4")) << "and its checks still hold";
}

// The ghost folder as an attacker leaves it: links planted where the game writes, and a pipe,
// a folder or an endless device where a ghost belongs. Nothing is written through a link and
// nothing is waited on; each refusal names the file.
TEST_F(GhostFileTest, PlantedLinksAreReplacedAndNoFileIsNeverWaitedOn) {
    namespace fs = std::filesystem;
    const GhostRun run = CurvedRun("Level4", 10.0);
    const fs::path file = GhostRun::FileFor(dir_, "Level4");
    fs::create_directories(file.parent_path());
    const fs::path victim = dir_ / "victim.txt";
    std::ofstream(victim) << "precious";
    for (const fs::path& at :
         {file, hh::StagedFile::StagedPath(file), fs::path(file.string() + ".tmp")})
        fs::create_symlink(victim, at);
    ASSERT_TRUE(run.Save(dir_));
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_TRUE(GhostRun::Load(dir_, "Level4"));

    const struct {
        const char* Name;
        std::function<void(const fs::path&)> Make;
        const char* Says;
    } cases[] = {
        {"pipe", [](const fs::path& p) { mkfifo(p.c_str(), 0600); }, "is a pipe"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder"},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a symbolic link"},
        {"link to a ghost", [&](const fs::path& p) { fs::create_symlink(file, p); },
         "is a symbolic link"},
    };
    for (const auto& c : cases) {
        const fs::path at = GhostRun::FileFor(dir_, "Level5");
        fs::remove_all(at);
        c.Make(at);
        hh::Log::Clear();
        EXPECT_FALSE(GhostRun::Load(dir_, "Level5")) << c.Name;
        EXPECT_EQ(GhostLines(), 1) << c.Name;
        const std::string line = hh::Log::Lines().empty() ? "" : hh::Log::Lines().back();
        EXPECT_NE(line.find(at.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.Says), std::string::npos) << line;
    }
}

// The size cap follows from the longest countdown: a run of the longest level fits, a file a
// little beyond it is refused before it is read, and no level outlasts the cap.
TEST_F(GhostFileTest, TheCapHoldsTheLongestLevelAndNothingFarBeyondIt) {
    for (LevelMode mode : kAllLevelModes) {
        for (const auto& level : DataProviderKVZ::GetLevelsList(mode))
            EXPECT_LE(level->TimeSeconds, GhostRun::kLongestRunSeconds) << level->Name;
    }
    EXPECT_TRUE(CurvedRun("Level15", GhostRun::kLongestRunSeconds).Save(dir_));
    EXPECT_TRUE(GhostRun::Load(dir_, "Level15"));
    GhostRun tooLong = CurvedRun("Level15", 1.0);
    tooLong.Frames.resize(GhostRun::kMaxFrames + 1);
    EXPECT_FALSE(GhostRun::Decode(tooLong.Encode(), "Level15"));
    ASSERT_TRUE(tooLong.Save(dir_));
    hh::Log::Clear();
    EXPECT_FALSE(GhostRun::Load(dir_, "Level15"));
    EXPECT_EQ(GhostLines(), 1);
    // The old cap took 4 million frames: 800 times a real run, read whole at every start.
    EXPECT_LT(GhostRun::MaxFileBytes(), 2 * CurvedRun("Level15", 500.0).Encode().size());
}

// Before a level is played, its ghost folder is brought in line with the stored best time: a
// run staged by a completion whose save held goes in place, one whose save never came is
// removed, and a ghost with no best time beside it is dropped.
TEST_F(GhostFileTest, SettlingKeepsTheGhostInStepWithTheStoredBestTime) {
    namespace fs = std::filesystem;
    const GhostRun run = CurvedRun("CityLevel2", 12.0);
    const fs::path file = GhostRun::FileFor(dir_, "CityLevel2");
    const fs::path staged = hh::StagedFile::StagedPath(file);
    const struct {
        const char* Name;
        bool Ghost, Staged;
        int BestTimeMs;
        bool GhostAfter;
        int ExpectTimeMs; // of the ghost left
    } cases[] = {
        {"staged run of the stored best", false, true, run.TimeMs, true, run.TimeMs},
        {"staged run the store never got", true, true, 3000, true, 3000},
        {"staged run with no best at all", false, true, 0, false, 0},
        {"ghost without a best time", true, false, 0, false, 0},
        {"ghost with its best time", true, false, 3000, true, 3000},
    };
    for (const auto& c : cases) {
        fs::remove_all(dir_);
        if (c.Ghost) {
            GhostRun older = CurvedRun("CityLevel2", 3.0);
            ASSERT_TRUE(older.Save(dir_));
        }
        if (c.Staged) {
            hh::StagedFile s = run.Stage(dir_);
            ASSERT_TRUE(s);
            // Left behind as by a kill: the object goes, the file stays.
            fs::copy_file(staged, dir_ / "keep");
            s.Discard();
            fs::rename(dir_ / "keep", staged);
        }
        GhostRun::Settle(dir_, "CityLevel2", c.BestTimeMs);
        const auto left = GhostRun::Load(dir_, "CityLevel2");
        EXPECT_EQ(left.has_value(), c.GhostAfter) << c.Name;
        if (left) {
            EXPECT_EQ(left->TimeMs, c.ExpectTimeMs) << c.Name;
        }
        EXPECT_FALSE(fs::exists(staged)) << c.Name;
    }
}
