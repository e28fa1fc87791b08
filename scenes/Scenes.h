// SPDX-License-Identifier: GPL-3.0-or-later
// Wiring of the game: the engine systems every run needs and the scenes by name.
#pragma once

#include "engine/core/Engine.h"

#include <functional>
#include <string>

struct SetupOptions {
    bool Headless = false;
    // Without an audio device the mix is made only when something reads it (tests do); a
    // headless run moves the play heads alone.
    bool MakeAudioSamples = true;
};

// Adds the engine systems (physics, tweens, UI, audio, HTTP, ...) in their frame order.
void InstallSystems(hh::Engine& engine, const SetupOptions& options);
// Registers every scene builder with the engine.
void RegisterScenes(hh::Engine& engine);

// Scene files register themselves at start-up with a static SceneRegistration, so a new scene
// needs no edit elsewhere:
//   static SceneRegistration demo("Demo", BuildDemoScene);
struct SceneRegistration {
    SceneRegistration(std::string name, std::function<void()> builder);
};
