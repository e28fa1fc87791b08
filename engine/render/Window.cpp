// SPDX-License-Identifier: GPL-3.0-or-later
// SDL2 side of the window: creation, the GL context, events to input.
#include "engine/render/Window.h"

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Platform.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace hh {
namespace {

// Opens SDL windows with an OpenGL ES context and turns SDL's events into calls on Input and the
// engine. Open sets hints, starts SDL, sets the GL attributes, then makes the window and its
// context, in that order because each step reads what the one before it set. PollEvents then
// drains the queue, using the translation tables below for keys, buttons and axes. This count of
// live windows and the map of open controllers are shared by the whole process: the first window
// starts SDL, and the last one to go closes the controllers and shuts SDL down.
int gSdlUsers = 0;

// Letters, digits 1 to 9 and function keys are mapped by offset, so these runs in Key must stay
// consecutive and in SDL's order: SDL_SCANCODE_C is 2 past A and gives Key::A + 2. Scancodes name
// a key's place on the keyboard, not the letter printed on it, so bindings keep their position on
// other layouts.
Key KeyFromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
    // SDL places 0 after 9, as on the keyboard, so it falls outside the run that starts at 1.
    case SDL_SCANCODE_0:
        return Key::Num0;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return Key::Return;
    case SDL_SCANCODE_ESCAPE:
        return Key::Escape;
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    default:
        return Key::None;
    }
}

// False means the button has no counterpart here (the guide button or a stick click, say) and
// `out` is left unset, so callers must test the result before using it.
bool ButtonFromSdl(Uint8 b, ControllerButton& out) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        out = ControllerButton::A;
        return true;
    case SDL_CONTROLLER_BUTTON_B:
        out = ControllerButton::B;
        return true;
    case SDL_CONTROLLER_BUTTON_X:
        out = ControllerButton::X;
        return true;
    case SDL_CONTROLLER_BUTTON_Y:
        out = ControllerButton::Y;
        return true;
    case SDL_CONTROLLER_BUTTON_BACK:
        out = ControllerButton::Back;
        return true;
    case SDL_CONTROLLER_BUTTON_START:
        out = ControllerButton::Start;
        return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        out = ControllerButton::LeftShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        out = ControllerButton::RightShoulder;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        out = ControllerButton::DPadUp;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        out = ControllerButton::DPadDown;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        out = ControllerButton::DPadLeft;
        return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        out = ControllerButton::DPadRight;
        return true;
    default:
        return false;
    }
}

// Follows the same contract as ButtonFromSdl: `out` is written only when the result is true.
bool AxisFromSdl(Uint8 a, ControllerAxis& out) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        out = ControllerAxis::LeftX;
        return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
        out = ControllerAxis::LeftY;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        out = ControllerAxis::RightX;
        return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        out = ControllerAxis::RightY;
        return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        out = ControllerAxis::TriggerLeft;
        return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        out = ControllerAxis::TriggerRight;
        return true;
    default:
        return false;
    }
}

// Open controllers by joystick instance id; the first one open counts as "connected".
std::unordered_map<SDL_JoystickID, SDL_GameController*>& Controllers() {
    // Built on the first call, and the same map for each window.
    static std::unordered_map<SDL_JoystickID, SDL_GameController*> c;
    return c;
}

// SDL knows most controllers already and reads SDL_GAMECONTROLLERCONFIG itself; a mapping file
// (the community database's format) beside the player's settings adds or overrides more.
void LoadControllerMappings() {
    const std::filesystem::path file = UserConfigDir() / "gamecontrollerdb.txt";
    // Read by us, not by SDL: a pipe or a device named so must not hang the window's opening.
    const FileRead read = ReadFile(file, 4 * 1024 * 1024);
    // Having no such file is the normal case, so it passes without a log line; other read failures
    // are logged and the window still opens.
    if (read.State == FileRead::Status::Missing)
        return;
    if (!read) {
        Log::Warning("controller mappings not read: " + read.Error);
        return;
    }
    // SDL reads straight from `read.Bytes` without copying, so the bytes must outlive `rw`; both
    // end within this function.
    SDL_RWops* rw = SDL_RWFromConstMem(read.Bytes.data(), static_cast<int>(read.Bytes.size()));
    // The 1 has SDL close `rw` itself. A null `rw` becomes -1, so both failures end in the one
    // warning below.
    const int added = rw ? SDL_GameControllerAddMappingsFromRW(rw, 1) : -1;
    if (added < 0)
        Log::Warning("controller mappings in " + file.string() + " not read: " + SDL_GetError());
    else
        Log::Write("controller mappings: " + std::to_string(added) + " from " + file.string());
}

} // namespace

