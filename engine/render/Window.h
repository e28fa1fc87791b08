// SPDX-License-Identifier: GPL-3.0-or-later
// The game window and its OpenGL ES 3.0 context (SDL2). Without a display (and in tests) SDL's
// offscreen driver renders the same frames with no window on screen. Events feed hh::Input.
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace hh {

class Engine;

struct WindowConfig {
    std::string Title = "HitchHaul";
    int Width = 1280;
    int Height = 720;
    bool Fullscreen = false;
    bool Resizable = true;
    bool Hidden = false;
    bool VSync = true;
    // Use the offscreen driver even when a display is there (tests, benchmarks).
    bool Offscreen = false;
    // Bring the size within the display's usable area (a size remembered from a larger screen
    // would open a window bigger than this one, slow and partly out of sight).
    bool FitDisplay = false;

    // A hidden offscreen window of the given size that never waits for a display's refresh:
    // what tests, benchmarks and tools draw into.
    static WindowConfig HiddenOffscreen(int width, int height) {
        WindowConfig c;
        c.Width = width;
        c.Height = height;
        c.Hidden = true;
        c.VSync = false;
        c.Offscreen = true;
        return c;
    }
};

class Window {
public:
    // Opens the window and makes its context current; on failure returns null and says why.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drains SDL's events into the engine's input; a close request asks the engine to quit.
    // Returns how many there were.
    int PollEvents(Engine& engine);
    // Waits up to `seconds` for an event (left queued for PollEvents); true when one came.
    bool WaitEvent(double seconds);
    void Swap();
    // Size of what GL draws into, in pixels.
    int Width() const;
    int Height() const;
    bool IsOffscreen() const { return offscreen_; }
    // The display's refresh rate in Hz, 0 when the driver does not say (offscreen).
    int RefreshRate() const;
    // Fullscreen at the desktop's resolution, or back to the window it was.
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    // The window's size in screen units (not the drawable's pixels).
    void GetWindowSize(int& width, int& height) const;
    void SetWindowSize(int width, int height);
    // True once after the window lost the keyboard focus (the player switched away).
    bool TakeFocusLost() {
        const bool lost = focusLost_;
        focusLost_ = false;
        return lost;
    }
    const std::string& DriverName() const { return driver_; }

private:
    Window() = default;
    bool focusLost_ = false;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
    std::string driver_;
};

// `width` x `height` brought within a display of `displayWidth` x `displayHeight` (each side
// kept to at most the display's, and to at least `minSide` where the display allows); a
// display that reports no size leaves it as it is.
void FitToDisplay(int& width, int& height, int displayWidth, int displayHeight, int minSide = 64);

// Writes RGBA8 pixels (top row first) as a PNG, created fresh, checked to its last byte, synced
// and renamed into place; false, a log line and `why` on failure.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba,
              std::string* why = nullptr);

} // namespace hh
