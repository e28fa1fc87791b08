// SPDX-License-Identifier: GPL-3.0-or-later
// A surface the cargo must not touch: the first cargo body to hit it fails the level three real
// seconds later (the wait runs on while the game is paused).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class PlayUIKVZ;

class LevelFailKVZ : public hh::Component {
public:
    hh::Ref<hh::GameObject> PlayPanel;
    bool IsAdShow = false;   // set once this surface has triggered; it never triggers again
    hh::Ref<PlayUIKVZ> Temp; // the HUD whose countdown is stopped

    static constexpr double kFailDelaySeconds = 3.0;

    void OnCollisionEnter(const hh::Collision& collision) override;
    // The delay over: the level fails at the spot the cargo touched.
    void Fail();
    void Describe(hh::StateList& out) const override;

private:
    hh::Routine Wait();
    hh::Vec3 touchedAt_{0.0f};
};
