// SPDX-License-Identifier: GPL-3.0-or-later
// The small cross-promotion icon: invisible and unclickable until the icon feed is ready, then
// shows the promoted picture and opens its store link when tapped (and hides for the rest of
// the scene). Its button and image are on its own object; the scene binds the button's click
// to OnAdClick.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

#include <string>

class CPIconAd : public hh::Component {
public:
    void OnAdClick();

    void Awake() override;
    void Start() override;
    void Describe(hh::StateList& out) const override;

private:
    hh::Routine CheckForIconAdCo();

    hh::Ref<hh::Button> AdButton;
    hh::Ref<hh::Image> AdImage;
    std::string AdStoreLink;
};
