// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/Input.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace hh {
namespace {

// Records input events in the current engine's InputState and answers the game's questions about
// them. The Set functions store what is held now and, for keys and mouse buttons, latch each press
// and release, so a tap that begins and ends between two frames is still seen. BeginFrame turns
// positions into movement for the frame, the queries read the result, and EndFrame copies the held
// state into the Previous arrays and clears the latches. Queries therefore belong between
// BeginFrame and EndFrame. The first finger down also drives the mouse position and button 0, so
// code that knows only the mouse works with touch.
constexpr std::pair<Key, std::string_view> kNames[] = {
    {Key::A, "A"},
    {Key::B, "B"},
    {Key::C, "C"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::I, "I"},
    {Key::J, "J"},
    {Key::K, "K"},
    {Key::L, "L"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::O, "O"},
    {Key::P, "P"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::S, "S"},
    {Key::T, "T"},
    {Key::U, "U"},
    {Key::V, "V"},
    {Key::W, "W"},
    {Key::X, "X"},
    {Key::Y, "Y"},
    {Key::Z, "Z"},
    {Key::Num0, "0"},
    {Key::Num1, "1"},
    {Key::Num2, "2"},
    {Key::Num3, "3"},
    {Key::Num4, "4"},
    {Key::Num5, "5"},
    {Key::Num6, "6"},
    {Key::Num7, "7"},
    {Key::Num8, "8"},
    {Key::Num9, "9"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Space, "Space"},
    {Key::Return, "Return"},
    {Key::Escape, "Escape"},
    {Key::Tab, "Tab"},
    {Key::Backspace, "Backspace"},
    {Key::LeftShift, "LeftShift"},
    {Key::RightShift, "RightShift"},
    {Key::LeftCtrl, "LeftCtrl"},
    {Key::RightCtrl, "RightCtrl"},
    {Key::LeftAlt, "LeftAlt"},
    {Key::RightAlt, "RightAlt"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
};

// Compares without regard to case. The size test comes first because std::equal reads as many
// characters of b as a has, and the casts are needed because std::tolower is undefined for
// negative char values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

InputState& State() {
    return Engine::Current().GetInput();
}
size_t Index(Key k) {
    return static_cast<size_t>(k);
}

// Opposite keys cancel out: with one key of each side held, v goes to -1 and back to 0. Two keys
// of the same side still count once.
float KeyAxis(const InputState& s, Key neg1, Key neg2, Key pos1, Key pos2) {
    float v = 0.0f;
    if (s.Keys[Index(neg1)] || s.Keys[Index(neg2)])
        v -= 1.0f;
    if (s.Keys[Index(pos1)] || s.Keys[Index(pos2)])
        v += 1.0f;
    return v;
}

} // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    // An alias accepted on input only: "enter" gives Key::Return, which KeyName turns back into
    // "Return".
    if (SameName(name, "Enter"))
        return Key::Return;
    for (const auto& [key, keyName] : kNames) {
        if (SameName(name, keyName))
            return key;
    }
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    for (const auto& [k, keyName] : kNames) {
        if (k == key)
            return keyName;
    }
    // A key without a table entry, such as Key::None, has an empty name.
    return {};
}

void InputState::BeginFrame() {
    // Movement is measured from one BeginFrame to the next: a start of (100, 50) and a position of
    // (110, 50) give (10, 0), and the start then moves to (110, 50). Until a first position
    // arrives there is no movement.
    MouseDelta = MouseSeen ? MousePosition - FrameStartMouse : Vec2(0.0f);
    FrameStartMouse = MousePosition;
    for (Touch& t : Touches) {
        t.Delta = t.Position - t.FrameStart;
        t.FrameStart = t.Position;
    }
}

void InputState::EndFrame() {
    PreviousKeys = Keys;
    PreviousMouse = Mouse;
    KeysPressed.fill(false);
    KeysReleased.fill(false);
    MousePressed.fill(false);
    MouseReleased.fill(false);
    for (Touch& t : Touches) {
        t.Pressed = t.Released = false;
        // A lifted finger keeps its slot until here, so Pointers can report the release before the
        // slot is freed for another finger.
        if (!t.Held)
            t = Touch{};
    }
}

