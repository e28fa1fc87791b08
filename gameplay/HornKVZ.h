// SPDX-License-Identifier: GPL-3.0-or-later
// The horn button of the driving HUD: the horn sounds while any finger holds the button.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/sound/AudioSource.h"
#include "engine/ui/PointerEvents.h"

class HornKVZ : public hh::Component, public hh::PointerHandler {
public:
    void Awake() override;
    void OnPointerDown(const hh::PointerEvent& e) override;
    // At once, not at the end of the clip.
    void OnPointerUp(const hh::PointerEvent& e) override;
    // A button hidden while held (the level ending) gets no release: the horn stops with it.
    void OnDisable() override;

private:
    hh::AudioSource* Source();

    hh::Ref<hh::AudioSource> source_;
    hh::PointerSet holders_;
    bool warned_ = false;
};
