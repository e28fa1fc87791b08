// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the ads tests: an engine on the virtual clock, preferences in memory, the
// recording ad network, a game manager, and scenes "LoadingKVZ", "MainMenuKVZ" (with a menu that
// records its messages) and "GamePlayKVZ".
#pragma once

#include "ads/AdsManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "state/GameManager.h"
#include "tests/support/RecordingAdNetwork.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hh::test {

// The main menu as the reward sees it: records which message it was asked to pop up.
class MenuRecorder : public Component, public AdsMenu {
public:
    GameObject* NoAd = nullptr;
    GameObject* Earned = nullptr;
    std::vector<std::string> Shown;

    void Awake() override {
        NoAd = GameObject::Create("NoAdAvailableMsgKVZ");
        Earned = GameObject::Create("EarnedCashMsgKVZ");
        AdsManager::SetMenu(this);
    }
    void ShowNotificationWithScale(GameObject* message) override {
        Shown.push_back(message ? message->Name : "(none)");
    }
    GameObject* NoAdAvailableMsg() const override { return NoAd; }
    GameObject* EarnedCashMsg() const override { return Earned; }
};

class AdsTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    std::shared_ptr<RecordingAdNetwork> net = std::make_shared<RecordingAdNetwork>();
    std::unique_ptr<Engine> engine;
    // Applied to the manager before its creation step, as a scene's configuration is.
    std::function<void(AdsManager&)> configure = [](AdsManager& m) {
        m.InterstitialAdId = "inter-unit";
        m.RewardedVideoId = "video-unit";
        m.BannerHandler.emplace(2);
        (*m.BannerHandler)[0].Id = "banner-0";
        (*m.BannerHandler)[1].Id = "banner-1";
    };

    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Prefs::OpenInMemory();
        MobileAds::SetNetwork(net);
        engine = std::make_unique<Engine>();
        engine->RegisterScene("LoadingKVZ", [this] {
            GameObject::Create("GameManager")->AddComponent<GameManager>();
            GameObject* o = GameObject::Create("AdsManager");
            AdsManager* m = o->AddComponent<AdsManager>();
            configure(*m);
            GameObject* panel = GameObject::Create("AdMayAppearPanel", o);
            panel->SetActive(false);
            m->AdMayAppearPanel = panel;
        });
        engine->RegisterScene(
            "MainMenuKVZ", [] { GameObject::Create("MainMenuKVZ")->AddComponent<MenuRecorder>(); });
        engine->RegisterScene("GamePlayKVZ", [] { GameObject::Create("Level"); });
    }
    void TearDown() override {
        engine.reset();
        MobileAds::Reset();
        Prefs::OpenInMemory();
    }

    // The loading scene with its managers, after their first frame.
    AdsManager& Boot() {
        engine->LoadSceneNow("LoadingKVZ");
        engine->Step(kFrame);
        AdsManager* m = AdsManager::Instance();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void Load(const std::string& scene) { engine->LoadSceneNow(scene); }
    void Step(double dt = kFrame) { engine->Step(dt); }
    void Advance(double seconds) { engine->Advance(seconds, kFrame); }
    MenuRecorder* Menu() { return engine->FindObjectOfType<MenuRecorder>(true); }
    GameObject* Panel() { return engine->Find("AdMayAppearPanel", true); }
};

} // namespace hh::test
