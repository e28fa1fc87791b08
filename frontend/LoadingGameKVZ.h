// SPDX-License-Identifier: GPL-3.0-or-later
// The loading scene's controller: fills the loading bar, puts up the banner, shows an
// interstitial on every visit but the first of the run, restores the effects volume and goes on
// to the main menu.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

class LoadingGameKVZ : public hh::Component {
public:
    // The bar's filling part, expected to start empty.
    hh::Ref<hh::Image> LoadingBar;
    // Shown when the loading begins.
    hh::Ref<hh::GameObject> LoadingBaseBar;

    static constexpr float kFillStep = 0.02f;
    static constexpr double kStepSeconds = 0.1;

    void Awake() override;
    void Start() override;

private:
    hh::Routine Loading();
};
