// SPDX-License-Identifier: GPL-3.0-or-later
// Pointer events: a component that implements PointerHandler receives the presses, releases,
// clicks and drags of every pointer (the mouse, each finger) on its element (or on a child element
// that passes them up, such as a button's label). Each pointer is routed on its own, so one
// element may be held by several fingers at once.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>

namespace hh {

struct PointerEvent {
    int PointerId = 0;   // 0 the primary pointer (Input::kPrimaryPointer), else another finger
    Vec2 Position{0.0f}; // window pixels, origin top-left
    Vec2 Delta{0.0f};    // movement since the last frame, window pixels
};

// The pointers holding an element, for controls that stay held while any of them is down.
class PointerSet {
public:
    void Add(int id) { bits_ |= Bit(id); }
    void Remove(int id) { bits_ &= ~Bit(id); }
    bool Has(int id) const { return (bits_ & Bit(id)) != 0; }
    bool Empty() const { return bits_ == 0; }
    void Clear() { bits_ = 0; }

private:
    static uint32_t Bit(int id) { return id >= 0 && id < 32 ? 1u << id : 0u; }
    uint32_t bits_ = 0;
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
