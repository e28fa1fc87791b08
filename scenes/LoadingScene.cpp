// The first scene, "LoadingKVZ". For now it holds the persistent game manager; the loading
// screen and the other managers join it with the front end.
#include "scenes/Scenes.h"
#include "state/GameManager.h"

namespace {
void BuildLoadingScene() {
    hh::GameObject::Create("GameManager")->AddComponent<GameManager>();
}
SceneRegistration registration("LoadingKVZ", BuildLoadingScene);
} // namespace
