// SPDX-License-Identifier: GPL-3.0-or-later
#include "gameplay/ControlsScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/UiBuilder.h"
#include "gameplay/HudKeys.h"

#include <string>

using hh::Key;
using hh::Vec2;
using hh::Vec4;

namespace {

// Sizes are in canvas units. Rows are placed from the box's top edge, so y runs negative going
// down: with a top of -210 and a step of 72, the third action (i = 2) sits at -354. The fixed list
// starts at the same top but uses its own tighter step of 40, so its 16 lines end at -810, inside
// the 900-high box. A longer list of either kind has to be checked against that height.
constexpr Vec2 kBox{1500.0f, 900.0f};
constexpr float kRowTop = -210.0f, kRowStep = 72.0f;
constexpr Vec2 kKeyButton{200.0f, 64.0f};
const Vec4 kPanel{0.08f, 0.10f, 0.14f, 1.0f}; // opaque: the settings page stands behind it
const Vec4 kKeyColor{0.22f, 0.36f, 0.55f, 1.0f};

// What cannot be rebound: walking, driving, the buttons' own keys and the controller.
const hh::Phrase kFixed[] = {
    hh::Tr("controls", "W / Up: throttle, walk"),
    hh::Tr("controls", "S / Down: brake, walk back"),
    hh::Tr("controls", "A D / Left Right: steer, turn"),
    hh::Tr("controls", "Space: handbrake"),
    hh::Tr("controls", "Q / E: shift down / up"),
    hh::Tr("controls", "Tab, arrows: move between buttons"),
    hh::Tr("controls", "Return: press   Escape: back, pause"),
    hh::Tr("controls", "F11, Alt+Return: fullscreen"),
    hh::Tr("controls", "Controller"),
    hh::Tr("controls", "Right / left trigger: throttle / brake"),
    hh::Tr("controls", "Left stick: steer, walk"),
    hh::Tr("controls", "Right stick: look round"),
    hh::Tr("controls", "Shoulders: shift down / up"),
    hh::Tr("controls", "South (A): get in, confirm"),
    hh::Tr("controls", "East (B): back   Start: pause"),
    hh::Tr("controls", "D-pad: move between buttons"),
};

// The alignment is set after the label is made, and the label is handed back so that a caller can
// go on to set Bold or keep it.
hh::Text* Line(const char* name, hh::GameObject* parent, const hh::Phrase& text, float size,
               Vec2 anchor, Vec2 box, Vec2 at, hh::TextAnchor align) {
    hh::Text* t = hh::ui::CreateLabel(name, parent, text, size, anchor, box, at);
    t->Alignment = align;
    return t;
}

} // namespace

