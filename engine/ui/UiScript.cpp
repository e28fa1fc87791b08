// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/UiScript.h"

#include "engine/core/Input.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiSystem.h"

#include <vector>

namespace hh {

namespace {

struct Resolved {
    std::string Error;
    std::vector<PointerHandler*> Handlers; // the accepting ones (all, when not required)
    PointerEvent Event;
};

Resolved Resolve(GameObject& object, bool requireInteractable) {
    Resolved r;
    const std::string name = "'" + object.GetTransform().Path() + "'";
    if (object.IsPendingDestroy()) {
        r.Error = name + " is destroyed";
        return r;
    }
    if (!object.ActiveInHierarchy()) {
        r.Error = name + " is inactive";
        return r;
    }
    // The handler may sit on a parent, so naming a button's label presses the button.
    GameObject* target = UiSystem::HandlerObject(&object);
    if (!target) {
        r.Error = name + " has no enabled button or other pointer handler";
        return r;
    }
    for (PointerHandler* h : UiSystem::HandlersOn(*target)) {
        if (!requireInteractable || h->AcceptsPointer())
            r.Handlers.push_back(h);
    }
    if (r.Handlers.empty()) {
        r.Error = name + " is not interactable";
        return r;
    }
    // As a player's own press would, it wakes what rests while nobody touches anything.
    Input::NoteActivity();
    // Pressed at the element's centre, where a player's finger would land.
    if (UiSystem* ui = UiSystem::TryCurrent()) {
        // Without a UI system or a node for the object, the event keeps its default position and
        // the press still goes ahead.
        if (auto node = ui->NodeOf(object))
            r.Event.Position = node->ScreenCenter();
    }
    return r;
}

} // namespace

std::string ClickElement(GameObject& object) {
    Resolved r = Resolve(object, true);
    if (!r.Error.empty())
        return r.Error;
    for (PointerHandler* h : r.Handlers)
        h->OnPointerDown(r.Event);
    // Released before the click, as in UiSystem::Route, so click listeners see the element no
    // longer pressed.
    for (PointerHandler* h : r.Handlers)
        h->OnPointerUp(r.Event);
    for (PointerHandler* h : r.Handlers) {
        if (h->AcceptsPointer()) // a down handler may have switched it off
            h->OnPointerClick(r.Event);
    }
    return {};
}

std::string PointerDownOn(GameObject& object) {
    Resolved r = Resolve(object, true);
    if (!r.Error.empty())
        return r.Error;
    for (PointerHandler* h : r.Handlers)
        h->OnPointerDown(r.Event);
    return {};
}

std::string PointerUpOn(GameObject& object) {
    // Passing false skips only the interactable check; an inactive or destroyed object is still
    // refused.
    Resolved r = Resolve(object, false);
    if (!r.Error.empty())
        return r.Error;
    for (PointerHandler* h : r.Handlers)
        h->OnPointerUp(r.Event);
    return {};
}

} // namespace hh
