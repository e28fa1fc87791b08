// SPDX-License-Identifier: GPL-3.0-or-later
// The sound manager built by its scene helper, on the engine's virtual clock with the null audio
// output and an in-memory preferences store.
#include "audio/SoundManager.h"
#include "audio/SoundSetup.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/sound/AudioSystem.h"
#include "state/Settings.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Drives the sound manager through its public operations and reads the results back from the audio
// side: group levels in decibels, the mixer's play records and the peak of captured samples. The
// fixture opens the preferences, adds the audio system and registers two scenes, of which
// LoadingKVZ builds the manager and MainMenuKVZ builds nothing. A test loads LoadingKVZ before it
// asks for the manager, and then moves time on by stepping the engine. The parameterised suites
// reuse the fixture for stored levels, one-shot clips and gear shifts.
constexpr double kFrame = 1.0 / 60.0;

// Shared set-up for the tests that need sound. A scene is registered here but not loaded, so a
// test can still write preferences before the manager is created.
class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() : audio(engine.AddSystem<hh::AudioSystem>()) {
        hh::Log::SetEcho(false);
        hh::Prefs::OpenInMemory();
        engine.RegisterScene("LoadingKVZ", [] { BuildSoundManagerObject(); });
        engine.RegisterScene("MainMenuKVZ", [] {});
    }
    // The body runs before the members are destroyed, so the store closes while the engine and its
    // audio system still exist.
    ~SoundManagerTest() override { hh::Prefs::Close(); }

    // Needs a living manager, because the result is a reference; tests that expect none call
    // instance() directly.
    SoundManager& Manager() {
        SoundManager* m = SoundManager::instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    float Sfx() const {
        // 999 is far above every level expected here (the highest is 20), so a read that left it
        // untouched could not pass for a real one.
        float db = 999.0f;
        EXPECT_TRUE(audio.GetMixer().GetFloat("Sfx", db));
        return db;
    }
    // Returns copies, in the mixer's order, of every recorded play of the clip, finished ones
    // included. Counts therefore run from the start of the test, not from the last call.
    std::vector<hh::PlayRecord> PlaysOf(const std::string& clip) const {
        std::vector<hh::PlayRecord> out;
        for (const auto& r : audio.GetMixer().Records()) {
            if (r.Clip == clip)
                out.push_back(r);
        }
        return out;
    }
    // Peak of what was mixed over `seconds`.
    float Peak(double seconds) {
        audio.Null()->SetCapture(true);
        // Dropping earlier samples here keeps the peak to this window alone. Measuring also
        // advances the engine by `seconds`, so music and clips move on meanwhile.
        audio.Null()->ClearCapture();
        engine.Advance(seconds);
        audio.Null()->SetCapture(false);
        float peak = 0.0f;
        for (float s : audio.Null()->Captured())
            peak = std::max(peak, std::fabs(s));
        return peak;
    }

    // Must stay declared before `audio`: members are initialised in declaration order, and the
    // reference comes from a call on this engine.
    hh::Engine engine;
    hh::AudioSystem& audio;
};

// One stored level and the level expected after resuming. An empty Stored means the key is never
// written, which differs from storing 0: the test also checks that muting does not create the key.
struct StoredCase {
    const char* Name;
    std::optional<int> Stored;
    float Resumed;
};

class PauseResumeTest : public SoundManagerTest,
                        public ::testing::WithParamInterface<StoredCase> {};

TEST_P(PauseResumeTest, MutesToMinusEightyAndRestoresTheStoredSetting) {
    const auto& c = GetParam();
    // Written before the scene loads, so the manager finds the value in place from its creation
    // on.
    if (c.Stored)
        hh::Prefs::SetInt("Sfx", *c.Stored);
    engine.LoadSceneNow("LoadingKVZ");
    Manager().ResumeSound();
    EXPECT_FLOAT_EQ(Sfx(), c.Resumed);

    Manager().StopSound();
    EXPECT_FLOAT_EQ(Sfx(), -80.0f);
    EXPECT_EQ(hh::Prefs::HasKey("Sfx"), c.Stored.has_value()) << "muting leaves the setting";
    if (c.Stored) {
        // The fallback 1 matches none of the stored cases, so a key lost by muting would show up
        // as a wrong value.
        EXPECT_EQ(hh::Prefs::GetInt("Sfx", 1), *c.Stored);
    }
    engine.Advance(0.5);

    // The second resume must reach the same level as the first. With -20 stored the level goes
    // -20, -80, -20, which shows that it comes from the setting and not from the muted mixer.
    Manager().ResumeSound();
    EXPECT_FLOAT_EQ(Sfx(), c.Resumed);
}

