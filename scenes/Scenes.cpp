// SPDX-License-Identifier: GPL-3.0-or-later
#include "scenes/Scenes.h"

#include "ads/HouseAdOverlay.h"
#include "gameplay/RunInput.h"

#include "engine/adsdk/AdsSystem.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/net/HttpSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/Renderer.h"
#include "engine/sound/AudioSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"
#include "gameplay/GameEvents.h"
#include "gameplay/GameNavigation.h"
#include "scenes/ModePictures.h"

#include <utility>
#include <vector>

namespace {
std::vector<std::pair<std::string, std::function<void()>>>& Registered() {
    static std::vector<std::pair<std::string, std::function<void()>>> scenes;
    return scenes;
}
} // namespace

SceneRegistration::SceneRegistration(std::string name, std::function<void()> builder) {
    Registered().emplace_back(std::move(name), std::move(builder));
}

void RegisterScenes(hh::Engine& engine) {
    for (const auto& [name, builder] : Registered())
        engine.RegisterScene(name, builder);
}

void InstallSystems(hh::Engine& engine, const SetupOptions& options) {
    // Every system of a run, installed here once and listed in stage order (hh::SystemStage):
    // downloads, ad events and pointer input arrive first, so routines and handlers see them the
    // same frame; agents move on game time, then physics and the game events heard after it, then
    // tweens; audio reads the sources' fields after everything else has changed them. Installed
    // here, no system is added on demand from inside another system's callback (a button handler).
    engine.AddSystem<hh::HttpSystem>();
    engine.AddSystem<hh::AdsSystem>();
    // Pointer input reaches the UI in every run; only a window needs the draw list.
    hh::UiSystem::Install(engine).BuildEachFrame = !options.Headless;
    // Keyboard and controller focus, on the layout the UI system has just routed pointers on.
    InstallGameNavigation(engine);
    // A run's inputs, sampled and recorded (or replayed) at each fixed step.
    engine.AddSystem<RunInput>();
    engine.AddSystem<hh::NavMeshSystem>();
    hh::PhysicsWorld::Install(engine);
    // The driving scene's events, heard after the physics step.
    engine.AddSystem<GameEvents>();
    hh::TweenSystem::Install(engine);
    hh::AudioSystemOptions audio;
    audio.UseDevice = !options.Headless;
    audio.MakeSamples = options.MakeAudioSamples;
    engine.AddSystem<hh::AudioSystem>(audio);
    // Headless runs keep it too: it draws nothing without a window, but the UI fills its list.
    // The renderer reads the platform's quality level itself, which the settings switch.
    engine.AddSystem<hh::Renderer>();
    hh::ProceduralTextures::SetPaintAhead(!options.Headless);
    // The house adverts' cards show the mode pictures ("mode:Parking").
    HouseAdOverlay::SetPictureSource([](const std::string& name) {
        constexpr std::string_view prefix = "mode:";
        if (name.starts_with(prefix)) {
            if (auto mode = LevelModeFromName(std::string_view(name).substr(prefix.size())))
                return mode_pictures::Picture(*mode);
        }
        return hh::Sprite{};
    });
}
