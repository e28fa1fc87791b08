// SPDX-License-Identifier: GPL-3.0-or-later
// The mixer on the null output's virtual clock: group decibels, exposed parameters, true silence,
// overlapping one-shots, pitch, loop ends, voice reuse and the audio thread.
#include "engine/sound/Mixer.h"
#include "engine/core/Log.h"
#include "engine/sound/NullAudioOutput.h"
#include "engine/sound/SoundSynth.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// Clips made at this rate advance one sample per output frame at pitch 1, and one kFrame step
// mixes 800 frames.
constexpr int kRate = 48000;
constexpr double kFrame = 1.0 / 60.0;

// A clip holding one value: what comes out of the mixer is that value times the voice's gain.
hh::ClipPtr Constant(const char* name, double seconds, float value) {
    return hh::MakeClip(name, 1, kRate, std::vector<float>(size_t(seconds * kRate), value));
}

// The phase starts at zero, so the first sample is 0 and the wave rises from there; at 300 Hz a
// cycle takes 160 samples. A whole number of cycles in the clip lets it loop without a jump.
hh::ClipPtr Sine(const char* name, double seconds, double hz, float amplitude) {
    std::vector<float> s(size_t(seconds * kRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * float(std::sin(6.283185307179586 * hz * double(i) / kRate));
    return hh::MakeClip(name, 1, kRate, std::move(s));
}

class MixerTest : public ::testing::Test {
protected:
    // The pool has eight voices, which the full-pool test counts on. Only the effects group gets a
    // parameter; the music group stays unexposed so that other tests can show its name is refused
    // and its level left alone.
    MixerTest() : mixer(hh::MixerOptions{kRate, 8, true}), out(mixer) {
        hh::Log::SetEcho(false);
        sfxGroup = mixer.AddGroup("gameSound");
        musicGroup = mixer.AddGroup("Music");
        mixer.ExposeParameter("Sfx", sfxGroup);
    }
    // Frames of virtual time, as the engine's frame step would give them.
    void Run(double seconds) {
        // Rounds up to whole frames: 0.05 s is three. The small margin keeps rounding in the
        // summed steps from adding a frame: six steps may add up to slightly less than 0.1, and a
        // bare comparison would then run a seventh.
        for (double t = 0.0; t < seconds - 1e-9; t += kFrame) {
            out.Advance(kFrame);
            mixer.Update();
        }
    }
    // Left and right of the newest mixed frame.
    float LastLeft() const { return out.Captured()[out.Captured().size() - 2]; }
    // Samples are interleaved left, right. Capture must be on and a frame mixed before either of
    // these is called, or they index into an empty buffer.
    float LastRight() const { return out.Captured().back(); }

    // The output is built on the mixer, so the mixer is declared first: it is constructed before
    // the output and destroyed after it.
    hh::Mixer mixer;
    hh::NullAudioOutput out;
    hh::GroupId sfxGroup = hh::kNoGroup;
    hh::GroupId musicGroup = hh::kNoGroup;
};

// A parameter value and the linear factor it must produce: 10^(dB / 20), so -20 gives 0.1 and
// -6.0206 gives 0.5. At -80 and below the factor is exactly 0 instead of 0.0001.
struct DecibelCase {
    float Decibels;
    float Gain;
};

class ExposedParameterTest : public MixerTest, public ::testing::WithParamInterface<DecibelCase> {};

TEST_P(ExposedParameterTest, ScalesEveryVoiceOfItsGroupAndOnlyThose) {
    // Two effects voices, one in a sub-group of the effects (engine sounds hang there), and the
    // music in a sibling group that the parameter must leave alone.
    const hh::GroupId engineGroup = mixer.AddGroup("Engine", sfxGroup);
    out.SetCapture(true);
    mixer.Play(Constant("a", 5, 0.25f), {sfxGroup, 1.0f, 1.0f, true});
    mixer.Play(Constant("b", 5, 0.5f), {sfxGroup, 0.5f, 1.0f, true});
    mixer.Play(Constant("engine", 5, 0.25f), {engineGroup, 1.0f, 1.0f, true});
    mixer.Play(Constant("music", 5, 0.125f), {musicGroup, 1.0f, 1.0f, true});
    Run(0.1);
    // The effects give 0.25 + 0.5 * 0.5 + 0.25 = 0.75 and the music 0.125. Checking this sum first
    // proves that all four voices sound before the parameter moves.
    EXPECT_FLOAT_EQ(LastLeft(), 0.75f + 0.125f);

    ASSERT_TRUE(mixer.SetFloat("Sfx", GetParam().Decibels));
    // Long enough for the gain to finish its glide, so the next readings show the settled level.
    Run(0.1);
    // At -20 dB this is 0.075 + 0.125 = 0.2. The sub-group's voice scales with its parent, and the
    // music's 0.125 stays whole.
    EXPECT_NEAR(LastLeft(), 0.75f * GetParam().Gain + 0.125f, 1e-6);
    EXPECT_NEAR(LastRight(), 0.75f * GetParam().Gain + 0.125f, 1e-6);
    // Starts at a value no case uses, so a GetFloat that left it untouched would be noticed.
    float stored = 1.0f;
    ASSERT_TRUE(mixer.GetFloat("Sfx", stored));
    // Values below the floor are stored as the floor: setting -200 reads back as -80.
    EXPECT_FLOAT_EQ(stored, GetParam().Decibels < -80 ? -80.0f : GetParam().Decibels);
}

INSTANTIATE_TEST_SUITE_P(Decibels, ExposedParameterTest,
                         ::testing::Values(DecibelCase{0.0f, 1.0f}, DecibelCase{-20.0f, 0.1f},
                                           DecibelCase{-6.0206f, 0.5f},
                                           DecibelCase{-10.5f, 0.29853826f},
                                           DecibelCase{-80.0f, 0.0f}, DecibelCase{-200.0f, 0.0f}));

TEST_F(MixerTest, UnknownParameterIsRefusedAndChangesNothing) {
    // Music names a group, but a group can't be reached through SetFloat until a parameter is
    // exposed for it.
    EXPECT_FALSE(mixer.SetFloat("Music", -80.0f));
    // A marker value; the failed lookup must leave the caller's variable alone.
    float db = 5.0f;
    EXPECT_FALSE(mixer.GetFloat("Music", db));
    EXPECT_EQ(db, 5.0f);
    EXPECT_FALSE(mixer.ExposeParameter("Sfx", musicGroup)) << "a name is exposed once";
    // Still at 0 dB: neither the refused SetFloat nor the refused second exposure touched this
    // group.
    EXPECT_EQ(mixer.GroupVolume(musicGroup), 0.0f);
    mixer.SetFloat("Sfx", -12.0f);
    // The call returns true because the name is known, although the value is thrown away and -12
    // stays in force.
    EXPECT_TRUE(mixer.SetFloat("Sfx", std::nanf("")));
    EXPECT_EQ(mixer.GroupVolume(sfxGroup), -12.0f) << "not a number is ignored";
}

TEST_F(MixerTest, MinusEightyIsExactlySilentAndTheLoopComesBackInStep) {
    const auto loud = Sine("horn", 1.0, 440.0, 0.9f);
    const hh::VoiceId v = mixer.Play(loud, {sfxGroup, 1.0f, 1.0f, true});
    // The voice is heard for a moment first, so the mute has a real level to glide down from.
    Run(0.05);
    mixer.SetFloat("Sfx", -80.0f);
    out.RenderFrames(hh::Mixer::kRampFrames); // the glide down
    out.SetCapture(true);
    // Long enough to pass the 1 s loop end more than once while muted.
    Run(2.5);
    // Compared with exact zero: -80 dB taken as a plain factor of 0.0001 would leave up to 0.00009
    // of this 0.9 tone.
    for (float s : out.Captured())
        ASSERT_EQ(s, 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(v)) << "a muted loop keeps running";
    // Muted time still moved the play head: 0.05 + 96 frames + 2.5 s into a 1 s loop.
    EXPECT_NEAR(mixer.Position(v), std::fmod(2.55 + 96.0 / kRate, 1.0), 1.0 / kRate);

    mixer.SetFloat("Sfx", 0.0f);
    out.ClearCapture();
    Run(0.1);
    // A 440 Hz cycle is about 109 frames, so one 800-frame step holds over seven of them and its
    // peak comes close to the full 0.9.
    EXPECT_GT(out.LastPeak(), 0.85f);
}

TEST_F(MixerTest, OneShotsOverlapAndEachEndsOnItsOwn) {
    const auto click = Constant("click", 0.2, 0.3f);
    out.SetCapture(true);
    // The fields left out keep their defaults: full volume, pitch 1 and no loop.
    mixer.Play(click, {sfxGroup});
    Run(0.05);
    mixer.Play(click, {sfxGroup});
    Run(0.05);
    EXPECT_EQ(mixer.PlayingCount(), 2);
    EXPECT_FLOAT_EQ(LastLeft(), 0.6f) << "both clicks sound at once";
    // The clicks end at 0.2 and 0.25 s; this runs on to 0.3 s.
    Run(0.2);
    EXPECT_EQ(mixer.PlayingCount(), 0);

    const auto records = mixer.Records();
    ASSERT_EQ(records.size(), 2u);
    for (const auto& r : records) {
        EXPECT_EQ(r.Clip, "click");
        EXPECT_EQ(r.Group, "gameSound");
        EXPECT_EQ(r.End, hh::PlayEnd::Ended);
        // The end is recorded to within one output frame, about 21 microseconds, although Update
        // runs just once per 800 frames. The stop time must therefore come from where the clip ran
        // out in the mix, not from the moment Update noticed it.
        EXPECT_NEAR(r.Stop - r.Start, 0.2, 1.0 / kRate);
    }
    EXPECT_LT(records[1].Start, records[0].Stop);
}

class PitchTest : public MixerTest, public ::testing::WithParamInterface<float> {};

TEST_P(PitchTest, ChangesHowFastTheClipPlays) {
    const float pitch = GetParam();
    out.SetCapture(true);
    mixer.Play(Sine("tone", 1.0, 300.0, 0.5f), {musicGroup, 1.0f, pitch, false});
    // Even at pitch 3 the 1 s clip lasts 0.333 s, so the tone sounds through the whole window that
    // is counted.
    Run(0.25);
    // Rising zero crossings over the first 0.25 s: 300 Hz times the pitch.
    const auto& s = out.Captured();
    int crossings = 0;
    // Steps by two to follow the left channel alone, starting at the second frame so that the one
    // before it exists. Counting just the upward passages gives one per cycle.
    for (size_t i = 2; i < s.size(); i += 2)
        crossings += s[i - 2] < 0.0f && s[i] >= 0.0f;
    // Pitch 1 gives 75 and pitch 3 gives 225. The slack of one covers the fraction in 37.5 at
    // pitch 0.5 and a crossing that falls right on the edge of the window.
    EXPECT_NEAR(crossings, 300.0 * pitch * 0.25, 1.0);

    // Twice the clip's playing time at this pitch, so it has surely ended whatever the rate.
    Run(2.0 / pitch);
    const auto records = mixer.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].End, hh::PlayEnd::Ended);
    EXPECT_FLOAT_EQ(records[0].Pitch, pitch);
    EXPECT_NEAR(records[0].Stop - records[0].Start, 1.0 / pitch, 1.0 / kRate);
}

