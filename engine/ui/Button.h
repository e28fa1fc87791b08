// SPDX-License-Identifier: GPL-3.0-or-later
// Buttons: a press and release over the same button, while it is interactable, calls its OnClick
// listeners once.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace hh {

class Button : public Selectable {
public:
    UiEvent<> OnClick;

    void OnPointerClick(const PointerEvent&) override { Press(); }
    // Calls the listeners when the button is interactable and active; returns whether it did.
    bool Press();

    void Describe(StateList& out) const override;
};

} // namespace hh
