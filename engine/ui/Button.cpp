// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Button.h"

namespace hh {

// Calls the click listeners only while the button accepts the pointer, and tells callers whether
// it did.
bool Button::Press() {
    if (!AcceptsPointer())
        return false;
    OnClick.Invoke();
    return true;
}

void Button::Describe(StateList& out) const {
    out.push_back({"Interactable", Interactable});
}

} // namespace hh
