// SPDX-License-Identifier: GPL-3.0-or-later
// A small driving scene with exactly the objects the driving components need, built the way the
// game builds it (persistent managers first, then the driving scene), on the virtual clock with
// in-memory preferences, the null audio output and the recording ad network (nothing fills, so
// every interstitial flow runs its three checks).
#pragma once

#include "DrivingScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drivingtest {

class DrivingFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    DrivingFixture() : audio(engine.AddSystem<hh::AudioSystem>()) {
        hh::PhysicsWorld::Install(engine);
        hh::Log::SetEcho(false);
        hh::Log::Clear();
        hh::Platform::Reset();
        hh::Platform::SetHeadless(true);
        hh::Prefs::OpenInMemory();
        hh::MobileAds::Reset();
        hh::MobileAds::SetNetwork(adNetwork);
        engine.RegisterScene("Boot", BuildBootScene);
        engine.RegisterScene("GamePlayKVZ", BuildDrivingScene);
        engine.RegisterScene("LoadingKVZ", [] {});
        engine.RegisterScene("MainMenuKVZ", [] {});
    }
    ~DrivingFixture() override { hh::Prefs::Close(); }

    // Boots the persistent managers, selects the mode, level (1-based), tractor and trailer
    // (0-based) as the menu would, and loads the driving scene.
    void Play(LevelMode mode, int levelId, int tractor = 0, int trailer = 0) {
        if (!GameManager::Instance()) {
            engine.LoadSceneNow("Boot");
            engine.Step(kFrame); // the game manager's start fills the catalog
        }
        SelectLevel(mode, levelId, tractor, trailer);
        engine.LoadSceneNow("GamePlayKVZ");
    }

    void Step(double dt = kFrame) { engine.Step(dt); }
    void Advance(double seconds, double dt = kFrame) { engine.Advance(seconds, dt); }
    // Frames of 0.05 s until `done` holds or `seconds` of real time pass; true when it held.
    template <class F> bool AdvanceUntil(F&& done, double seconds) {
        const double end = engine.RealTime() + seconds;
        while (!done()) {
            if (engine.RealTime() >= end)
                return false;
            engine.Step(0.05);
        }
        return true;
    }

    GameManager& Gm() { return *GameManager::Instance(); }
    LevelHandlerKVZ& Handler() { return *LevelHandlerKVZ::Instance; }
    PlayUIKVZ& Hud() { return *PlayUIKVZ::Instance; }
    GamePlayKVZ& Tractor() { return *GamePlayKVZ::Instance; }
    AdsManager& Ads() { return *AdsManager::Instance(); }
    // Interstitial flows still running on the ads manager (each lasts three real seconds here).
    int AdFlows() { return Ads().RunningRoutineCount(); }
    hh::GameObject& Obj(const std::string& path) {
        hh::GameObject* o = engine.Find(path, true);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool Active(const std::string& path) { return Obj(path).ActiveSelf(); }

    int PlaysOf(const hh::ClipPtr& clip) const {
        int n = 0;
        for (const auto& r : audio.GetMixer().Records())
            n += clip && r.Clip == clip->Name;
        return n;
    }
    int Clicks() const { return PlaysOf(SoundManager::instance()->buttonClick); }
    float Sfx() const {
        float db = 999.0f;
        EXPECT_TRUE(audio.GetMixer().GetFloat("Sfx", db));
        return db;
    }

    std::shared_ptr<hh::RecordingAdNetwork> adNetwork = std::make_shared<hh::RecordingAdNetwork>();
    hh::Engine engine;
    hh::AudioSystem& audio;
};

} // namespace drivingtest
