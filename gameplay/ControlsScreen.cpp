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

constexpr Vec2 kBox{1500.0f, 900.0f};
constexpr float kRowTop = -210.0f, kRowStep = 72.0f;
constexpr Vec2 kKeyButton{200.0f, 64.0f};
const Vec4 kPanel{0.08f, 0.10f, 0.14f, 1.0f}; // opaque: the settings page stands behind it
const Vec4 kKeyColor{0.22f, 0.36f, 0.55f, 1.0f};

// What cannot be rebound: walking, driving, the buttons' own keys and the controller.
constexpr const char* kFixed[] = {
    "W / Up: throttle, walk",
    "S / Down: brake, walk back",
    "A D / Left Right: steer, turn",
    "Space: handbrake",
    "Q / E: shift down / up",
    "Tab, arrows: move between buttons",
    "Return: press   Escape: back, pause",
    "F11, Alt+Return: fullscreen",
    "Controller",
    "Right / left trigger: throttle / brake",
    "Left stick: steer, walk",
    "Right stick: look round",
    "Shoulders: shift down / up",
    "South (A): get in, confirm",
    "East (B): back   Start: pause",
    "D-pad: move between buttons",
};

hh::Text* Line(const char* name, hh::GameObject* parent, const std::string& text, float size,
               Vec2 anchor, Vec2 box, Vec2 at, hh::TextAnchor align) {
    hh::Text* t = hh::ui::CreateLabel(name, parent, text, size, anchor, box, at);
    t->Alignment = align;
    return t;
}

} // namespace

ControlsScreen* ControlsScreen::Build(hh::GameObject* canvas) {
    hh::GameObject* root = hh::ui::CreateRect("ControlsPanel", canvas, {0.5f, 0.5f}, kBox);
    hh::ui::CreateImage("Shade", root, {0.5f, 0.5f}, {6000.0f, 4000.0f}, {},
                        Vec4(0.0f, 0.0f, 0.0f, 0.6f));
    hh::GameObject* box =
        &hh::ui::CreateImage("ControlsBox", root, {0.5f, 0.5f}, kBox, {}, kPanel)->Owner();
    auto* screen = root->AddComponent<ControlsScreen>();
    Line("ControlsTitle", box, "Controls", 64.0f, {0.5f, 1.0f}, {800.0f, 90.0f}, {0.0f, -70.0f},
         hh::TextAnchor::MiddleCenter)
        ->Bold = true;
    hh::ui::CreateButton("ControlsCloseButton", box, "X", {1.0f, 1.0f}, {90.0f, 90.0f},
                         {-60.0f, -60.0f})
        ->OnClick.AddListener([screen] { screen->Close(); });

    const std::vector<HudKey>& keys = HudKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const float y = kRowTop - kRowStep * static_cast<float>(i);
        Line("ActionLabel", box, keys[i].Action, 38.0f, {0.0f, 1.0f}, {360.0f, 64.0f}, {230.0f, y},
             hh::TextAnchor::MiddleLeft);
        hh::Button* b = hh::ui::CreateButton("Rebind" + std::to_string(i) + "Button", box, "",
                                             {0.0f, 1.0f}, kKeyButton, {560.0f, y});
        b->Owner().GetComponent<hh::Image>()->Color = kKeyColor;
        b->OnClick.AddListener([screen, i] { screen->StartRebind(i); });
        screen->keyTexts_.emplace_back(
            hh::ui::CreateLabel("Text", &b->Owner(), "", 36.0f, {0.5f, 0.5f}, kKeyButton));
    }
    for (size_t i = 0; i < std::size(kFixed); ++i) {
        const float y = kRowTop - 40.0f * static_cast<float>(i);
        Line("FixedKey", box, kFixed[i], 28.0f, {1.0f, 1.0f}, {660.0f, 46.0f}, {-380.0f, y},
             hh::TextAnchor::MiddleLeft)
            ->Bold = std::string(kFixed[i]) == "Controller";
    }
    screen->message_ = Line("ControlsMessage", box, "", 32.0f, {0.5f, 1.0f}, {1300.0f, 50.0f},
                            {0.0f, -135.0f}, hh::TextAnchor::MiddleCenter);
    hh::Button* reset = hh::ui::CreateButton("ResetControlsButton", box, "Reset to defaults",
                                             {0.0f, 0.0f}, {460.0f, 80.0f}, {400.0f, 80.0f});
    reset->Owner().GetComponent<hh::Image>()->Color = Vec4(0.85f, 0.45f, 0.1f, 1.0f);
    reset->OnClick.AddListener([screen] { screen->ResetToDefaults(); });
    screen->Refresh();
    root->SetActive(false);
    return screen;
}

