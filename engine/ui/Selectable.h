// SPDX-License-Identifier: GPL-3.0-or-later
// The shared part of buttons and sliders: the interactable switch, the colour tint of their target
// graphic for the normal, pressed and disabled states, and the pressed state itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace hh {

struct ColorBlock {
    Vec4 Normal{1.0f};
    Vec4 Pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 Disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component, public PointerHandler {
public:
    bool Interactable = true;
    ColorBlock Colors;
    // The graphic that shows the state; empty: the first graphic on this object.
    Ref<Graphic> TargetGraphic;

    bool AcceptsPointer() const override { return Interactable && IsActiveAndEnabled(); }
    // While any pointer that pressed it is still down.
    bool IsPressed() const { return !holders_.Empty(); }

    void OnPointerDown(const PointerEvent& e) override { holders_.Add(e.PointerId); }
    void OnPointerUp(const PointerEvent& e) override { holders_.Remove(e.PointerId); }
    void OnDisable() override { holders_.Clear(); }

    // Brings the target graphic's tint (and a slider's fill and handle) up to date; the UI system
    // calls it before drawing.
    virtual void RefreshVisuals();

protected:
    Graphic* Target() const;

private:
    PointerSet holders_;
};

} // namespace hh
