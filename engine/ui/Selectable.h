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
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
    void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
    void OnDisable() override { pressed_ = false; }

    // Brings the target graphic's tint (and a slider's fill and handle) up to date; the UI system
    // calls it before drawing.
    virtual void RefreshVisuals();

protected:
    Graphic* Target() const;

private:
    bool pressed_ = false;
};

} // namespace hh