INSTANTIATE_TEST_SUITE_P(Rates, PitchTest, ::testing::Values(0.5f, 1.0f, 1.5f, 2.0f, 3.0f));

TEST_F(MixerTest, ClipAtAnotherRatePlaysAtItsOwnSpeed) {
    // One second at 24 kHz lasts one second at 48 kHz output, and its 300 Hz stays 300 Hz.
    std::vector<float> s(24000);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * float(std::sin(6.283185307179586 * 300.0 * double(i) / 24000.0));
    out.SetCapture(true);
    // The clip carries its own rate, so at pitch 1 the head moves half a source frame per output
    // frame.
    mixer.Play(hh::MakeClip("low", 1, 24000, std::move(s)), {musicGroup});
    Run(1.5);
    const auto r = mixer.Records().at(0);
    EXPECT_NEAR(r.Stop - r.Start, 1.0, 1.0 / kRate);
    int crossings = 0;
    const auto& c = out.Captured();
    for (size_t i = 2; i < c.size(); i += 2)
        crossings += c[i - 2] < 0.0f && c[i] >= 0.0f;
    // Counted over the clip and the silence after it. The last sample lies below zero and the
    // silence doesn't, so the end of the final cycle counts as a crossing too.
    EXPECT_NEAR(crossings, 300, 1);
}

