// SPDX-License-Identifier: GPL-3.0-or-later
// Cross-promotion icon view.
#include "ads/CPIconAd.h"

#include "ads/CrossPromotionFeed.h"
#include "ads/CrossPromotionManager.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"

// Keeps the icon's button and image disabled until the feed is ready, then fills them in and
// enables them. Start launches the routine that waits for the feed, and OnAdClick opens the stored
// link and deactivates the whole object. Either component may be missing, so each use tests its
// handle.
void CPIconAd::Awake() {
    AdButton = Owner().GetComponent<hh::Button>();
    AdImage = Owner().GetComponent<hh::Image>();
    if (AdButton)
        AdButton->SetEnabled(false);
    if (AdImage)
        AdImage->SetEnabled(false);
}

void CPIconAd::Start() {
    StartRoutine("CheckForIconAdCo", CheckForIconAdCo());
}

hh::Routine CPIconAd::CheckForIconAdCo() {
    co_await hh::WaitUntil([] { return CrossPromotionManager::Instance()->IsIconAdReady(); });
    CrossPromotionManager* feed = CrossPromotionManager::Instance();
    // Link and picture are set before anything is enabled, so the button takes no click until the
    // link is in place.
    AdStoreLink = feed->GetIconAdStoreLink();
    if (AdImage)
        AdImage->Sprite = hh::Sprite::FromTexture(feed->GetIconAdImage());
    if (AdButton)
        AdButton->SetEnabled(true);
    if (AdImage)
        AdImage->SetEnabled(true);
}

void CPIconAd::OnAdClick() {
    // The link comes from a downloaded feed: the platform opener accepts web addresses only
    // and starts the browser without a shell.
    hh::Platform::OpenURL(LinkAsWritten(AdStoreLink));
    Owner().SetActive(false);
}

void CPIconAd::Describe(hh::StateList& out) const {
    out.push_back({"AdStoreLink", AdStoreLink});
    out.push_back({"Shown", AdImage && AdImage->Enabled()});
}