// The component sits on the root, above the box and its buttons. The button listeners hold it by
// raw pointer, so the buttons must stay under this root and not outlive it.
ControlsScreen* ControlsScreen::Build(hh::GameObject* canvas) {
    hh::GameObject* root = hh::ui::CreateRect("ControlsPanel", canvas, {0.5f, 0.5f}, kBox);
    // Made before the box so that it lies behind it, and far larger than the box so that it dims
    // what surrounds the screen too.
    hh::ui::CreateImage("Shade", root, {0.5f, 0.5f}, {6000.0f, 4000.0f}, {},
                        Vec4(0.0f, 0.0f, 0.0f, 0.6f));
    hh::GameObject* box =
        &hh::ui::CreateImage("ControlsBox", root, {0.5f, 0.5f}, kBox, {}, kPanel)->Owner();
    auto* screen = root->AddComponent<ControlsScreen>();
    Line("ControlsTitle", box, hh::Tr("controls", "Controls"), 64.0f, {0.5f, 1.0f}, {800.0f, 90.0f},
         {0.0f, -70.0f}, hh::TextAnchor::MiddleCenter)
        ->Bold = true;
    hh::ui::CreateButton("ControlsCloseButton", box, "X", {1.0f, 1.0f}, {90.0f, 90.0f},
                         {-60.0f, -60.0f})
        ->OnClick.AddListener([screen] { screen->Close(); });

    // One row for each entry of HudKeys(), in its order. The index i ties everything together: the
    // listener hands it to StartRebind, and keyTexts_[i] shows the key of BoundKey(i). Skipping or
    // reordering a row here would show and rebind the wrong action.
    const std::vector<HudKey>& keys = HudKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const float y = kRowTop - kRowStep * static_cast<float>(i);
        Line("ActionLabel", box, keys[i].Action, 38.0f, {0.0f, 1.0f}, {360.0f, 64.0f}, {230.0f, y},
             hh::TextAnchor::MiddleLeft);
        hh::Button* b = hh::ui::CreateButton("Rebind" + std::to_string(i) + "Button", box, "",
                                             {0.0f, 1.0f}, kKeyButton, {560.0f, y});
        b->Owner().GetComponent<hh::Image>()->Color = kKeyColor;
        b->OnClick.AddListener([screen, i] { screen->StartRebind(i); });
        // The label starts empty; Refresh fills in the key's name before the screen is first
        // shown.
        screen->keyTexts_.emplace_back(
            hh::ui::CreateLabel("Text", &b->Owner(), "", 36.0f, {0.5f, 0.5f}, kKeyButton));
    }
    for (size_t i = 0; i < std::size(kFixed); ++i) {
        const float y = kRowTop - 40.0f * static_cast<float>(i);
        // The line "Controller" is a heading between the keyboard and the controller lines. It is
        // picked out by the phrase's id, not by its shown text, so the id here must change along
        // with the entry in kFixed.
        Line("FixedKey", box, kFixed[i], 28.0f, {1.0f, 1.0f}, {660.0f, 46.0f}, {-380.0f, y},
             hh::TextAnchor::MiddleLeft)
            ->Bold = std::string_view(kFixed[i].Id()) == "Controller";
    }
    screen->message_ = Line("ControlsMessage", box, "", 32.0f, {0.5f, 1.0f}, {1300.0f, 50.0f},
                            {0.0f, -135.0f}, hh::TextAnchor::MiddleCenter);
    hh::Button* reset =
        hh::ui::CreateButton("ResetControlsButton", box, hh::Tr("controls", "Reset to defaults"),
                             {0.0f, 0.0f}, {460.0f, 80.0f}, {400.0f, 80.0f});
    reset->Owner().GetComponent<hh::Image>()->Color = Vec4(0.85f, 0.45f, 0.1f, 1.0f);
    reset->OnClick.AddListener([screen] { screen->ResetToDefaults(); });
    // Filled in while still active, then hidden, so the caller gets a complete screen that waits
    // for Open.
    screen->Refresh();
    root->SetActive(false);
    return screen;
}

// An earlier wait is dropped before Refresh, which would otherwise replace this greeting with the
// prompt for a key.
void ControlsScreen::Open() {
    capturing_.reset();
    if (message_)
        message_->SetText(hh::Tr("controls", "Pick an action, then press its new key."));
    Refresh();
    Owner().SetActive(true);
}

void ControlsScreen::Close() {
    capturing_.reset();
    Owner().SetActive(false);
}

// However the screen gets hidden, by Close or by a parent going inactive, the wait ends and the
// navigator gets its keys back. Update no longer runs then, so its countdown could not do it.
void ControlsScreen::OnDisable() {
    capturing_.reset();
    HoldNavigation(false);
}

// Starting on another row while one is waiting simply moves the wait there. The navigator is
// suspended so that the key about to be pressed is not also taken as a move or a press. An index
// past the list is ignored.
void ControlsScreen::StartRebind(size_t index) {
    if (index >= HudKeys().size())
        return;
    capturing_ = index;
    HoldNavigation(true);
    Refresh();
}