void FitToDisplay(int& width, int& height, int displayWidth, int displayHeight, int minSide) {
    if (displayWidth <= 0 || displayHeight <= 0)
        return;
    // The lower bound is itself capped at the display, because std::clamp needs low <= high. With
    // minSide 64 on a display 1366 wide, 2560 becomes 1366 and 10 becomes 64; on a display 50 wide
    // both bounds are 50.
    width = std::clamp(width, std::min(minSide, displayWidth), displayWidth);
    height = std::clamp(height, std::min(minSide, displayHeight), displayHeight);
}

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string* error) {
    // Each failure is logged even when the caller passes no `error`, and the null pointer it
    // returns is what Open gives back.
    auto fail = [error](const std::string& why) {
        Log::Error(why);
        if (error)
            *error = why;
        return std::unique_ptr<Window>();
    };
    // An explicit SDL_VIDEODRIVER is respected even when neither display variable is set; without
    // it, a machine with no display falls back to offscreen. The hints must come before SDL_Init,
    // which picks the video driver.
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    const bool noDisplay = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    if (config.Offscreen || (!requested && noDisplay))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // EGL under X11 as well: the same path as the offscreen driver and as phones.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Touches arrive as finger events; we map them ourselves, so no synthetic mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // SDL is started by the first window only; later ones share it and just raise the count.
    if (gSdlUsers == 0 &&
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        // Some machines lack controller support; video alone is enough to play.
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return fail(std::string("SDL could not start: ") + SDL_GetError());
    }
    // Runs before the count goes up, so the mappings load once per SDL start, and only if the
    // controller part came up. It also precedes the first event poll, where controllers are
    // opened.
    if (gSdlUsers == 0 && SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        LoadControllerMappings();
    ++gSdlUsers;
    // From here on the destructor balances the count. A failed return below destroys `w`, which
    // frees whatever was made so far and shuts SDL down if no other window is left.
    std::unique_ptr<Window> w(new Window());

    // SDL reads these attributes when it creates the window and the context, so setting them later
    // would have no effect on this one.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.Resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    if (config.Fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (config.Hidden)
        flags |= SDL_WINDOW_HIDDEN;
    // The request in `config` stays as it was, so the log line can show both sizes. Fullscreen
    // skips the fitting because it takes the desktop's size anyway, and a failed bounds query
    // leaves the requested size.
    int width = config.Width, height = config.Height;
    SDL_Rect usable{};
    if (config.FitDisplay && !config.Fullscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        FitToDisplay(width, height, usable.w, usable.h);
        if (width != config.Width || height != config.Height)
            Log::Write("window: " + std::to_string(config.Width) + "x" +
                       std::to_string(config.Height) + " does not fit the display's " +
                       std::to_string(usable.w) + "x" + std::to_string(usable.h) + "; opened at " +
                       std::to_string(width) + "x" + std::to_string(height));
    }
    w->window_ = SDL_CreateWindow(config.Title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_)
        return fail(std::string("could not open a window: ") + SDL_GetError());
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_)
        return fail(std::string("could not create an OpenGL ES 3.0 context: ") + SDL_GetError());
    // The swap interval belongs to the current context, so this must come before the call that
    // sets it.
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    if (config.VSync)
        SDL_GL_SetSwapInterval(1); // refused by some drivers: then we simply run unsynced
    // SDL may return null here, which a std::string must not be built from.
    w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // Judged by the driver that really started, not by config.Offscreen, since a missing display
    // can select it too.
    w->offscreen_ = w->driver_ == "offscreen";
    return w;
}

// Also runs on a half-opened window, hence the null tests. The context goes before the window it
// was made for.
Window::~Window() {
    if (context_)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_)
        SDL_DestroyWindow(window_);
    // The controllers are shared, so they stay open until the last window goes, and they must be
    // closed before SDL_Quit. Clearing the map leaves no dead pointers for a later Open.
    if (--gSdlUsers == 0) {
        for (auto& [id, c] : Controllers())
            SDL_GameControllerClose(c);
        Controllers().clear();
        SDL_Quit();
    }
}

bool Window::WaitEvent(double seconds) {
    // Passing null leaves the event in the queue. Seconds are cut to whole milliseconds, so 0.0155
    // waits 15 ms, while anything below 0.001, negatives included, returns at once.
    return SDL_WaitEventTimeout(nullptr, std::max(0, static_cast<int>(seconds * 1000.0))) == 1;
}

