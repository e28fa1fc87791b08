// SPDX-License-Identifier: GPL-3.0-or-later
// The full-screen cross-promotion pop-up of the main menu: it prepares itself once the pop-up
// feed is ready (IsAdLoaded), and the menu opens it when it chooses. Its close icon can be held
// back behind a countdown on real time. The scene binds a tap on AdImage to OnAdClick and on
// CloseIcon to OnAdClose.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

#include <string>

class CPPopUpAd : public hh::Component {
public:
    hh::Ref<hh::Image> BgImage;
    hh::Ref<hh::GameObject> AdHolder;
    hh::Ref<hh::Image> AdImage;
    bool IsWaitForCountDownToCloseAd = false;
    // Consumed by the countdown and never restored: a second opening closes at once.
    float CountDownTime = 3.0f;
    hh::Ref<hh::GameObject> CloseIcon;
    hh::Ref<hh::GameObject> CountDownText; // an object with a text label
    bool IsAdLoaded = false;

    void OpenPopUpAd();
    void OnAdClick();
    void OnAdClose();

    void Awake() override;
    void Start() override;
    void Describe(hh::StateList& out) const override;

private:
    hh::Routine CheckForPopUpAdCo();
    hh::Routine CountDownCo();
    void Hide();
    void ShowClose();

    std::string AdStoreLink;
    bool IsClickableNow = false;
};
