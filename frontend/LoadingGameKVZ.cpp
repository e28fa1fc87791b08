// SPDX-License-Identifier: GPL-3.0-or-later
// The loading routine; every wait is on real time, so a clock stopped by the driving scene
// cannot hold it up.
#include "frontend/LoadingGameKVZ.h"

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "engine/core/Engine.h"
#include "state/GameManager.h"

void LoadingGameKVZ::Awake() {
    hh::Time::SetTimeScale(1.0);
}

void LoadingGameKVZ::Start() {
    StartRoutine("Loading", Loading());
}

hh::Routine LoadingGameKVZ::Loading() {
    hh::SetActive(LoadingBaseBar, true);
    // The image keeps its fill within 0..1; summing in single precision leaves the 50th step just
    // short of 1, so a bar from empty is full after 51 steps.
    while (LoadingBar && LoadingBar->FillAmount() < 1.0f) {
        LoadingBar->SetFillAmount(LoadingBar->FillAmount() + kFillStep);
        co_await hh::WaitForRealSeconds(kStepSeconds);
    }
    co_await hh::WaitForRealSeconds(1.0);

    if (AdsManager* ads = AdsManager::Instance()) {
        ads->ShowSingleBanner();
        GameManager* manager = GameManager::Instance();
        // Without a game manager there is no run to count visits of: treat it as the first.
        if (!manager || manager->IsGameFirstLoop) {
            if (manager)
                manager->IsGameFirstLoop = false;
        } else {
            ads->ShowInterstitial();
            co_await hh::WaitUntil([] {
                AdsManager* current = AdsManager::Instance();
                return !current || current->MoveOnAfterAd();
            });
        }
    }
    co_await hh::WaitForRealSeconds(2.0);
    co_await hh::WaitForRealSeconds(1.0);

    if (SoundManager* sound = SoundManager::instance())
        sound->ResumeSound();
    hh::SceneManager::LoadScene("MainMenuKVZ");
}
