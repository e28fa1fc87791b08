#include "scenes/Scenes.h"

#include "engine/nav/NavMeshSystem.h"
#include "engine/render/Renderer.h"
#include "engine/sound/AudioSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiSystem.h"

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
    // Frame order matters: agents move on game time before tweens; audio reads the sources'
    // fields after everything else has changed them.
    engine.AddSystem<hh::NavMeshSystem>();
    hh::TweenSystem::Install(engine);
    // Pointer input reaches the UI in every run; only a window needs the draw list.
    hh::UiSystem::Install(engine).BuildEachFrame = !options.Headless;
    hh::AudioSystemOptions audio;
    audio.UseDevice = !options.Headless;
    engine.AddSystem<hh::AudioSystem>(audio);
    hh::UiSystem::Install(engine);
    // Headless runs keep it too: it draws nothing without a window, but the UI fills its list.
    engine.AddSystem<hh::Renderer>();
}
