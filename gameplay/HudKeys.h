// Keys for the HUD's buttons: each one a key presses as a click would (the horn is held while its
// key is), only while the button could be pressed by the pointer, with the key shown in a corner
// of the button.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"

#include <functional>
#include <string>
#include <vector>

struct HudKey {
    const char* Action;               // shown on the controls screen
    hh::Key Key;                      // the default
    std::vector<std::string> Buttons; // object names it presses, the first reachable one
    bool Hold = false;                // pressed while the key is held (the horn)
};

// The HUD's keys in the order the controls screen lists them.
const std::vector<HudKey>& HudKeys();

class HudKeySystem : public hh::System {
public:
    // After the focus navigator, in the same stage.
    hh::SystemStage Stage() const override { return hh::SystemStage::Input; }
    // The pointer id a held key presses with: out of the way of the mouse and every finger.
    static constexpr int kKeyPointer = 31;

    // The key bound to entry `index` of HudKeys(); the default unless rebound.
    std::function<hh::Key(size_t index)> KeyOf;

    // After the updates, as the focus navigator.
    void AfterUpdate() override;

private:
    void ShowHints();

    std::vector<hh::Ref<hh::GameObject>> held_;
    int framesToHints_ = 0;
};
