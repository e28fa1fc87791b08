// The first scene, "LoadingKVZ". For now it holds only the persistent game manager; the loading
// screen joins it with the front end.
#include "scenes/Scenes.h"

namespace {
void BuildLoadingScene() {
    hh::GameObject::Create("GameManager");
}
SceneRegistration registration("LoadingKVZ", BuildLoadingScene);
} // namespace