int Window::PollEvents(Engine& engine) {
    // The game may ask to keep the screen on (while driving, say).
    const bool keepAwake = Platform::SleepTimeout() == Platform::kNeverSleep;
    // Compares with SDL's present state so that it is called only on a change, not on each poll.
    if (keepAwake != !SDL_IsScreenSaverEnabled()) {
        if (keepAwake)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
    // Touch positions come normalised; map them to the same pixels as the mouse.
    int winW = 0, winH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    // Mouse events come in window units while the game works in drawable pixels: a 1280-unit
    // window with a 2560-pixel drawable gives 2. A window reporting no width gets 1, which avoids
    // dividing by zero.
    const float toPixels = winW > 0 ? static_cast<float>(Width()) / winW : 1.0f;
    SDL_Event e;
    int count = 0;
    while (SDL_PollEvent(&e)) {
        ++count;
        switch (e.type) {
        case SDL_QUIT:
            engine.RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                engine.RequestQuit();
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                Input::ReleaseAll(); // keys let go while away would stay stuck otherwise
                // Stays set until TakeFocusLost reads it; polling again does not clear it.
                focusLost_ = true;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is dropped, so a held key counts as one press.
            if (!e.key.repeat)
                Input::SetKey(KeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION:
            Input::SetMousePosition(Vec2(e.motion.x, e.motion.y) * toPixels);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The numbering is left 0, right 1, middle 2, which differs from SDL's, where the
            // middle button comes before the right. Other buttons get -1: they still move the
            // pointer but press nothing.
            const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                          : e.button.button == SDL_BUTTON_RIGHT  ? 1
                          : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                 : -1;
            // The position goes in before the button, so the press is seen where it happened.
            Input::SetMousePosition(Vec2(e.button.x, e.button.y) * toPixels);
            if (b >= 0)
                Input::SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        // Finger positions run from 0 to 1 and are scaled by the drawable's own size: 0.5 on a
        // 2560-pixel width is 1280. Motion counts as still touching; only FINGERUP ends the touch.
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            // Each finger is its own pointer; the input layer makes the first one the primary.
            Input::SetTouch(static_cast<int64_t>(e.tfinger.fingerId), e.type != SDL_FINGERUP,
                            Vec2(e.tfinger.x * Width(), e.tfinger.y * Height()));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index, but in the removal event it is the
            // instance id. That is why the map is keyed by the id asked from the opened
            // controller.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                Controllers()[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c))] = c;
                Input::SetControllerConnected(true);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = Controllers().find(e.cdevice.which);
            // A device that failed to open was never put in the map, so its removal finds nothing
            // to close.
            if (it != Controllers().end()) {
                SDL_GameControllerClose(it->second);
                Controllers().erase(it);
            }
            // The last one gone: what it held is let go, or the tractor would drive on by itself.
            if (Controllers().empty()) {
                // Both loops rely on the enums starting at 0 with Count as their last entry.
                for (size_t a = 0; a < static_cast<size_t>(ControllerAxis::Count); ++a)
                    Input::SetControllerAxis(static_cast<ControllerAxis>(a), 0.0f);
                for (size_t b = 0; b < static_cast<size_t>(ControllerButton::Count); ++b)
                    Input::SetControllerButton(static_cast<ControllerButton>(b), false);
            }
            // Stays true while another controller is still open.
            Input::SetControllerConnected(!Controllers().empty());
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            ControllerAxis a;
            // The raw range is uneven, -32768 to 32767, so each side has its own divisor and the
            // ends land on exactly -1 and 1. The controller's id is not looked at: all open
            // controllers feed the same axes and buttons.
            if (AxisFromSdl(e.caxis.axis, a))
                Input::SetControllerAxis(a, e.caxis.value >= 0 ? e.caxis.value / 32767.0f
                                                               : e.caxis.value / 32768.0f);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            ControllerButton b;
            if (ButtonFromSdl(e.cbutton.button, b))
                Input::SetControllerButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        default:
            break;
        }
    }
    return count;
}

void Window::SetFullscreen(bool on) {
    // A refusal is only logged, so use IsFullscreen to learn what really happened.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("fullscreen not switched: ") + SDL_GetError());
}

bool Window::IsFullscreen() const {
    // SDL's desktop fullscreen flag contains this bit, so the test covers the mode that
    // SetFullscreen uses.
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::GetWindowSize(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void Window::SetWindowSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
}

void Window::Swap() {
    SDL_GL_SwapWindow(window_);
}

int Window::RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    // Offscreen is tested first, so no display mode is asked for there. Callers must treat 0 as
    // unknown and not divide by it.
    if (offscreen_ || display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

int Window::Width() const {
    int w = 0, h = 0;
    // Asked afresh on each call, so the result follows a resize or a fullscreen switch with
    // nothing cached to update.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

} // namespace hh
