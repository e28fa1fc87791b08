// SPDX-License-Identifier: GPL-3.0-or-later
// Keys for the HUD's buttons: each one a key presses as a click would (the horn is held while its
// key is), only while the button could be pressed by the pointer, with the key shown in a corner
// of the button.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/core/Translate.h"
#include "state/Settings.h"

#include <functional>
#include <string>
#include <vector>

struct HudKey {
    hh::Phrase Action;                // shown on the controls screen
    const StringSetting* Setting;     // where its key is kept, with the default
    std::vector<std::string> Buttons; // object names it presses, the first reachable one
    bool Hold = false;                // pressed while the key is held (the horn)
};

// The HUD's keys in the order the controls screen lists them.
const std::vector<HudKey>& HudKeys();
// The key entry `index` is bound to now: the stored one, else the default.
hh::Key BoundKey(size_t index);
hh::Key DefaultKey(size_t index);
// Binds entry `index` to `key`. An entry already bound to that key takes the entry's old key
// instead (a swap), so no key ever does two things; returns that entry's index, or -1.
int Rebind(size_t index, hh::Key key);
// Every entry back to its default key.
void ResetKeys();
// Keys the HUD's entries may not take: the ones that walk, drive and navigate. Empty when `key`
// is free, else what it is used for ("Throttle").
hh::Phrase ReservedFor(hh::Key key);

class HudKeySystem : public hh::System {
public:
    // After the focus navigator, in the same stage.
    hh::SystemStage Stage() const override { return hh::SystemStage::Input; }
    // The pointer id a held key presses with: out of the way of the mouse and every finger.
    static constexpr int kKeyPointer = 31;

    // After the updates, as the focus navigator.
    void AfterUpdate() override;

private:
    void ShowHints();

    std::vector<hh::Ref<hh::GameObject>> held_;
    int framesToHints_ = 0;
};
