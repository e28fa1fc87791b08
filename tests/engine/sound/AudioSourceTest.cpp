// SPDX-License-Identifier: GPL-3.0-or-later
// Audio sources on scene objects, stepped by the engine's virtual clock through the audio system.
#include "engine/sound/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/sound/AudioSystem.h"

#include <gtest/gtest.h>

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A mono clip of one repeated value, so the output level is that value times the gains, wherever
// the play head is. One second makes 48000 samples.
hh::ClipPtr Constant(const char* name, double seconds, float value) {
    return hh::MakeClip(name, 1, 48000, std::vector<float>(size_t(seconds * 48000), value));
}

class AudioSourceTest : public ::testing::Test {
protected:
    // Binding the reference here works because engine is declared before audio and is therefore
    // already built.
    AudioSourceTest() : audio(engine.AddSystem<hh::AudioSystem>()) {
        hh::Log::SetEcho(false);
        // The log is shared by the whole process, so lines from an earlier test would otherwise be
        // counted in this one.
        hh::Log::Clear();
        sfx = audio.Group("gameSound");
        audio.GetMixer().ExposeParameter("Sfx", sfx.Id());
    }
    // A source built the way a scene builder makes one: fields filled before it comes to life.
    hh::AudioSource* MakeSource(const char* name, hh::ClipPtr clip, bool loop, bool playOnAwake,
                                bool active = true) {
        // The object wakes only when this scope closes on return. By then the clip, the flags and
        // the active state are set, so play on awake sees the finished source and an inactive one
        // never starts.
        hh::ConstructionScope build;
        auto* object = hh::GameObject::Create(name);
        auto* source = object->AddComponent<hh::AudioSource>();
        source->Clip = std::move(clip);
        source->Loop = loop;
        source->PlayOnAwake = playOnAwake;
        source->OutputGroup = sfx;
        object->SetActive(active);
        return source;
    }
    // Returns the newest output sample. The first step lets changed fields reach the voices and
    // their volume glide pass; the second is the one captured. Each call therefore moves the clock
    // on by two frames, which matters for short clips.
    float Level() {
        engine.Step(kFrame);
        audio.Null()->SetCapture(true);
        audio.Null()->ClearCapture();
        engine.Step(kFrame);
        audio.Null()->SetCapture(false);
        return audio.Null()->Captured().back();
    }
    // Counts every play started, finished ones included, because records outlive their voices.
    int PlaysOf(const std::string& clip) const {
        int n = 0;
        for (const auto& r : audio.GetMixer().Records())
            n += r.Clip == clip;
        return n;
    }

    // Keep this order: audio refers to a system owned by the engine, and the constructor needs the
    // engine first.
    hh::Engine engine;
    hh::AudioSystem& audio;
    hh::MixerGroup sfx;
};

TEST_F(AudioSourceTest, PlayOnAwakeFollowsActivationAndInactiveIsSilent) {
    // The tractor's engine sounds: built inactive, silent until the engine starts.
    auto* engineSound =
        MakeSource("EngineSound", Constant("EngineLoop", 1.0, 0.5f), true, true, false);
    engine.Advance(0.5);
    EXPECT_FALSE(engineSound->IsPlaying());
    EXPECT_EQ(Level(), 0.0f);

    engineSound->Owner().SetActive(true);
    // Activation starts the voice at once, with no engine step in between.
    EXPECT_TRUE(engineSound->IsPlaying());
    EXPECT_FLOAT_EQ(Level(), 0.5f);
    EXPECT_EQ(audio.GetMixer().Records().at(0).Group, "gameSound");

    engineSound->Owner().SetActive(false);
    EXPECT_FALSE(engineSound->IsPlaying());
    EXPECT_EQ(Level(), 0.0f);

    engineSound->Owner().SetActive(true);
    // The stopped play stays in the records beside the new one. A voice that was merely paused and
    // resumed would leave a count of 1.
    EXPECT_EQ(PlaysOf("EngineLoop"), 2) << "each activation starts the clip afresh";
}