// Three outcomes: Escape keeps the old key and ends the wait, a reserved key is refused and the
// wait goes on, and any other key is bound and saved. Escape is tested first, so it cancels
// whatever ReservedFor would say of it.
void ControlsScreen::TakeKey(Key key) {
    if (!capturing_)
        return;
    const size_t index = *capturing_;
    const hh::Phrase& action = HudKeys()[index].Action;
    hh::Phrase said;
    if (key == Key::Escape) {
        // TRANSLATORS: {0} is a key's name, {1} an action ("Horn").
        said = hh::Tr("controls", "Kept {0} for {1}.")
                   .Arg(std::string(hh::KeyName(BoundKey(index))))
                   .Arg(action);
    } else if (const hh::Phrase use = ReservedFor(key); !use.Empty()) {
        // TRANSLATORS: {0} is a key's name, {1} what it does ("Handbrake").
        said = hh::Tr("controls", "{0} is used for {1}; pick another key.")
                   .Arg(std::string(hh::KeyName(key)))
                   .Arg(use);
        message_->SetText(said);
        return; // still waiting
    } else {
        // Read before Rebind changes it: on a swap this is the key the other action ends up with,
        // and the message names it.
        const Key old = BoundKey(index);
        // Zero or more is the index of the action that held the key and now has the old one; a
        // negative result means no other action was involved.
        const int swapped = Rebind(index, key);
        if (swapped >= 0) // TRANSLATORS: {0} and {2} are actions, {1} and {3} keys' names.
            said = hh::Tr("controls", "{0}: {1} (was {2}'s, which now has {3}).")
                       .Arg(action)
                       .Arg(std::string(hh::KeyName(key)))
                       .Arg(HudKeys()[static_cast<size_t>(swapped)].Action)
                       .Arg(std::string(hh::KeyName(old)));
        else // TRANSLATORS: {0} is an action, {1} the key's name.
            said = hh::Tr("controls", "{0}: {1}.").Arg(action).Arg(std::string(hh::KeyName(key)));
        hh::Prefs::Save();
    }
    // Cleared before Refresh below, which would otherwise overwrite the message with the prompt
    // and leave the row at "Press a key".
    capturing_.reset();
    // The key that ended the wait goes down this frame: the navigator must not act on it too.
    releaseIn_ = 2;
    // For a key taken in Update the countdown of 2 becomes 1 in the next frame and 0 in the one
    // after, and only then is the navigator let go.
    if (message_)
        message_->SetText(said);
    Refresh();
}

// Any wait is dropped as well, so the next key pressed does not change a binding that was just
// restored.
void ControlsScreen::ResetToDefaults() {
    ResetKeys();
    hh::Prefs::Save();
    capturing_.reset();
    if (message_)
        message_->SetText(hh::Tr("controls", "Every key is back to its default."));
    Refresh();
}

void ControlsScreen::Refresh() {
    for (size_t i = 0; i < keyTexts_.size(); ++i) {
        // An empty capturing_ equals no index, so without a wait every row shows its key. During
        // one, only the waiting row shows the prompt.
        if (hh::Text* t = keyTexts_[i].Get())
            t->SetText(capturing_ == i ? hh::Tr("controls", "Press a key")
                                       : hh::Phrase(std::string(hh::KeyName(BoundKey(i)))));
    }
    // Without a wait the message is left alone, which lets callers set their own text before they
    // call Refresh.
    if (capturing_ && message_) // TRANSLATORS: {0} is an action ("Horn").
        message_->SetText(
            hh::Tr("controls", "Press the new key for {0} (Escape keeps the old one).")
                .Arg(HudKeys()[*capturing_].Action));
}

// The static empty string gives the returned reference something lasting to point at when there is
// no message label.
const std::string& ControlsScreen::Message() const {
    static const std::string none;
    return message_ ? message_->GetText() : none;
}

void ControlsScreen::Update() {
    // Counted down before the keys are read, so a key taken further down in this same frame does
    // not use up one of its own frames.
    if (releaseIn_ > 0 && --releaseIn_ == 0)
        HoldNavigation(false);
    if (!capturing_)
        return;
    // Goes through the keys in enum order, leaving out None and Count, and stops at the first that
    // went down. With two pressed in one frame, the one earlier in the enum is taken.
    for (int k = static_cast<int>(Key::None) + 1; k < static_cast<int>(Key::Count); ++k) {
        if (hh::Input::GetKeyDown(static_cast<Key>(k))) {
            TakeKey(static_cast<Key>(k));
            return;
        }
    }
}

void ControlsScreen::HoldNavigation(bool hold) {
    // Without a current navigator there is nothing to suspend, and the call does nothing.
    if (hh::FocusNavigator* nav = hh::FocusNavigator::TryCurrent())
        nav->Suspended = hold;
}
