// SPDX-License-Identifier: GPL-3.0-or-later
// The controls screen, opened from the settings pop-up: every key and controller button the game
// reads, with what it does. The HUD's keys can be rebound: pick one, then press the new key
// (Escape cancels). A key another HUD action has is swapped with it, never doubled; a key that
// walks, drives or navigates is refused with what it does. "Reset to defaults" puts every key
// back. Bindings are kept in the preferences store at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

#include <optional>
#include <string>
#include <vector>

class ControlsScreen : public hh::Component {
public:
    // Builds the screen, hidden, as a full-size child of `canvas` (drawn over what came before).
    static ControlsScreen* Build(hh::GameObject* canvas);

    void Open();
    void Close();
    // Waits for the next key to bind entry `index` of HudKeys() to.
    void StartRebind(size_t index);
    bool Capturing() const { return capturing_.has_value(); }
    // A key pressed while capturing, as Update hands it over; public for tests.
    void TakeKey(hh::Key key);
    void ResetToDefaults();
    // The shown key names and message brought up to date.
    void Refresh();
    const std::string& Message() const;

    void Update() override;
    void OnDisable() override;

private:
    void HoldNavigation(bool hold);

    std::vector<hh::Ref<hh::Text>> keyTexts_;
    hh::Ref<hh::Text> message_;
    std::optional<size_t> capturing_;
    int releaseIn_ = 0; // frames until the navigator may read keys again
};