TEST_F(MixerTest, PitchChangedWhilePlayingShortensTheRest) {
    const hh::VoiceId v = mixer.Play(Constant("engine", 1.0, 0.1f), {sfxGroup});
    Run(0.5);
    // Half of the clip is left. At pitch 2 it takes 0.25 s, so the voice still plays at 0.7 s and
    // is gone at 0.8 s.
    mixer.SetPitch(v, 2.0f);
    Run(0.2);
    EXPECT_TRUE(mixer.IsPlaying(v));
    Run(0.1);
    EXPECT_FALSE(mixer.IsPlaying(v)) << "the second half at double speed takes 0.25 s";
    EXPECT_NEAR(mixer.Records()[0].Stop, 0.75, 2.0 / kRate);
}

// How long to run a 0.5 s clip, and whether it should then be playing and at which position. A
// voice that has ended reports position 0.
struct LoopCase {
    bool Loop;
    double Run;
    bool Playing;
    double Position;
};

class LoopTest : public MixerTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopTest, LoopWrapsAndOneShotEnds) {
    const auto c = GetParam();
    const hh::VoiceId v = mixer.Play(Constant("beep", 0.5, 0.2f), {sfxGroup, 1.0f, 1.0f, c.Loop});
    Run(c.Run);
    EXPECT_EQ(mixer.IsPlaying(v), c.Playing);
    // A loop's position is the time run modulo the clip length: 3.2 s into a 0.5 s clip is six
    // full passes and 0.2 s.
    EXPECT_NEAR(mixer.Position(v), c.Position, 2.0 / kRate);
    const auto r = mixer.Records().at(0);
    // A voice that is still running has a record too, marked Playing until something ends it.
    EXPECT_EQ(r.End, c.Playing ? hh::PlayEnd::Playing : hh::PlayEnd::Ended);
    if (!c.Playing) {
        EXPECT_NEAR(r.Stop, 0.5, 1.0 / kRate);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, LoopTest,
                         ::testing::Values(LoopCase{false, 0.45, true, 0.45},
                                           LoopCase{false, 0.55, false, 0.0},
                                           LoopCase{true, 0.55, true, 0.05},
                                           LoopCase{true, 3.2, true, 0.2}));

TEST_F(MixerTest, LoopSwitchedOffPlaysToTheEndOfTheCurrentPass) {
    const hh::VoiceId v = mixer.Play(Constant("beep", 0.5, 0.2f), {sfxGroup, 1.0f, 1.0f, true});
    Run(0.7);
    // At 0.7 s the head is 0.2 s into the second pass, which ends at 1.0 s. The voice must
    // therefore live on at 0.9 s and be gone at 1.05 s, neither cut off here nor started on a
    // third pass.
    mixer.SetLoop(v, false);
    Run(0.2);
    EXPECT_TRUE(mixer.IsPlaying(v));
    Run(0.15);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_NEAR(mixer.Records()[0].Stop, 1.0, 1.0 / kRate);
}

TEST_F(MixerTest, StereoClipKeepsItsSidesAndMonoFeedsBoth) {
    out.SetCapture(true);
    // Four stereo frames, left 0.1 and right 0.4. One 800-frame step loops them 200 times, so a
    // slip at the loop end that swapped the sides would show.
    mixer.Play(hh::MakeClip("stereo", 2, kRate, {0.1f, 0.4f, 0.1f, 0.4f, 0.1f, 0.4f, 0.1f, 0.4f}),
               {musicGroup, 1.0f, 1.0f, true});
    mixer.Play(Constant("mono", 1.0, 0.2f), {musicGroup, 1.0f, 1.0f, true});
    Run(kFrame);
    // The mono clip adds its full 0.2 to each side: 0.1 + 0.2 on the left and 0.4 + 0.2 on the
    // right.
    EXPECT_FLOAT_EQ(LastLeft(), 0.3f);
    EXPECT_FLOAT_EQ(LastRight(), 0.6f);
}

TEST_F(MixerTest, StoppedVoiceIsSilentAtOnceAndItsIdStaysDead) {
    const auto clip = Constant("horn", 2.0, 0.5f);
    const hh::VoiceId first = mixer.Play(clip, {sfxGroup});
    Run(0.1);
    mixer.Stop(first);
    out.SetCapture(true);
    Run(kFrame);
    // A stop has no glide, unlike a volume change: the first step after it is already all zeros.
    EXPECT_EQ(out.LastPeak(), 0.0f);
    EXPECT_EQ(mixer.Records()[0].End, hh::PlayEnd::Stopped);

    // The slot is reused; the old id must not reach the new voice.
    const hh::VoiceId second = mixer.Play(clip, {sfxGroup});
    // Both ids name the same slot, so a slot index alone can't tell them apart and an id must hold
    // something more.
    EXPECT_EQ(second.Index, first.Index);
    // Late calls through a dead id are ordinary use and must be ignored, or they would cut off
    // whichever sound took the slot.
    mixer.Stop(first);
    mixer.SetVolume(first, 0.0f);
    EXPECT_TRUE(mixer.IsPlaying(second));
    EXPECT_FALSE(mixer.IsPlaying(first));
}

TEST_F(MixerTest, FullPoolTakesTheOldestOneShotButNeverALoop) {
    const auto loop = Constant("engine", 1.0, 0.01f);
    const auto shot = Constant("click", 1.0, 0.01f);
    std::vector<hh::VoiceId> loops;
    // Six loops and two one-shots fill the eight voices exactly, so the third one-shot has to take
    // a place. No time passes in this test, so which shot is oldest follows from the order of the
    // calls.
    for (int i = 0; i < 6; ++i)
        loops.push_back(mixer.Play(loop, {sfxGroup, 1.0f, 1.0f, true}));
    const hh::VoiceId oldShot = mixer.Play(shot, {sfxGroup});
    const hh::VoiceId newShot = mixer.Play(shot, {sfxGroup});
    const hh::VoiceId third = mixer.Play(shot, {sfxGroup});
    EXPECT_TRUE(third.Valid());
    EXPECT_FALSE(mixer.IsPlaying(oldShot));
    EXPECT_TRUE(mixer.IsPlaying(newShot));
    for (const auto& l : loops)
        EXPECT_TRUE(mixer.IsPlaying(l));
    // Records stand in order of play: the loops are 0 to 5, so the first one-shot is 6.
    EXPECT_EQ(mixer.Records()[6].End, hh::PlayEnd::Stolen);

    // With only loops left there is nothing to take.
    mixer.Play(loop, {sfxGroup, 1.0f, 1.0f, true});
    // These two loops take the places of the two remaining one-shots. A loop may displace a
    // one-shot, but nothing displaces a loop, so the next Play returns an invalid id and leaves
    // the count at eight.
    mixer.Play(loop, {sfxGroup, 1.0f, 1.0f, true});
    EXPECT_FALSE(mixer.Play(shot, {sfxGroup}).Valid());
    EXPECT_EQ(mixer.PlayingCount(), 8);
}

TEST_F(MixerTest, VolumeStepGlidesInsteadOfJumping) {
    const hh::VoiceId v = mixer.Play(Constant("engine", 1.0, 1.0f), {sfxGroup, 1.0f, 1.0f, true});
    // Brings the voice to its full level first, so the change below is the largest possible step,
    // from 1 to 0.
    Run(kFrame);
    mixer.SetVolume(v, 0.0f);
    out.SetCapture(true);
    out.RenderFrames(hh::Mixer::kRampFrames * 2);
    const auto& s = out.Captured();
    // Follows the left channel sample by sample. A straight glide falls by 1 / 96, about 0.0104,
    // per frame; the limit of 1.5 / 96 leaves some slack yet fails on any jump.
    for (int i = 1; i < hh::Mixer::kRampFrames; ++i)
        ASSERT_LE(std::fabs(s[size_t(2 * i)] - s[size_t(2 * i - 2)]),
                  1.5f / hh::Mixer::kRampFrames);
    // Twice the ramp length was rendered, so the glide is over and has arrived at exactly zero.
    EXPECT_EQ(s.back(), 0.0f);
}

TEST(MixerRecords, KeepTheNewestAndStillCloseTheOnesKept) {
    // The last option limits the records to three. Five plays follow, so those of the music and
    // the first click are dropped while the music's voice still runs.
    hh::Mixer mixer(hh::MixerOptions{kRate, 8, true, 3});
    hh::NullAudioOutput out(mixer);
    const auto shot = Constant("click", 0.1, 0.1f);
    const hh::VoiceId first = mixer.Play(Constant("music", 5.0, 0.1f), {hh::kMasterGroup});
    for (int i = 0; i < 4; ++i)
        mixer.Play(shot, {hh::kMasterGroup});
    out.Advance(0.5);
    mixer.Update();
    mixer.Stop(first); // its record is gone; this must not touch another
    const auto records = mixer.Records();
    ASSERT_EQ(records.size(), 3u);
    for (const auto& r : records) {
        EXPECT_EQ(r.Clip, "click");
        EXPECT_EQ(r.End, hh::PlayEnd::Ended);
    }
    mixer.ClearRecords();
    // Clearing must also leave later plays able to find their record: this one becomes entry 0 and
    // still gets its end filled in.
    mixer.Play(shot, {hh::kMasterGroup});
    out.Advance(0.5);
    mixer.Update();
    ASSERT_EQ(mixer.Records().size(), 1u);
    EXPECT_EQ(mixer.Records()[0].End, hh::PlayEnd::Ended);
}

class NullOutputClockTest : public ::testing::TestWithParam<double> {};

TEST_P(NullOutputClockTest, FramesOfAnyLengthAddUpToExactSeconds) {
    hh::Mixer mixer(hh::MixerOptions{kRate, 4, false});
    hh::NullAudioOutput out(mixer);
    const double dt = GetParam();
    // Rounded, since 10 / (1 / 7) may come out just under 70 and a plain cast would lose a step.
    const int frames = int(std::lround(10.0 / dt));
    for (int i = 0; i < frames; ++i)
        out.Advance(dt);
    // Most of these steps are no whole number of output frames: 1 / 144 s is 333.33. Dropping the
    // fraction each time would lose 480 frames over the 1440 steps, so the output has to carry the
    // remainder on to the next step.
    EXPECT_EQ(mixer.FramesRendered(), uint64_t(10 * kRate));
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, NullOutputClockTest,
                         ::testing::Values(1.0 / 60.0, 1.0 / 30.0, 1.0 / 144.0, 1.0 / 7.0, 0.02));

TEST_F(MixerTest, RenderThreadAndMainThreadShareTheMixer) {
    // The device's thread mixes while the main thread starts, changes and drops voices and their
    // clips; under the sanitizers this catches a clip freed under the mixer's feet.
    std::atomic<bool> done{false};
    // Counts the blocks mixed, both to wait for the thread below and to check the mixer's own
    // frame count at the end.
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> buffer(256 * 2);
        while (!done) {
            mixer.Render(buffer.data(), 256);
            ++blocks;
            std::this_thread::yield(); // a device pulls a block now and then, not back to back
        }
    });
    for (int i = 0; i < 2000; ++i) {
        auto clip = Constant("click", 0.01, 0.1f);
        // The test's own reference to the clip moves into the call, so nothing here keeps the clip
        // alive once its voice is dropped. Every third voice is a loop.
        const hh::VoiceId v = mixer.Play(std::move(clip), {sfxGroup, 1.0f, 1.5f, i % 3 == 0});
        mixer.SetPitch(v, 0.5f);
        mixer.SetFloat("Sfx", float(-(i % 80)));
        // Loops are stopped, and so are odd-numbered one-shots. The other one-shots are left to
        // run out on the audio thread, so voices end in both ways during the race.
        if (i % 2 || i % 3 == 0)
            mixer.Stop(v); // loops always, so the pool never fills up with them
        mixer.Update();
    }
    // The 2000 rounds may be over before the thread gets going; waiting here ensures that a fair
    // number of blocks really were mixed.
    while (blocks < 50)
        std::this_thread::yield();
    done = true;
    // The join comes before the totals are read. While the thread runs, a block could be rendered
    // but not yet counted.
    audio.join();
    mixer.StopAll();
    mixer.Update();
    EXPECT_EQ(mixer.PlayingCount(), 0);
    EXPECT_EQ(mixer.FramesRendered(), uint64_t(blocks.load()) * 256);
}

} // namespace

