// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the main menu's source files (one per stage of the menu): null-safe setters
// for scene references, the click sound, level-button glows. Internal to frontend/.
#pragma once

#include "audio/SoundManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "state/Settings.h"

#include <string>
#include <vector>

namespace main_menu {

inline void Click() {
    // With no sound manager the click is silently skipped, so the callers' own work never depends
    // on audio being present.
    if (SoundManager* sound = SoundManager::instance())
        sound->PlayButtonClickSound();
}

using hh::SetActive;

inline void SetScale(const hh::Ref<hh::GameObject>& object, float scale) {
    if (hh::GameObject* o = object.Get())
        o->GetTransform().SetLocalScale(hh::Vec3(scale));
}

// Closes a pop-up at once. Its opening tween stops first: left running, it would grow the pop-up
// back after the close.
inline void ClosePopUp(const hh::Ref<hh::GameObject>& popUp) {
    if (hh::GameObject* o = popUp.Get())
        hh::Tweens::KillAll(*o, false, false);
    SetScale(popUp, 0.0f);
}

inline void SetText(const hh::Ref<hh::Text>& label, hh::Phrase text) {
    if (hh::Text* t = label.Get())
        t->SetText(std::move(text));
}

inline void SetFill(const hh::Ref<hh::Image>& image, float fraction) {
    if (hh::Image* i = image.Get())
        i->SetFillAmount(fraction);
}

inline void SetInteractable(const hh::Ref<hh::Button>& button, bool interactable) {
    if (hh::Button* b = button.Get())
        b->Interactable = interactable;
}

// An index outside the list and a reference whose object is gone both give null, so callers need
// one check. Index -1, or index 0 of an empty list, gives null.
inline hh::GameObject* At(const std::vector<hh::Ref<hh::GameObject>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[index].Get() : nullptr;
}

inline hh::GameObject* Glow(hh::GameObject* button) {
    if (!button)
        return nullptr;
    // Looks at direct children only and takes the first whose name matches exactly; a glow nested
    // deeper or renamed is not found, and SetGlow then does nothing.
    for (hh::Transform* child : button->GetTransform().Children()) {
        if (child->Owner().Name == "Glow")
            return &child->Owner();
    }
    return nullptr;
}

inline void SetGlow(hh::GameObject* button, bool on) {
    if (hh::GameObject* glow = Glow(button))
        glow->SetActive(on);
}

// Reads the stored balance from the settings, not the game manager's running Currency.
inline std::string StoredCoins() {
    return std::to_string(Settings::Currency.Get());
}

} // namespace main_menu
