// Where the advertising module puts its objects into the front end's scenes: the persistent
// managers in the loading scene and the cross-promotion views in the main menu. The front-end
// scenes build the views' elements; the ads module attaches its components to them. Until it
// registers, the scenes run without adverts (the loading and menu routines treat a missing ads
// manager as an advert flow that has ended).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <functional>

struct AdsObjectBuilders {
    // Creates the "AdsManager" and "CrossPromotionManager" objects of the scene being built.
    std::function<void()> Managers;
    // Attaches the pop-up view to "CPPopUpAd" (children "BgImage", "AdHolder" with "AdImage",
    // "CloseIcon" and "CountDownText") and returns it, for the menu's `cppopUpAd`.
    std::function<hh::Component*(hh::GameObject& popUp)> PopUpView;
    // Attaches the icon view to "CPIconAd" (a button and an image on the one object).
    std::function<void(hh::GameObject& icon)> IconView;

    static AdsObjectBuilders& Current();
};
