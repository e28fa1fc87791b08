// The cross-promotion pop-up as the menu sees it. The menu holds the view's component through a
// weak handle and reaches these calls by a cast, so a view that is missing or gone is skipped.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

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
