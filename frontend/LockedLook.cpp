// SPDX-License-Identifier: GPL-3.0-or-later
// The lock picture that follows a button's interactable flag; see the header.
#include "frontend/LockedLook.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void LockedLook::LateUpdate() {
    auto* button = Owner().GetComponent<hh::Button>();
    if (!button)
        return;
    for (hh::Transform* child : Owner().GetTransform().Children()) {
        if (child->Owner().Name == "Lock" && child->Owner().ActiveSelf() == button->Interactable)
            child->Owner().SetActive(!button->Interactable);
    }
}