void ControlsScreen::Open() {
    capturing_.reset();
    if (message_)
        message_->SetText("Pick an action, then press its new key.");
    Refresh();
    Owner().SetActive(true);
}

void ControlsScreen::Close() {
    capturing_.reset();
    Owner().SetActive(false);
}

void ControlsScreen::OnDisable() {
    capturing_.reset();
    HoldNavigation(false);
}

void ControlsScreen::StartRebind(size_t index) {
    if (index >= HudKeys().size())
        return;
    capturing_ = index;
    HoldNavigation(true);
    Refresh();
}

void ControlsScreen::TakeKey(Key key) {
    if (!capturing_)
        return;
    const size_t index = *capturing_;
    const char* action = HudKeys()[index].Action;
    std::string said;
    if (key == Key::Escape) {
        said = "Kept " + std::string(hh::KeyName(BoundKey(index))) + " for " + action + ".";
    } else if (const std::string use = ReservedFor(key); !use.empty()) {
        said = std::string(hh::KeyName(key)) + " is used for " + use + "; pick another key.";
        message_->SetText(said);
        return; // still waiting
    } else {
        const Key old = BoundKey(index);
        const int swapped = Rebind(index, key);
        said = std::string(action) + ": " + std::string(hh::KeyName(key));
        if (swapped >= 0)
            said += " (was " + std::string(HudKeys()[static_cast<size_t>(swapped)].Action) +
                    "'s, which now has " + std::string(hh::KeyName(old)) + ")";
        said += ".";
        hh::Prefs::Save();
    }
    capturing_.reset();
    // The key that ended the wait goes down this frame: the navigator must not act on it too.
    releaseIn_ = 2;
    if (message_)
        message_->SetText(said);
    Refresh();
}

void ControlsScreen::ResetToDefaults() {
    ResetKeys();
    hh::Prefs::Save();
    capturing_.reset();
    if (message_)
        message_->SetText("Every key is back to its default.");
    Refresh();
}

void ControlsScreen::Refresh() {
    for (size_t i = 0; i < keyTexts_.size(); ++i) {
        if (hh::Text* t = keyTexts_[i].Get())
            t->SetText(capturing_ == i ? "Press a key" : std::string(hh::KeyName(BoundKey(i))));
    }
    if (capturing_ && message_)
        message_->SetText("Press the new key for " + std::string(HudKeys()[*capturing_].Action) +
                          " (Escape keeps the old one).");
}

const std::string& ControlsScreen::Message() const {
    static const std::string none;
    return message_ ? message_->GetText() : none;
}

void ControlsScreen::Update() {
    if (releaseIn_ > 0 && --releaseIn_ == 0)
        HoldNavigation(false);
    if (!capturing_)
        return;
    for (int k = static_cast<int>(Key::None) + 1; k < static_cast<int>(Key::Count); ++k) {
        if (hh::Input::GetKeyDown(static_cast<Key>(k))) {
            TakeKey(static_cast<Key>(k));
            return;
        }
    }
}

void ControlsScreen::HoldNavigation(bool hold) {
    if (hh::FocusNavigator* nav = hh::FocusNavigator::TryCurrent())
        nav->Suspended = hold;
}