namespace {

// Two mixers fed the same voices and changes, one making samples and one only moving its play
// heads, must agree frame for frame on where every voice is and when each ends: headless runs
// move the heads alone, and what plays and stops is part of the game's state.
TEST(MixerPlayHeads, MovingThemAloneEndsEverySoundOnTheFrameAMixWould) {
    hh::Log::SetEcho(false);
    // The member order matters: the output and the group are both initialised from Mixer, so it
    // has to come first.
    struct Side {
        hh::Mixer Mixer{hh::MixerOptions{kRate, 8, true}};
        hh::NullAudioOutput Out{Mixer};
        hh::GroupId Sfx = Mixer.AddGroup("gameSound");
        std::vector<hh::VoiceId> Voices;
    };
    Side mixed, moved;
    // The single difference between the sides. Everything after this is done to both in the same
    // order, so voices and records can be compared index by index.
    moved.Out.SetMakeSamples(false);
    const hh::ClipPtr shortClip = Constant("short", 0.37, 0.5f);
    const hh::ClipPtr tone = Sine("tone", 1.13, 440.0, 0.4f);
    // At another sample rate, so the play head's steps are no exact binary fractions.
    const hh::ClipPtr other = hh::MakeClip("other", 1, 44100, std::vector<float>(30000, 0.3f));
    for (Side* s : {&mixed, &moved}) {
        // A one-shot at an odd pitch, a loop that speeds up, one muted, one faded in.
        s->Voices.push_back(s->Mixer.Play(tone, {s->Sfx, 1.0f, 1.37f, false}));
        s->Voices.push_back(s->Mixer.Play(shortClip, {s->Sfx, 0.8f, 0.91f, true}));
        s->Voices.push_back(s->Mixer.Play(tone, {s->Sfx, 0.0f, 1.0f, false}));
        s->Voices.push_back(s->Mixer.Play(shortClip, {s->Sfx, 0.0f, 1.0f, false}));
        s->Voices.push_back(s->Mixer.Play(other, {s->Sfx, 0.7f, 1.0f, true}));
        s->Voices.push_back(s->Mixer.Play(other, {s->Sfx, 0.7f, 1.1f, false}));
    }
    for (int frame = 0; frame < 240; ++frame) {
        for (Side* s : {&mixed, &moved}) {
            // The pitch changes on every frame, from 0.91 up to about 1.87, so the head's steps
            // keep changing while the loop wraps.
            s->Mixer.SetPitch(s->Voices[1], 0.91f + 0.004f * frame);
            if (frame == 5)
                s->Mixer.SetVolume(s->Voices[3], 0.6f); // a ramp from silence
            // Started partway and not kept in Voices, so this one is compared through the records
            // alone.
            if (frame == 50)
                s->Mixer.Play(shortClip, {s->Sfx, 0.5f, 0.77f, false});
            s->Out.Advance(kFrame);
            s->Mixer.Update();
        }
        for (size_t v = 0; v < mixed.Voices.size(); ++v) {
            ASSERT_EQ(moved.Mixer.IsPlaying(moved.Voices[v]),
                      mixed.Mixer.IsPlaying(mixed.Voices[v]))
                << "voice " << v << " at frame " << frame;
            // Compared exactly rather than nearly. A tiny difference in the head's sum could move
            // an end or a wrap by a frame later on, so both ways of moving it must agree to the
            // last bit.
            ASSERT_EQ(moved.Mixer.Position(moved.Voices[v]), mixed.Mixer.Position(mixed.Voices[v]))
                << "voice " << v << " at frame " << frame;
        }
    }
    const auto a = mixed.Mixer.Records(), b = moved.Mixer.Records();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Clip, b[i].Clip);
        EXPECT_EQ(a[i].Stop, b[i].Stop) << a[i].Clip << " ends at the same moment";
    }
    // After 240 frames, or 4 s, the longest one-shot of 1.13 s is long over, so the comparison has
    // covered real endings.
    EXPECT_FALSE(mixed.Mixer.IsPlaying(mixed.Voices[0])) << "the one-shots have ended";
    // The two loops are still sounding on the mixed side, which shows that the silence of the
    // other side comes from making no samples.
    EXPECT_GT(mixed.Out.LastPeak(), 0.0f);
    EXPECT_EQ(moved.Out.LastPeak(), 0.0f) << "nothing was made";
}

} // namespace

