// SPDX-License-Identifier: GPL-3.0-or-later
// Pressing UI elements from code the way a player would: for the app's script steps (click, down,
// up) and for scene tests. Each returns an empty string when it worked, else why not, naming the
// object by its path.
#pragma once

#include "engine/core/GameObject.h"

#include <string>

namespace hh {

// Press and release: a button calls its click listeners.
std::string ClickElement(GameObject& object);
// Pointer press only, held until PointerUpOn (a horn button).
std::string PointerDownOn(GameObject& object);
// Pointer release. Reaches the handler even if it stopped being interactable while held, so
// nothing stays stuck down.
std::string PointerUpOn(GameObject& object);

} // namespace hh
