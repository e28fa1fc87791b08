// SPDX-License-Identifier: GPL-3.0-or-later
// "GamePlayKVZ": the driving scene. Every level root, environment, tractor and trailer is built
// inactive; the level handler, created last with every field filled, turns them into the one
// level the game manager has chosen. Only the chosen level's volumes are built, since the others
// are never shown in this visit of the scene.
#include "audio/SoundManager.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/SoundSynth.h"
#include "engine/vehicle/ChaseCamera.h"
#include "gameplay/AdvertHoldKVZ.h"
#include "gameplay/ArrowFollowKVZ.h"
#include "gameplay/FailSpotKVZ.h"
#include "gameplay/FirstPersonKVZ.h"
#include "gameplay/FootWalker.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/MinimapFollow.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/WorldEdgeKVZ.h"
#include "scenes/GamePlaySceneParts.h"
#include "scenes/Scenes.h"
#include "state/Settings.h"

namespace gameplay_scene {
namespace {

using namespace hh;

GameObject* MinimapCamera(const std::string& name) {
    GameObject* o = GameObject::Create(name);
    o->GetTransform().SetEulerAngles({90, 0, 0});
    auto* c = o->AddComponent<Camera>();
    c->Viewport = Vec4(0.0f); // placed over the HUD's minimap element once that is shown
    c->Depth = 2;
    c->FarClip = 260.0f;
    o->AddComponent<MinimapFollow>();
    o->SetActive(false);
    return o;
}

void BuildGamePlayScene() {
    const Selection selection = CurrentSelection();
    if (!SelectedLevelPlayable(selection))
        return;

    // The level handler reads its fields at creation: fill them on an inactive object first.
    GameObject* handlerObject = GameObject::Create("LevelHandlerKVZ");
    handlerObject->SetActive(false);
    auto* handler = handlerObject->AddComponent<LevelHandlerKVZ>();
    handler->RewardAmount = 500;

    GameObject* sun = GameObject::Create("DirectionalLight");
    sun->GetTransform().SetEulerAngles({50, -30, 0});
    handler->DirectionalLight = sun->AddComponent<Light>();
    auto* thunder = sun->AddComponent<AudioSource>();
    thunder->Clip = StandardClips().Rain;
    thunder->Loop = true;
    thunder->SetEnabled(false);
    // An effect like the others: muted with them at the pause and the end.
    if (SoundManager* sound = SoundManager::instance())
        thunder->OutputGroup = sound->gameSound;
    GameObject* settings = GameObject::Create("RenderSettings");
    auto* render = settings->AddComponent<RenderSettings>();
    handler->GreenSky = SkyMaterial::Day();
    handler->SnowSky = SkyMaterial::Snow();
    handler->RainSky = SkyMaterial::Rain();
    handler->NightSky = SkyMaterial::Night();
    render->Skybox = handler->GreenSky;

    BuildEnvironments(*handler, selection.Mode);

    // Cameras: the chase rig (the tractor's, on after Enter) and the minimaps.
    GameObject* chase = GameObject::Create("ChaseCamera");
    auto* chaseCamera = chase->AddComponent<Camera>();
    chaseCamera->FieldOfView = 60.0f;
    chase->AddComponent<ChaseCamera>();
    chase->SetActive(false);
    handler->ChaseCamera = chaseCamera;
    // Parking has no minimap.
    for (LevelMode mode : {LevelMode::Hill, LevelMode::Offroad, LevelMode::Bumpy, LevelMode::City})
        handler->ForMode(mode).Minimap =
            MinimapCamera(std::string(LevelModeTitle(mode)) + "Minimap");

    // The HUD controller comes to life at once (it only publishes itself at creation).
    GameObject* hudObject = GameObject::Create("PlayUIKVZ");
    auto* hud = hudObject->AddComponent<PlayUIKVZ>();
    hudObject->AddComponent<AdvertHoldKVZ>();
    hud->ChaseCameraObject = chase;
    GameObject* tractorCanvas = BuildHud(*hud, *handler);
    for (const auto& objects : handler->Modes) {
        if (GameObject* minimap = objects.Minimap.Get())
            minimap->GetComponent<MinimapFollow>()->Screen = hud->MinimapObj;
    }

    BuildLevels(*handler, selection, *hud);
    BuildVehicles(*handler, *chase);
    // The playable ground of the level's environment bounds every tractor.
    const LevelEnvironment* world = &SharedEnvironment(EnvironmentFor(selection.Mode));
    for (const Ref<GameObject>& tractor : handler->Tractors) {
        auto* edge = tractor->AddComponent<WorldEdgeKVZ>();
        edge->Min = world->Min;
        edge->Max = world->Max;
        edge->GroundHeight = [world](float x, float z) { return world->GroundHeight(x, z); };
    }
    // Where a failed level was lost: a red beacon, shown behind the end panel.
    GameObject* failSpot = GameObject::Create("FailSpotMarker");
    AddMesh("Beacon", failSpot, Mesh::Cylinder(0.6f, 14.0f, 12),
            Material::Make("FailSpot", Vec4(1.0f, 0.1f, 0.05f, 1.0f)), {0, 7.0f, 0});
    failSpot->SetActive(false);
    hudObject->AddComponent<FailSpotKVZ>()->Marker = failSpot;
    BuildGearSelector(*hud, *handler->Tractors[selection.Tractor].Get());
    chase->GetComponent<ChaseCamera>()->Target = handler->Tractors[selection.Tractor];

    // The on-foot driver with its own camera and controls.
    GameObject* driver = GameObject::Create("FirstPersonCharacter");
    auto* walker = driver->AddComponent<FootWalker>();
    const LevelEnvironment* ground = &SharedEnvironment(EnvironmentFor(selection.Mode));
    walker->GroundHeight = [ground](float x, float z) { return ground->GroundHeight(x, z); };
    driver->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* capsule = driver->AddComponent<CapsuleCollider>();
    capsule->Radius = 0.35f;
    capsule->Height = 1.8f;
    capsule->Center = {0, 0.9f, 0};
    AddMesh("Body", driver, Mesh::Cylinder(0.3f, 1.7f, 12),
            Material::Make("Overalls", Vec4(0.2f, 0.3f, 0.6f, 1.0f)), {0, 0.85f, 0});
    GameObject* fpCameraObject = GameObject::Create("FPCamera", driver);
    fpCameraObject->GetTransform().SetLocalPosition({0, 1.7f, 0});
    auto* fpCamera = fpCameraObject->AddComponent<Camera>();
    fpCamera->FieldOfView = 65.0f;
    handler->FPCamera = fpCamera;
    walker->Head = fpCameraObject;
    auto* fp = driver->AddComponent<FirstPersonKVZ>();
    BuildOnFootHud(*fp, *walker);
    fp->TractorCanvas = tractorCanvas;
    fp->TractorCamera = chase;
    driver->SetActive(false);
    handler->FirstPersonCharacter = driver;

    // City mode's guidance arrow.
    GameObject* arrow = GameObject::Create("Arrow");
    AddMesh("Head", arrow, Mesh::Cone(0.5f, 1.2f, 12),
            Material::Make("ArrowPaint", Vec4(0.1f, 0.9f, 0.3f, 1.0f)), {0, 0, 0.6f}, {90, 0, 0});
    // High enough to clear the top of the view from every tractor's driver's seat, low enough
    // to read as the rig's own arrow in the chase and top views.
    arrow->AddComponent<ArrowFollowKVZ>()->ArrowHeightFromPlayer = 4.0f;
    arrow->SetActive(false);
    handler->Arrow = arrow;

    handlerObject->SetActive(true);
}

SceneRegistration registration("GamePlayKVZ", BuildGamePlayScene);

} // namespace
} // namespace gameplay_scene