TEST_F(AudioSourceTest, DisabledSourceRefusesToPlayAndStopsWhenDisabled) {
    auto* rain = MakeSource("DirectionalLight", Constant("Rain", 2.0, 0.2f), true, true);
    // The source woke enabled and started playing, so this has to stop a running voice as well as
    // block new ones.
    rain->SetEnabled(false);
    EXPECT_FALSE(rain->IsPlaying());
    rain->Play();
    rain->PlayOneShot(Constant("Thunder", 1.0, 0.3f));
    EXPECT_FALSE(rain->IsPlaying());
    EXPECT_EQ(Level(), 0.0f);
    // Two calls were refused above, yet this warning must appear exactly once.
    EXPECT_EQ(hh::Log::Count("Warning: AudioSource on \"DirectionalLight\": Play refused, the "
                             "source is disabled or its object inactive"),
              1);

    // No Play call follows: with PlayOnAwake set, enabling the source starts it just as activating
    // its object does.
    rain->SetEnabled(true); // the rain routine's switch
    EXPECT_TRUE(rain->IsPlaying());
    EXPECT_FLOAT_EQ(Level(), 0.2f);
}

TEST_F(AudioSourceTest, FieldsChangedDuringTheFrameReachTheVoice) {
    auto* engineSound = MakeSource("EngineSound", Constant("EngineLoop", 1.0, 0.5f), true, true);
    engine.Step(kFrame);
    engineSound->Volume = 0.2f;
    // Clip value 0.5 times volume 0.2.
    EXPECT_FLOAT_EQ(Level(), 0.1f);

    // Pitch following the engine's speed: at 2 the loop runs through twice as fast.
    engineSound->Pitch = 2.0f;
    // Hands the new pitch to the voice before the starting time is read, so the whole measured
    // stretch runs at double speed.
    engine.Step(kFrame);
    const double before = engineSound->Time();
    engine.Advance(0.1);
    // A tenth of a second at pitch 2 moves the head 0.2 s, but the 1 s loop may wrap in between.
    // From 0.95 to 0.15 the difference is -0.8; adding 1 gives 0.2, and fmod brings an unwrapped
    // 1.2 down to the same value.
    EXPECT_NEAR(std::fmod(engineSound->Time() - before + 1.0, 1.0), 0.2, 1e-3);

    // Rerouting to the master group takes it out of the effects' mute.
    audio.GetMixer().SetFloat("Sfx", -80.0f);
    EXPECT_EQ(Level(), 0.0f);
    engineSound->OutputGroup = {};
    // The volume of 0.2 set earlier still applies, hence 0.1 and not 0.5.
    EXPECT_FLOAT_EQ(Level(), 0.1f);
}

TEST_F(AudioSourceTest, HornStopsAtOnceNotAtTheEndOfItsClip) {
    auto* horn = MakeSource("HornButton", Constant("Horn", 3.0, 0.4f), false, false);
    EXPECT_FALSE(horn->IsPlaying()) << "no play on awake";
    horn->Play();
    engine.Advance(0.2);
    EXPECT_TRUE(horn->IsPlaying());
    horn->Stop();
    // Checked before any step, so Stop has to take effect within the call.
    EXPECT_FALSE(horn->IsPlaying());
    EXPECT_EQ(Level(), 0.0f);
    const auto r = audio.GetMixer().Records().at(0);
    EXPECT_EQ(r.End, hh::PlayEnd::Stopped);
    // The clip lasts 3 s, so a length near 0.2 s shows it was cut short. One frame of slack covers
    // where the stop falls on the clock.
    EXPECT_NEAR(r.Stop - r.Start, 0.2, kFrame);
}

TEST_F(AudioSourceTest, PlayRestartsTheClipFromItsBeginning) {
    auto* beep = MakeSource("BeepSound", Constant("Beep", 0.5, 0.1f), true, false);
    beep->Play();
    engine.Advance(0.3);
    EXPECT_NEAR(beep->Time(), 0.3, 1e-3);
    beep->Play();
    engine.Step(kFrame);
    // Carrying on from 0.3 would read about 0.317 here; a restart reads a single frame.
    EXPECT_NEAR(beep->Time(), kFrame, 1e-3);
    EXPECT_EQ(audio.GetMixer().PlayingCount(), 1) << "the first play was replaced, not doubled";
}

