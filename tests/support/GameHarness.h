// SPDX-License-Identifier: GPL-3.0-or-later
// The headless game for scene tests: an engine with every system a run has, preferences in
// memory, the platform recording instead of opening, the recording ad network (nothing loads
// unless the test says so), the registered scenes, all on the virtual clock.
#pragma once

#include "engine/adsdk/AdSdk.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "scenes/Scenes.h"
#include "tests/support/RecordingAdNetwork.h"

#include <memory>
#include <string>

namespace hh::test {

class GameHarness {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    GameHarness() : GameHarness(Setup(), SetupOptions{true}) {}
    // With other system options (a level played start to end needs no audio samples).
    explicit GameHarness(const SetupOptions& options) : GameHarness(Setup(), options) {}
    ~GameHarness() { MobileAds::Reset(); }

    // The ad network every ad object of the run comes from.
    std::shared_ptr<RecordingAdNetwork> Ads = std::make_shared<RecordingAdNetwork>();

    Engine& GetEngine() { return engine_; }

    // Loads at once (outside a frame), as the program does for its first scene.
    void Load(const std::string& scene) { engine_.LoadSceneNow(scene); }
    void Step(double dt = kFrame) { engine_.Step(dt); }
    void Advance(double seconds, double dt = kFrame) { engine_.Advance(seconds, dt); }
    // Frames until `done` holds or `seconds` pass; true when it held.
    template <class F> bool AdvanceUntil(F&& done, double seconds, double dt = kFrame) {
        const double end = engine_.RealTime() + seconds;
        while (!done()) {
            if (engine_.RealTime() >= end)
                return false;
            engine_.Step(dt);
        }
        return true;
    }
    GameObject* Find(const std::string& pathOrName, bool includeInactive = true) const {
        return engine_.Find(pathOrName, includeInactive);
    }
    template <class T> T* FindComponent(bool includeInactive = true) const {
        return engine_.FindObjectOfType<T>(includeInactive);
    }

private:
    struct Prepared {};
    static Prepared Setup() {
        Log::SetEcho(false);
        Log::Clear();
        Random::Seed(1234);
        Platform::Reset();
        Platform::SetHeadless(true);
        Prefs::OpenInMemory();
        return {};
    }
    GameHarness(Prepared, const SetupOptions& options) {
        MobileAds::SetNetwork(Ads);
        InstallSystems(engine_, options);
        RegisterScenes(engine_);
    }

    Engine engine_;
};

} // namespace hh::test
