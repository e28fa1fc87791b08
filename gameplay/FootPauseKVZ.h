// SPDX-License-Identifier: GPL-3.0-or-later
// The way out while on foot: a pause button stops the level's clock and opens a small pause page
// (Resume, Home) over the walk; the walk and the look wait while it is open. Escape and a
// controller's start or east press those buttons through the focus navigator. It lives
// on the on-foot canvas, so it goes with the driver once he is in the tractor, whose own pause
// takes over.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class FootWalker;

class FootPauseKVZ : public hh::Component {
public:
    hh::Ref<hh::GameObject> PauseButton;
    hh::Ref<hh::GameObject> PausePanel;
    // Hidden while paused: the stick and hints.
    hh::Ref<hh::GameObject> Controls;
    hh::Ref<FootWalker> Walker;

    void OnPauseClick();
    void OnResumeClick();
    // Leaves the level for the menu through the loading scene, as the tractor's Home does.
    void OnHomeClick();
    bool IsPaused() const { return paused_; }

    void OnDisable() override;
    void Describe(hh::StateList& out) const override;

private:
    void SetPaused(bool paused);
    bool paused_ = false;
};