TEST_F(AudioSourceTest, OneShotsOverlapOnOneSourceAndStopEndsThemAll) {
    // The source has no clip of its own, since each one-shot brings one.
    auto* manager = MakeSource("SoundManager", nullptr, false, false);
    const auto click = Constant("Click", 0.3, 0.25f);
    manager->PlayOneShot(click);
    engine.Step(kFrame);
    manager->PlayOneShot(click, 0.5f);
    // The full click gives 0.25 and the half-volume one 0.125. Both last 0.3 s, or 18 frames, and
    // the test uses only five, so neither runs out before Stop.
    EXPECT_FLOAT_EQ(Level(), 0.375f);
    EXPECT_TRUE(manager->IsPlaying());
    manager->Volume = 0.5f; // scales the one-shots already sounding
    EXPECT_FLOAT_EQ(Level(), 0.1875f);
    manager->Stop();
    EXPECT_FALSE(manager->IsPlaying());
    EXPECT_EQ(Level(), 0.0f);
}

TEST_F(AudioSourceTest, OneShotEndsByItselfWhileTheGameIsPaused) {
    auto* manager = MakeSource("SoundManager", nullptr, false, false);
    engine.SetTimeScale(0.0);
    manager->PlayOneShot(Constant("Success", 0.5, 0.25f));
    // These advances fall on either side of the clip's 0.5 s end: 0.45 s is still inside it, 0.55
    // s in total is past it.
    engine.Advance(0.45);
    EXPECT_TRUE(manager->IsPlaying());
    engine.Advance(0.1);
    EXPECT_FALSE(manager->IsPlaying()) << "audio runs on real time, not game time";
}

TEST_F(AudioSourceTest, SceneLoadSilencesItsSourcesButNotPersistentOnes) {
    // Kept outside the scene builder so it can be read after the second load, which works because
    // its object survives that load.
    hh::AudioSource* music = nullptr;
    engine.RegisterScene("First", [&] {
        auto* object = hh::GameObject::Create("SoundManager");
        music = object->AddComponent<hh::AudioSource>();
        music->Clip = Constant("MusicLoop", 4.0, 0.1f);
        music->Loop = true;
        hh::GameObject::DontDestroyOnLoad(object);
        auto* tractor = hh::GameObject::Create("EngineSound")->AddComponent<hh::AudioSource>();
        tractor->Clip = Constant("EngineLoop", 1.0, 0.3f);
        tractor->Loop = true;
    });
    engine.RegisterScene("Second", [] {});
    engine.LoadSceneNow("First");
    // Music at 0.1 plus tractor at 0.3. Neither source sets PlayOnAwake or calls Play, so this
    // also relies on sources playing on awake by default.
    EXPECT_FLOAT_EQ(Level(), 0.4f);
    engine.LoadSceneNow("Second");
    EXPECT_FLOAT_EQ(Level(), 0.1f);
    EXPECT_TRUE(music->IsPlaying());
}

// Uses no fixture, because the fixture would add the audio system that has to be absent here.
// Every call must then do nothing, including the teardown run by the step after Destroy.
TEST(AudioSourceWithoutSystem, StaysSilentAndHarmless) {
    hh::Log::SetEcho(false);
    hh::Engine engine;
    auto* object = hh::GameObject::Create("Lonely");
    auto* source = object->AddComponent<hh::AudioSource>();
    source->Clip = Constant("Click", 0.1, 0.5f);
    source->Play();
    source->PlayOneShot(source->Clip);
    engine.Step(kFrame);
    EXPECT_FALSE(source->IsPlaying());
    source->Stop();
    hh::GameObject::Destroy(object);
    engine.Step(kFrame);
}

} // namespace
