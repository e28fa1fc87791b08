// SPDX-License-Identifier: GPL-3.0-or-later
#include "gameplay/HudKeys.h"

#include "engine/core/GameObject.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <optional>
#include <utility>

using hh::Key;

// Ties each HUD action to its setting and its buttons, in a table built once on the first call. An
// entry's position is the index that the binding functions, the held buttons and the hints all
// use, so they must agree on this order. Bindings are read from the settings whenever they are
// needed, so a rebind needs no notice to the key system.
const std::vector<HudKey>& HudKeys() {
    static const std::vector<HudKey> keys{
        {hh::Tr("controls", "Start engine"), &Settings::KeyStartEngine, {"StartEngineButton"}},
        {hh::Tr("controls", "Camera"), &Settings::KeyCamera, {"CameraButton"}},
        {hh::Tr("controls", "Lights"), &Settings::KeyLights, {"HeadlightsOn", "HeadlightsOff"}},
        {hh::Tr("controls", "Steering mode"), &Settings::KeySteeringMode, {"SteerModeButton"}},
        {hh::Tr("controls", "Horn"), &Settings::KeyHorn, {"HornButton"}, true},
        {hh::Tr("controls", "Cargo 1"), &Settings::KeyCargo1, {"Cargo1Button"}},
        {hh::Tr("controls", "Cargo 2"), &Settings::KeyCargo2, {"Cargo2Button"}},
        {hh::Tr("controls", "Cargo 3"), &Settings::KeyCargo3, {"Cargo3Button"}},
    };
    return keys;
}

// An index outside the table throws from at(). A default name that cannot be read gives Key::None.
hh::Key DefaultKey(size_t index) {
    return hh::KeyFromName(HudKeys().at(index).Setting->Default).value_or(Key::None);
}

hh::Key BoundKey(size_t index) {
    const StringSetting& s = *HudKeys().at(index).Setting;
    if (!s.IsStored())
        return DefaultKey(index);
    // A stored name we cannot read (an older or edited store) falls back, as does a key since
    // reserved for walking or driving: the action keeps a key that works.
    const std::optional<Key> k = hh::KeyFromName(s.Get());
    // A stored None falls back too, so storing it does not unbind an entry.
    return k && *k != Key::None && ReservedFor(*k).Empty() ? *k : DefaultKey(index);
}

// With the camera (entry 1) on C and the horn (entry 4) on H, Rebind(4, C) stores H for the camera
// and C for the horn, and returns 1. Pass a key that ReservedFor leaves free: BoundKey answers
// with the default for a reserved one.
int Rebind(size_t index, Key key) {
    const std::vector<HudKey>& keys = HudKeys();
    // Read before anything is written, since the entry that gives up its key receives this one. A
    // bad index also throws here, with no setting changed yet.
    const Key old = BoundKey(index);
    int swapped = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i != index && BoundKey(i) == key) {
            keys[i].Setting->Set(hh::KeyName(old));
            swapped = static_cast<int>(i);
        }
    }
    keys.at(index).Setting->Set(hh::KeyName(key));
    return swapped;
}

void ResetKeys() {
    for (const HudKey& k : HudKeys())
        k.Setting->Set(k.Setting->Default);
}

// BoundKey asks this about stored keys, so a row added here also sends an entry already bound to
// that key back to its default. Defaults themselves are not checked against the list, so a new row
// must not name one.
hh::Phrase ReservedFor(Key key) {
    static const std::pair<Key, hh::Phrase> reserved[] = {
        {Key::W, hh::Tr("controls", "Throttle / walk")},
        {Key::Up, hh::Tr("controls", "Throttle / walk")},
        {Key::S, hh::Tr("controls", "Brake / walk back")},
        {Key::Down, hh::Tr("controls", "Brake / walk back")},
        {Key::A, hh::Tr("controls", "Steer left / turn")},
        {Key::Left, hh::Tr("controls", "Steer left / turn")},
        {Key::D, hh::Tr("controls", "Steer right / turn")},
        {Key::Right, hh::Tr("controls", "Steer right / turn")},
        {Key::Space, hh::Tr("controls", "Handbrake")},
        {Key::Q, hh::Tr("controls", "Shift down")},
        {Key::E, hh::Tr("controls", "Shift up")},
        {Key::Tab, hh::Tr("controls", "Next button")},
        {Key::Return, hh::Tr("controls", "Press button")},
        {Key::Escape, hh::Tr("controls", "Back / pause")},
        {Key::F11, hh::Tr("controls", "Fullscreen")},
        {Key::F12, hh::Tr("controls", "Screenshot")},
        {Key::LeftShift, hh::Tr("controls", "Previous button (with Tab)")},
        {Key::LeftAlt, hh::Tr("controls", "Fullscreen (with Enter)")},
        {Key::RightAlt, hh::Tr("controls", "Fullscreen (with Enter)")},
    };
    for (const auto& [k, what] : reserved) {
        if (k == key)
            return what;
    }
    return {};
}

