// What the front end asks of the advertising side: the interstitial flow, the banner, the reward
// video offer and the cross-promotion pop-up. The ads module implements these; the front end
// only sees these calls, so either side can change its inner working without the other.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <functional>

// The persistent ads manager as the loading scene and the menu use it.
class MenuAds {
public:
    virtual ~MenuAds() = default;
    // Starts the interstitial flow; MoveOnAfterAd() is false until it has ended.
    virtual void ShowInterstitial() = 0;
    virtual bool MoveOnAfterAd() = 0;
    // Banner slot 0.
    virtual void ShowSingleBanner() = 0;
    // Shows a loaded reward video, or has the menu say that none is available.
    virtual void ShowRewardedVideoAdOnMain() = 0;

    // The ads manager of this run, or null when there is none. Asked afresh on every call, so a
    // destroyed manager reads as absent and never dangles.
    static MenuAds* Get();
    // Installed by whoever owns the manager (its module, or a test); an empty provider means
    // "no ads manager".
    static void SetProvider(std::function<MenuAds*()> provider);
};

// The cross-promotion pop-up as the menu sees it. The menu holds the view's component through a
// weak handle and reaches these calls by a cast, so a view that is missing or gone is skipped.
class PopUpAdView {
public:
    virtual ~PopUpAdView() = default;
    // Its picture is in place; it may be opened.
    virtual bool IsAdLoaded() const = 0;
    virtual void OpenPopUpAd() = 0;

    // The view behind a weak handle, or null.
    static PopUpAdView* From(const hh::Ref<hh::Component>& component) {
        return dynamic_cast<PopUpAdView*>(component.Get());
    }
};
