// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"

namespace hh {

// Finds the graphic that shows a control's state and writes the matching tint to it, with the
// disabled colour winning over the pressed one.
Graphic* Selectable::Target() const {
    if (Graphic* g = TargetGraphic.Get())
        return g;
    return Owner().GetComponent<Graphic>();
}

void Selectable::RefreshVisuals() {
    Graphic* g = Target();
    if (!g)
        return;
    g->Tint = !Interactable ? Colors.Disabled : IsPressed() ? Colors.Pressed : Colors.Normal;
}

} // namespace hh
