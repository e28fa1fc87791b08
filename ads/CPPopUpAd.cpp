// SPDX-License-Identifier: GPL-3.0-or-later
// Cross-promotion pop-up view.
#include "ads/CPPopUpAd.h"

#include "ads/CrossPromotionFeed.h"
#include "ads/CrossPromotionManager.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"

namespace {
// Keeps the pop-up hidden until OpenPopUpAd is called, while a routine begun in Start waits for
// the manager's feed and copies the store link and picture out of it. OpenPopUpAd does not check
// IsAdLoaded, so that is left to the caller. Opening reaches ShowClose either at once or through
// the countdown, and a tap on the ad or a permitted close hides everything again.
void Enable(const hh::Ref<hh::Image>& image, bool enabled) {
    if (hh::Image* i = image.Get())
        i->SetEnabled(enabled);
}
} // namespace

void CPPopUpAd::Awake() {
    Enable(BgImage, false);
    SetActive(AdHolder, false);
}

void CPPopUpAd::Start() {
    StartRoutine("CheckForPopUpAdCo", CheckForPopUpAdCo());
}

hh::Routine CPPopUpAd::CheckForPopUpAdCo() {
    co_await hh::WaitUntil([] { return CrossPromotionManager::Instance()->IsPopUpAdReady(); });
    CrossPromotionManager* feed = CrossPromotionManager::Instance();
    AdStoreLink = feed->GetPopUpAdStoreLink();
    if (hh::Image* image = AdImage.Get())
        image->Sprite = hh::Sprite::FromTexture(feed->GetPopUpAdImage());
    // Set last, so whoever sees it true finds the link and the picture already taken over.
    IsAdLoaded = true;
}

void CPPopUpAd::ShowClose() {
    IsClickableNow = true;
    SetActive(CloseIcon, true);
    SetActive(CountDownText, false);
}

void CPPopUpAd::OpenPopUpAd() {
    if (IsWaitForCountDownToCloseAd)
        StartRoutine("CountDownCo", CountDownCo());
    else
        ShowClose();
    Enable(BgImage, true);
    SetActive(AdHolder, true);
}

hh::Routine CPPopUpAd::CountDownCo() {
    SetActive(CloseIcon, false);
    SetActive(CountDownText, true);
    // From 3 the label gets 3, 2 and 1, and the close icon comes after three seconds. A start of
    // zero or less skips the loop.
    while (CountDownTime > 0.0f) {
        if (hh::GameObject* label = CountDownText.Get()) {
            if (auto* text = label->GetComponent<hh::Text>())
                text->SetText(hh::FormatNumber(CountDownTime));
        }
        CountDownTime -= 1.0f;
        // Real time: the countdown runs on while the game is paused.
        co_await hh::WaitForRealSeconds(1.0);
    }
    ShowClose();
}

void CPPopUpAd::Hide() {
    Enable(BgImage, false);
    SetActive(AdHolder, false);
}

void CPPopUpAd::OnAdClick() {
    // The link comes from a downloaded feed: the platform opener accepts web addresses only
    // and starts the browser without a shell.
    hh::Platform::OpenURL(LinkAsWritten(AdStoreLink));
    Hide();
}

void CPPopUpAd::OnAdClose() {
    // A close during the first countdown is ignored; OnAdClick has no such condition.
    if (IsClickableNow)
        Hide();
}

void CPPopUpAd::Describe(hh::StateList& out) const {
    out.push_back({"IsAdLoaded", IsAdLoaded});
    out.push_back({"IsClickableNow", IsClickableNow});
    out.push_back({"CountDownTime", static_cast<double>(CountDownTime)});
}
