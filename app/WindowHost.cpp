#include "app/WindowHost.h"

#include "engine/core/Log.h"

// Replaced by the SDL window host once the renderer is in.
int RunWindowed(hh::Engine&, const WindowOptions&) {
    hh::Log::Error("this build has no window yet: run with --headless");
    return 1;
}
