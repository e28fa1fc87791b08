// Where the cross-promotion views join the main menu: the menu scene builds the views'
// elements, the ads module attaches its components to them. Until it registers, the icon stays
// hidden and the pop-up never opens, as when their content never arrives.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <functional>

struct AdsSettings;

// The "CrossPromotionManager" object of the scene being built, with its feed addresses. Kept in
// a file without UI headers: the picture type of the network layer shares the UI image's name.
void BuildCrossPromotionManagerObject(const AdsSettings& settings);

struct AdsObjectBuilders {
    // Attaches the pop-up view to "CPPopUpAd" (children "BgImage", "AdHolder" with "AdImage",
    // "CloseIcon" and "CountDownText") and returns it, for the menu's `cppopUpAd`.
    std::function<hh::Component*(hh::GameObject& popUp)> PopUpView;
    // Attaches the icon view to "CPIconAd" (a button and an image on the one object).
    std::function<void(hh::GameObject& icon)> IconView;

    static AdsObjectBuilders& Current();
};