bool Input::GetKey(Key key) {
    return State().Keys[Index(key)];
}
bool Input::GetKeyDown(Key key) {
    const InputState& s = State();
    // The latch catches a tap already over by now, when Keys is false again; such a key reads as
    // down and up in the same frame.
    return s.KeysPressed[Index(key)] || (s.Keys[Index(key)] && !s.PreviousKeys[Index(key)]);
}
bool Input::GetKeyUp(Key key) {
    const InputState& s = State();
    // The comparison with PreviousKeys also reports keys let go by ReleaseAll, which sets no
    // latch.
    return s.KeysReleased[Index(key)] || (!s.Keys[Index(key)] && s.PreviousKeys[Index(key)]);
}

bool Input::GetMouseButton(int button) {
    return button >= 0 && button < 3 && State().Mouse[button];
}
bool Input::GetMouseButtonDown(int button) {
    const InputState& s = State();
    // The range test must precede the array reads. The comparison with PreviousMouse covers a
    // primary finger, which sets Mouse[0] without the latch.
    return button >= 0 && button < 3 &&
           (s.MousePressed[button] || (s.Mouse[button] && !s.PreviousMouse[button]));
}
bool Input::GetMouseButtonUp(int button) {
    const InputState& s = State();
    return button >= 0 && button < 3 &&
           (s.MouseReleased[button] || (!s.Mouse[button] && s.PreviousMouse[button]));
}

Vec2 Input::MousePosition() {
    return State().MousePosition;
}

float Input::GetAxis(std::string_view name) {
    const InputState& s = State();
    if (name == "Mouse X")
        return s.MouseDelta.x * 0.1f;
    // The sign is flipped against the pixel delta: 20 pixels of positive y give -2.
    if (name == "Mouse Y")
        return -s.MouseDelta.y * 0.1f;
    const bool horizontal = name == "Horizontal";
    if (horizontal || name == "Vertical") {
        float v = horizontal ? KeyAxis(s, Key::Left, Key::A, Key::Right, Key::D)
                             : KeyAxis(s, Key::Down, Key::S, Key::Up, Key::W);
        // Keys win over the stick, which is read only when they add up to zero. Inside the dead
        // zone it counts as nothing, so 0.1 gives 0, while 0.2 passes unscaled as 0.2.
        if (v == 0.0f && s.ControllerConnected) {
            const float stick = horizontal ? s.Axes[0] : -s.Axes[1];
            if (std::abs(stick) > 0.15f)
                v = stick;
        }
        return v;
    }
    return 0.0f;
}

float Input::GetControllerAxis(ControllerAxis axis) {
    return State().Axes[static_cast<size_t>(axis)];
}
bool Input::GetControllerButton(ControllerButton button) {
    return State().Buttons[static_cast<size_t>(button)];
}
bool Input::HasController() {
    return State().ControllerConnected;
}

std::vector<PointerState> Input::Pointers() {
    const InputState& s = State();
    std::vector<PointerState> out;
    // PreviousMouse keeps the pointer in the list for the frame of its release, so listeners get
    // to see Up.
    if (s.Mouse[0] || s.PreviousMouse[0] || s.MousePressed[0]) {
        PointerState p;
        p.Id = kPrimaryPointer;
        // The primary finger is reported through the mouse entry, with its finger id, and skipped
        // in the loop below, so it does not appear twice.
        for (const InputState::Touch& t : s.Touches) {
            if (t.Used && t.Primary)
                p.FingerId = t.Finger;
        }
        p.Position = s.MousePosition;
        p.Delta = s.MouseDelta;
        p.Held = s.Mouse[0];
        p.Down = s.MousePressed[0] || (s.Mouse[0] && !s.PreviousMouse[0]);
        // Up requires the button to be up now: released and pressed again within one frame, it
        // reads as Down and Held only.
        p.Up = !s.Mouse[0] && (s.PreviousMouse[0] || s.MouseReleased[0]);
        out.push_back(p);
    }
    for (size_t i = 0; i < s.Touches.size(); ++i) {
        const InputState::Touch& t = s.Touches[i];
        if (!t.Used || t.Primary)
            continue;
        PointerState p;
        // The id comes from the slot, not from the place in the result, so it stays the same for a
        // finger while others come and go.
        p.Id = static_cast<int>(i) + 1;
        p.FingerId = t.Finger;
        p.Position = t.Position;
        p.Delta = t.Delta;
        p.Held = t.Held;
        p.Down = t.Pressed;
        // Lifted and put down again since the last frame: the new press is what counts.
        p.Up = t.Released && !t.Held;
        out.push_back(p);
    }
    return out;
}

