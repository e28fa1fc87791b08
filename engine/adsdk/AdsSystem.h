// SPDX-License-Identifier: GPL-3.0-or-later
// Engine hook of the ad SDK: polls the process-wide ad network at the start of every frame with
// the frame's real (unscaled) length, so ads time themselves on real time and their events are
// handled on the main thread before the frame's updates and routines run.
#pragma once

#include "engine/core/Engine.h"

namespace hh {

class AdsSystem : public System {
public:
    SystemStage Stage() const override { return SystemStage::Input; }
    void FrameStart(double unscaledDt) override;
    // Adds the system to the current engine unless it has one already. The program installs it
    // up front; adding it here must not happen inside another system's callback.
    static void Ensure();
};

} // namespace hh
