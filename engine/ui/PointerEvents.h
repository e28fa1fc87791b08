// Pointer events: a component that implements PointerHandler receives the presses, releases,
// clicks and drags of the primary pointer on its element (or on a child element that passes them
// up, such as a button's label).
#pragma once

#include "engine/core/Math.h"

namespace hh {

struct PointerEvent {
    Vec2 Position{0.0f}; // window pixels, origin top-left
    Vec2 Delta{0.0f};    // movement since the last frame, window pixels
};

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // False while the element must take no input (a non-interactable button). The press still
    // stops at it: input never falls through to what lies beneath.
    virtual bool AcceptsPointer() const { return true; }
    virtual void OnPointerDown(const PointerEvent&) {}
    // Goes to the element that took the press, wherever the pointer is released.
    virtual void OnPointerUp(const PointerEvent&) {}
    // Released over the same element that took the press.
    virtual void OnPointerClick(const PointerEvent&) {}
    // Moved while held, after a press on this element.
    virtual void OnDrag(const PointerEvent&) {}
};

} // namespace hh