namespace {

// At 60 frames a second a rebind shows on the buttons within a sixth of a second, without walking
// the layout each frame.
constexpr int kHintEveryFrames = 10;

// Presses and hints both ask here, so the label shows the key that works.
hh::Key KeyFor(const HudKeySystem&, size_t i) {
    return BoundKey(i);
}

// Places the event at the button's centre, for handlers that read the position. Without a UI
// system or a node for the target, the position keeps its default.
hh::PointerEvent KeyPress(hh::GameObject& target) {
    hh::PointerEvent e;
    e.PointerId = HudKeySystem::kKeyPointer;
    if (hh::UiSystem* ui = hh::UiSystem::TryCurrent()) {
        if (auto node = ui->NodeOf(target))
            e.Position = node->ScreenCenter();
    }
    return e;
}

} // namespace

void HudKeySystem::AfterUpdate() {
    hh::FocusNavigator* nav = hh::FocusNavigator::TryCurrent();
    const std::vector<HudKey>& keys = HudKeys();
    // One slot per table entry; only Hold entries ever fill theirs.
    held_.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const Key key = KeyFor(*this, i);
        if (keys[i].Hold) {
            hh::GameObject* holding = held_[i].Get();
            // Tests the key's state, not a key-up event, so rebinding the entry while it is held
            // also ends the hold, as the new key is not down.
            if (holding && !hh::Input::GetKey(key)) {
                const hh::PointerEvent e = KeyPress(*holding);
                // The release goes to the remembered button without a new search or an
                // AcceptsPointer check, so a button that has become unreachable since the press is
                // still let go.
                for (hh::PointerHandler* h : hh::UiSystem::HandlersOn(*holding))
                    h->OnPointerUp(e);
                held_[i].Reset();
            }
        }
        // Stands after the release, so a missing navigator blocks new presses but not the end of a
        // hold.
        if (!hh::Input::GetKeyDown(key) || !nav)
            continue;
        // Lights names two buttons, and whichever can be reached is pressed, so one key serves
        // both.
        hh::GameObject* target = nav->FindReachable(keys[i].Buttons);
        if (!target)
            continue;
        const hh::PointerEvent e = KeyPress(*target);
        for (hh::PointerHandler* h : hh::UiSystem::HandlersOn(*target)) {
            if (!h->AcceptsPointer())
                continue;
            h->OnPointerDown(e);
            // An ordinary entry gets its whole click within this frame; a Hold entry gets only the
            // press now and never a click.
            if (!keys[i].Hold) {
                h->OnPointerUp(e);
                h->OnPointerClick(e);
            }
        }
        // Kept as a Ref because the button may be destroyed before the key comes up.
        if (keys[i].Hold)
            held_[i] = hh::Ref<hh::GameObject>(target);
    }
    // The counter starts at 0, so the first pass labels the buttons at once and later passes
    // follow every tenth frame.
    if (--framesToHints_ <= 0) {
        framesToHints_ = kHintEveryFrames;
        ShowHints();
    }
}

// Each shown HUD button carries its key in its top-right corner, kept up to date with rebinding.
void HudKeySystem::ShowHints() {
    hh::UiSystem* ui = hh::UiSystem::TryCurrent();
    if (!ui)
        return;
    const std::vector<HudKey>& keys = HudKeys();
    // The two lists run in step: found[k] shows the key of entry which[k]. Both light buttons
    // therefore carry the same key.
    std::vector<hh::GameObject*> found;
    std::vector<size_t> which;
    for (const hh::UiNode& node : ui->Layout()) {
        for (size_t i = 0; i < keys.size(); ++i) {
            const auto& names = keys[i].Buttons;
            if (std::find(names.begin(), names.end(), node.Object->Name) != names.end()) {
                found.push_back(node.Object);
                which.push_back(i);
            }
        }
    }
    // Labels are added after the walk: the layout's list must not grow under it.
    for (size_t k = 0; k < found.size(); ++k) {
        hh::GameObject* button = found[k];
        const std::string text(hh::KeyName(KeyFor(*this, which[k])));
        hh::Text* hint = nullptr;
        for (hh::Transform* child : button->GetTransform().Children()) {
            // The label is found again by name on each pass instead of being remembered. The name
            // must match the one given to CreateLabel below, or every pass would add another
            // label.
            if (child->Owner().Name == "KeyHint")
                hint = child->Owner().GetComponent<hh::Text>();
        }
        if (!hint) {
            hint = hh::ui::CreateLabel("KeyHint", button, text, 22.0f, {1.0f, 1.0f}, {60, 30},
                                       {-30, -15});
            hint->Color = hh::Vec4(1.0f, 1.0f, 1.0f, 0.85f);
        }
        // Leaves an unchanged label alone; one just created already has this text.
        if (hint->GetText() != text)
            hint->SetText(text);
    }
}