INSTANTIATE_TEST_SUITE_P(Stored, PauseResumeTest,
                         ::testing::Values(StoredCase{"Minus20", -20, -20.0f},
                                           StoredCase{"EmptyStore", std::nullopt, 0.0f},
                                           StoredCase{"Silent", -80, -80.0f},
                                           StoredCase{"Minus35", -35, -35.0f},
                                           // Out of the mixer's range: held at its top.
                                           StoredCase{"Above", 40, 20.0f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SoundManagerTest, MuteSilencesEffectsButTheMusicPlaysOn) {
    engine.LoadSceneNow("LoadingKVZ");
    // With the music at zero, whatever Peak hears next comes from the effects. The zero reading
    // below confirms that before the click is played.
    Manager().backgroundLoop->Volume = 0.0f;
    engine.Advance(0.2);
    EXPECT_EQ(Peak(0.1), 0.0f);
    Manager().PlayButtonClickSound();
    EXPECT_GT(Peak(0.05), 0.1f);

    Manager().StopSound();
    engine.Step(kFrame); // the glide down
    Manager().PlayButtonClickSound();
    Manager().PlayReverseBeep();
    EXPECT_EQ(Peak(0.6), 0.0f) << "-80 is silence, not quiet";
    // One click before the mute and one after it: a mute lowers the group's level but does not
    // stop a play from being started and recorded.
    EXPECT_EQ(PlaysOf("Click").size(), 2u) << "the muted click still played";

    Manager().backgroundLoop->Volume = 0.6f;
    EXPECT_GT(Peak(0.5), 0.05f) << "music is not an effect";
    EXPECT_EQ(PlaysOf("MusicLoop").back().Group, "Music");
}

// The level's end mutes the effects; its jingle still sounds, at the effects and master volumes.
TEST_F(SoundManagerTest, TheEndsJingleSoundsThroughTheEndsMute) {
    engine.LoadSceneNow("LoadingKVZ");
    Manager().backgroundLoop->Volume = 0.0f;
    engine.Advance(0.2);
    Manager().StopSound();
    engine.Step(kFrame);
    // The click is the control: it shows that the mute is in force, so the jingle heard next must
    // have got round it by way of another group.
    Manager().PlayButtonClickSound();
    EXPECT_EQ(Peak(0.3), 0.0f);
    Manager().PlaySuccess();
    const float full = Peak(0.3);
    EXPECT_GT(full, 0.05f);
    Settings::EffectsVolume.Set(0);
    // Changing the setting is followed by an explicit apply and one step, so the new level is in
    // effect before the failure jingle starts.
    Manager().ApplyVolumes();
    engine.Step(kFrame);
    Manager().PlayFailure();
    EXPECT_EQ(Peak(0.5), 0.0f) << "the effects slider holds the jingles too";
}

// The four volumes, stored in percent, reach their groups in decibels; an edited store's value
// out of range is brought back into it.
TEST_F(SoundManagerTest, StoredVolumesReachTheirGroups) {
    engine.LoadSceneNow("LoadingKVZ");
    const struct {
        const IntSetting& Setting;
        const char* Group;
        int Stored;
        float Decibels;
    } cases[] = {{Settings::MasterVolume, "Master", 50, -6.0206f},
                 {Settings::MusicVolume, "Music", 0, -80.0f},
                 {Settings::EffectsVolume, "Effects", 100, 0.0f},
                 {Settings::EngineVolume, "Engine", 250, 0.0f},
                 {Settings::EngineVolume, "Engine", 10, -20.0f},
                 {Settings::MasterVolume, "Master", -5, -80.0f}};
    // Percent becomes decibels as 20 * log10(percent / 100): 50 gives -6.0206 and 10 gives -20.
    // Zero has no finite logarithm and maps to the floor of -80. Out of range, 250 counts as 100
    // and gives 0, while -5 counts as 0 and gives -80.
    for (const auto& c : cases) {
        c.Setting.Set(c.Stored);
        // Resuming carries the volume settings to their groups as well as the effects level, and
        // the result is read with no step in between.
        Manager().ResumeSound();
        hh::Mixer& mixer = audio.GetMixer();
        EXPECT_NEAR(mixer.GroupVolume(mixer.FindGroup(c.Group)), c.Decibels, 1e-3f)
            << c.Group << " " << c.Stored;
    }
}

TEST_F(SoundManagerTest, SecondManagerDestroysItselfAndTheFirstMusicPlaysOn) {
    engine.LoadSceneNow("LoadingKVZ");
    SoundManager* first = &Manager();
    engine.Advance(1.0);
    // A position near one second tells undisturbed music from music that was restarted, which
    // would be back near zero.
    const double musicAt = first->backgroundLoop->Time();
    EXPECT_GT(musicAt, 0.9);

    // Home from a driving scene: the first scene is built again, with another manager.
    engine.LoadSceneNow("LoadingKVZ");
    // The counts are taken after one step, and the same step accounts for the kFrame added to the
    // expected music position below.
    engine.Step(kFrame);
    EXPECT_EQ(SoundManager::instance(), first);
    EXPECT_EQ(engine.FindAll("SoundManager").size(), 1u);
    EXPECT_EQ(engine.FindAll("backgroundLoop").size(), 1u);
    const auto music = PlaysOf("MusicLoop");
    ASSERT_EQ(music.size(), 1u) << "the copy's music never started";
    EXPECT_EQ(music[0].End, hh::PlayEnd::Playing);
    EXPECT_NEAR(first->backgroundLoop->Time(), musicAt + kFrame, 1e-3) << "undisturbed";

    engine.LoadSceneNow("MainMenuKVZ");
    EXPECT_EQ(SoundManager::instance(), first) << "survives every load";
    EXPECT_TRUE(first->backgroundLoop->IsPlaying());
}

// One operation of the manager, held as a member pointer so that a single test body can call each
// of them, with the clip and group its play must be recorded under.
struct ShotCase {
    const char* Name;
    void (SoundManager::*Operation)();
    const char* Clip;
    const char* Group; // the jingles sound on their own group, which the level's end leaves on
};

class OneShotTest : public SoundManagerTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(OneShotTest, PlaysItsClipOnTheEffectsAndOverlaps) {
    engine.LoadSceneNow("LoadingKVZ");
    SoundManager& m = Manager();
    // The second while the first is still sounding: both play out in full.
    (m.*GetParam().Operation)();
    (m.*GetParam().Operation)();
    // Three seconds leave room for both plays to finish; a clip still sounding would be recorded
    // as Playing, not Ended.
    engine.Advance(3.0);
    const auto plays = PlaysOf(GetParam().Clip);
    ASSERT_EQ(plays.size(), 2u);
    for (const auto& p : plays) {
        EXPECT_EQ(p.End, hh::PlayEnd::Ended) << "not cut off";
        // The first play is compared with itself and the second with the first, so equal lengths
        // mean that the overlap shortened neither. The check after the loop rules out two equal
        // lengths of nearly zero.
        EXPECT_NEAR(p.Stop - p.Start, plays[0].Stop - plays[0].Start, 1e-9);
        EXPECT_EQ(p.Group, GetParam().Group);
    }
    EXPECT_GT(plays[0].Stop - plays[0].Start, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, OneShotTest,
    ::testing::Values(ShotCase{"Click", &SoundManager::PlayButtonClickSound, "Click", "gameSound"},
                      ShotCase{"Trailer", &SoundManager::PlayTrailerAttachedSound, "CouplingClunk",
                               "gameSound"},
                      ShotCase{"Success", &SoundManager::PlaySuccess, "Success", "Jingles"},
                      ShotCase{"Failure", &SoundManager::PlayFailure, "Failure", "Jingles"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SoundManagerTest, UnassignedClickIsSilentWithoutError) {
    engine.LoadSceneNow("LoadingKVZ");
    Manager().buttonClick = nullptr;
    // Cleared after the set-up, so a line found below can only come from the click or the step.
    hh::Log::Clear();
    Manager().PlayButtonClickSound();
    engine.Step(kFrame);
    EXPECT_TRUE(PlaysOf("Click").empty());
    EXPECT_TRUE(hh::Log::Lines().empty());
}

// A series of shifts with the state expected after the last one. Starts counts play records, not
// audible beeps: one stay in reverse is a single looping play, while leaving and re-entering gives
// 2.
struct GearCase {
    const char* Name;
    std::vector<SelectorGear> Shifts;
    bool Beeping;
    size_t Starts;
};

class GearSelectorTest : public SoundManagerTest, public ::testing::WithParamInterface<GearCase> {};

TEST_P(GearSelectorTest, ReverseBeepsAndDriveOrNeutralStops) {
    engine.LoadSceneNow("LoadingKVZ");
    for (SelectorGear gear : GetParam().Shifts) {
        // The shift goes through the free function that takes gear changes, so the route from
        // there to the manager is tested too.
        OnGearSelectorChanged(gear);
        engine.Advance(0.7); // longer than one beep: only a loop still sounds
    }
    EXPECT_EQ(Manager().BeepSound->IsPlaying(), GetParam().Beeping);
    EXPECT_EQ(PlaysOf("Beep").size(), GetParam().Starts);
}

INSTANTIATE_TEST_SUITE_P(
    Shifts, GearSelectorTest,
    ::testing::Values(
        GearCase{"DriveToReverse", {SelectorGear::Drive, SelectorGear::Reverse}, true, 1},
        GearCase{"ReverseToNeutral", {SelectorGear::Reverse, SelectorGear::Neutral}, false, 1},
        GearCase{"ReverseToDrive", {SelectorGear::Reverse, SelectorGear::Drive}, false, 1},
        GearCase{"BackIntoReverse",
                 {SelectorGear::Reverse, SelectorGear::Neutral, SelectorGear::Reverse},
                 true,
                 2},
        GearCase{"NeverReverse", {SelectorGear::Neutral, SelectorGear::Drive}, false, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(SoundManagerTest, BeepCarriesAcrossASceneLoadUntilStopped) {
    engine.LoadSceneNow("LoadingKVZ");
    OnGearSelectorChanged(SelectorGear::Reverse);
    // This scene builds no objects, so a beep still sounding after the load must belong to the
    // manager carried over from the first scene.
    engine.LoadSceneNow("MainMenuKVZ");
    engine.Advance(1.0);
    EXPECT_TRUE(Manager().BeepSound->IsPlaying());
    Manager().StopReverseBeep(); // the menu's creation step
    EXPECT_FALSE(Manager().BeepSound->IsPlaying());
}

TEST_F(SoundManagerTest, InstanceFindsAManagerThatHasNotRegistered) {
    engine.LoadSceneNow("LoadingKVZ");
    // Removes the manager built by the scene, so that the instance found later cannot be the old
    // one.
    hh::GameObject::Destroy(&Manager().Owner());
    engine.Step(kFrame);
    EXPECT_EQ(SoundManager::instance(), nullptr);

    // A manager whose creation has not run yet (its scene is still being built).
    SoundManager* late = nullptr;
    {
        // While this scope is open the new component's creation is held back, so it cannot have
        // registered itself and instance() has to find it another way. The scope must close before
        // the load below, which relies on creation having run.
        hh::ConstructionScope build;
        late = hh::GameObject::Create("SoundManager")->AddComponent<SoundManager>();
        EXPECT_EQ(SoundManager::instance(), late);
    }
    engine.LoadSceneNow("MainMenuKVZ");
    EXPECT_EQ(SoundManager::instance(), late) << "kept alive across the load";
}

// Uses its own engine without an audio system, which is why it does not build on the fixture. The
// operations must still return normally, and BeepSound must exist but not play. The preferences
// are opened and closed by hand here.
TEST(SoundManagerWithoutAudio, OperationsAreHarmless) {
    hh::Log::SetEcho(false);
    hh::Prefs::OpenInMemory();
    hh::Engine engine;
    engine.RegisterScene("LoadingKVZ", [] { BuildSoundManagerObject(); });
    engine.LoadSceneNow("LoadingKVZ");
    SoundManager* m = SoundManager::instance();
    ASSERT_NE(m, nullptr);
    m->StopSound();
    m->ResumeSound();
    m->PlayButtonClickSound();
    OnGearSelectorChanged(SelectorGear::Reverse);
    engine.Step(kFrame);
    EXPECT_FALSE(m->BeepSound->IsPlaying());
    hh::Prefs::Close();
}

} // namespace