namespace {

// A loud moment of a level: the horn, the engine at speed, rain, the reverse beep and a thunder
// crack at once, every voice at full volume. Summed, they go past full scale; through the
// limiter no sample does, and the quiet rest of the mix comes back once the moment passes.
TEST(MixerLimiter, ALoudMomentStaysUnderFullScale) {
    hh::Mixer mixer(hh::MixerOptions{kRate, 16, false});
    const hh::SynthClips& clips = hh::StandardClips();
    hh::VoiceParams loop;
    loop.Loop = true;
    hh::VoiceParams fast = loop;
    fast.Pitch = 1.8f;
    mixer.Play(clips.Horn, loop);
    mixer.Play(clips.EngineLoop, fast);
    mixer.Play(clips.Rain, loop);
    mixer.Play(clips.Beep, loop);
    mixer.Play(clips.Thunder, {});
    mixer.Play(clips.Thunder, {}); // a second strike on the first
    std::vector<float> block(size_t(512) * hh::Mixer::kChannels);
    float peak = 0.0f;
    for (int b = 0; b < kRate / 512; ++b) { // one second
        mixer.Render(block.data(), 512);
        for (float v : block)
            peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, hh::Mixer::kLimitPeak + 1e-6f);
    EXPECT_LT(mixer.LimiterGain(), 1.0f) << "the moment should have needed the limiter";

    // The same sounds one by one would have clipped: the limiter did the work, not the clips.
    float sum = 0.0f;
    for (const hh::ClipPtr& c :
         {clips.Horn, clips.EngineLoop, clips.Rain, clips.Beep, clips.Thunder, clips.Thunder}) {
        float own = 0.0f;
        for (float v : c->Samples)
            own = std::max(own, std::fabs(v));
        sum += own;
    }
    EXPECT_GT(sum, 1.0f);

    // Quiet again: only a soft voice plays, and the gain is back to 1 within two seconds.
    mixer.StopAll();
    mixer.Play(Constant("soft", 3.0, 0.2f), {});
    for (int b = 0; b < 2 * kRate / 512; ++b)
        mixer.Render(block.data(), 512);
    EXPECT_NEAR(mixer.LimiterGain(), 1.0f, 1e-3f);
    EXPECT_NEAR(block[0], 0.2f, 1e-3f);
}

} // namespace
