// SPDX-License-Identifier: GPL-3.0-or-later
// Input state for one frame: keys, pointer, controller. The platform layer (SDL) and the script
// runner feed it between frames; game code reads it during the frame.
#pragma once

#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

enum class Key {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Up,
    Down,
    Left,
    Right,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

// "W", "Up", "Space", "Return" (also "Enter"), "Escape", "LeftShift", "F1", "1"; case-insensitive.
std::optional<Key> KeyFromName(std::string_view name);
// The name KeyFromName reads back: "W", "Up", "Return", "1"; "" for Key::None.
std::string_view KeyName(Key key);

enum class ControllerAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
enum class ControllerButton {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

// One pointer this frame: the primary one (the mouse's button 0, or the first finger down) or
// another finger.
struct PointerState {
    int Id = 0;            // kPrimaryPointer, or 1..kMaxTouches for the other fingers
    int64_t FingerId = -1; // the platform's finger, -1 for the mouse
    Vec2 Position{0.0f};   // window pixels
    Vec2 Delta{0.0f};      // movement this frame, window pixels (y down)
    bool Down = false;     // pressed this frame
    bool Up = false;       // released this frame (a tap within one frame is both)
    bool Held = false;
};

class Input {
public:
    static constexpr int kPrimaryPointer = 0;
    static constexpr int kMaxTouches = 10;

    // Reading, during a frame.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);        // went down since the last frame
    static bool GetKeyUp(Key key);          // went up since the last frame
    static bool GetMouseButton(int button); // 0 primary (also a touch), 1 secondary, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Pixels from the window's top-left corner.
    static Vec2 MousePosition();
    // "Mouse X"/"Mouse Y": pointer movement this frame (pixels x 0.1, up positive);
    // "Horizontal"/"Vertical": -1, 0 or 1 from the arrow keys and WASD, or the left stick.
    static float GetAxis(std::string_view name);
    static float GetControllerAxis(ControllerAxis axis);
    static bool GetControllerButton(ControllerButton button);
    static bool HasController();
    // Every pointer pressed, held or released this frame, the primary one first.
    static std::vector<PointerState> Pointers();
    static std::optional<PointerState> GetPointer(int id);

    // Feeding, between frames.
    static void SetKey(Key key, bool down);
    static void SetMouseButton(int button, bool down);
    static void SetMousePosition(Vec2 pixels); // movement since the last frame adds to the axes
    // A finger is down (or moved) at `position`, or lifted. The first finger down while no other
    // finger is the primary one drives mouse button 0 and the mouse position, so everything that
    // reads the primary pointer works by touch; the others are pointers 1..kMaxTouches. More than
    // kMaxTouches fingers down at once: the extra ones are ignored.
    static void SetTouch(int64_t fingerId, bool down, Vec2 position);
    static void SetControllerAxis(ControllerAxis axis, float value);
    static void SetControllerButton(ControllerButton button, bool down);
    static void SetControllerConnected(bool connected);
    static void ReleaseAll();

    // Counts what the player did: a key or button pressed or released, the pointer moved, a
    // finger down, moved or up, a stick pushed. What only decorates a screen (a menu's motion)
    // may rest while it stays the same, and wake the moment it changes.
    static uint64_t Activity();
    // Input that reaches the game by another way (a script's click) counts too.
    static void NoteActivity();
    static constexpr float kAxisActivity = 0.15f;
};

// The state behind the static facade; one per engine.
struct InputState {
    struct Touch {
        bool Used = false; // the slot belongs to a finger that is down, or went up this frame
        bool Primary = false;
        int64_t Finger = 0;
        Vec2 Position{0.0f};
        Vec2 FrameStart{0.0f};
        Vec2 Delta{0.0f};
        bool Held = false;
        bool Pressed = false;  // since the last frame
        bool Released = false; // since the last frame
    };

    std::array<bool, static_cast<size_t>(Key::Count)> Keys{};
    std::array<bool, static_cast<size_t>(Key::Count)> PreviousKeys{};
    // Presses and releases since the last frame, kept even when undone within it: a tap that
    // goes down and up between two frames is still a press and a release.
    std::array<bool, static_cast<size_t>(Key::Count)> KeysPressed{};
    std::array<bool, static_cast<size_t>(Key::Count)> KeysReleased{};
    std::array<bool, 3> Mouse{};
    std::array<bool, 3> PreviousMouse{};
    std::array<bool, 3> MousePressed{};
    std::array<bool, 3> MouseReleased{};
    Vec2 MousePosition{0.0f};
    Vec2 FrameStartMouse{0.0f};
    Vec2 MouseDelta{0.0f};
    bool MouseSeen = false;
    std::array<float, static_cast<size_t>(ControllerAxis::Count)> Axes{};
    std::array<bool, static_cast<size_t>(ControllerButton::Count)> Buttons{};
    bool ControllerConnected = false;
    std::array<Touch, Input::kMaxTouches> Touches{};
    uint64_t Activity = 0;

    void BeginFrame(); // fixes this frame's pointer movement
    void EndFrame();   // remembers what was held, for the next frame's down/up edges
};

} // namespace hh