std::optional<PointerState> Input::GetPointer(int id) {
    for (const PointerState& p : Pointers()) {
        if (p.Id == id)
            return p;
    }
    return std::nullopt;
}

void Input::SetKey(Key key, bool down) {
    if (key == Key::None || key == Key::Count)
        return;
    InputState& s = State();
    const size_t k = Index(key);
    // Only a change sets a latch, so a repeated down for a held key is no new press. These tests
    // need the old value and must run before Keys is overwritten.
    if (down && !s.Keys[k])
        s.KeysPressed[k] = true;
    if (!down && s.Keys[k])
        s.KeysReleased[k] = true;
    s.Activity += s.Keys[k] != down ? 1 : 0;
    s.Keys[k] = down;
}
void Input::SetMouseButton(int button, bool down) {
    if (button < 0 || button >= 3)
        return;
    InputState& s = State();
    if (down && !s.Mouse[button])
        s.MousePressed[button] = true;
    if (!down && s.Mouse[button])
        s.MouseReleased[button] = true;
    s.Activity += s.Mouse[button] != down ? 1 : 0;
    s.Mouse[button] = down;
}
void Input::SetMousePosition(Vec2 pixels) {
    InputState& s = State();
    // The first position also becomes the frame's start, so the pointer's arrival does not read as
    // a jump.
    if (!s.MouseSeen) {
        s.MouseSeen = true;
        s.FrameStartMouse = pixels;
    }
    s.Activity += s.MousePosition != pixels ? 1 : 0;
    s.MousePosition = pixels;
}
void Input::SetTouch(int64_t fingerId, bool down, Vec2 position) {
    InputState& s = State();
    InputState::Touch* touch = nullptr;
    // A held mouse button also keeps a new finger from becoming primary.
    bool primaryTaken = s.Mouse[0];
    for (InputState::Touch& t : s.Touches) {
        if (t.Used && t.Finger == fingerId)
            touch = &t;
        // Still taken in the frame its finger lifts, so that release is seen before another
        // finger may become the primary pointer.
        primaryTaken = primaryTaken || (t.Used && t.Primary);
    }
    if (!touch) {
        // A lift for a finger that has no slot, for example one that found all slots taken, is
        // ignored.
        if (!down)
            return;
        for (InputState::Touch& t : s.Touches) {
            if (!t.Used) {
                touch = &t;
                break;
            }
        }
        if (!touch)
            return; // more fingers than we follow
        *touch = InputState::Touch{};
        touch->Used = true;
        touch->Finger = fingerId;
        // Decided once, when the finger lands: a finger already down does not take over when the
        // primary one lifts.
        touch->Primary = !primaryTaken;
        touch->FrameStart = position;
    }
    // A finger that is down and already held is just moving, and sets neither flag.
    if (down && !touch->Held) {
        touch->Pressed = true;
        touch->FrameStart = position; // the jump to where the finger lands is no movement
    } else if (!down && touch->Held) {
        touch->Released = true;
    }
    touch->Held = down;
    touch->Position = position;
    ++s.Activity;
    if (touch->Primary) {
        SetMousePosition(position);
        s.Mouse[0] = down;
    }
}

void Input::SetControllerAxis(ControllerAxis axis, float value) {
    InputState& s = State();
    float& a = s.Axes[static_cast<size_t>(axis)];
    // A stick at rest wanders by a little; a push is what counts.
    s.Activity += std::abs(value - a) > kAxisActivity ? 1 : 0;
    a = value;
}
void Input::SetControllerButton(ControllerButton button, bool down) {
    InputState& s = State();
    bool& b = s.Buttons[static_cast<size_t>(button)];
    s.Activity += b != down ? 1 : 0;
    b = down;
}
uint64_t Input::Activity() {
    return State().Activity;
}
void Input::NoteActivity() {
    ++State().Activity;
}
void Input::SetControllerConnected(bool connected) {
    State().ControllerConnected = connected;
}

// Lets go of everything held. The Previous arrays stay as they are, so keys and buttons held since
// the last frame still read as released in this one.
void Input::ReleaseAll() {
    InputState& s = State();
    s.Keys.fill(false);
    s.Mouse.fill(false);
    for (InputState::Touch& t : s.Touches) {
        // Touches have no previous copy to compare with, so the release is flagged here; one
        // already flagged this frame is kept.
        t.Released = t.Released || t.Held;
        t.Held = false;
    }
    s.Axes.fill(0.0f);
    s.Buttons.fill(false);
}

} // namespace hh
