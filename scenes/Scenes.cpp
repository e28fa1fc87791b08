#include "scenes/Scenes.h"

#include "engine/render/Renderer.h"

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
    (void)options;
    // Headless runs keep it too: it draws nothing without a window, but the UI fills its list.
    engine.AddSystem<hh::Renderer>();
}
