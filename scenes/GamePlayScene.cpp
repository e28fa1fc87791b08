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
#include "engine/vehicle/GearSelector.h"
#include "gameplay/AdvertHoldKVZ.h"
#include "gameplay/ArrowFollowKVZ.h"
#include "gameplay/FailSpotKVZ.h"
#include "gameplay/FirstPersonKVZ.h"
#include "gameplay/FootWalker.h"
#include "gameplay/LevelFailKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/MinimapFollow.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/RunInput.h"
#include "gameplay/WorldEdgeKVZ.h"
#include "scenes/GamePlaySceneParts.h"
#include "scenes/Scenes.h"
#include "scenes/levels/LevelData.h"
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

// The fail surface a cargo has touched, whose delay a replay ends as the run did.
LevelFailKVZ* FindTouchedFailSurface() {
    for (GameObject* root : Engine::Current().RootObjects()) {
        std::vector<GameObject*> stack{root};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (auto* s = o->GetComponent<LevelFailKVZ>(); s && s->IsAdShow)
                return s;
            for (Transform* c : o->GetTransform().Children())
                stack.push_back(&c->Owner());
        }
    }
    return nullptr;
}

// The run's inputs are counted from here; a replay does the recorded actions through the same
// handlers the buttons call.
void BeginRun(const Selection& selection, PlayUIKVZ& hud, LevelHandlerKVZ& handler,
              FirstPersonKVZ& driver) {
    RunInput* run = RunInput::Current();
    if (!run)
        return;
    const LevelData* level = PlayedLevel(selection.Mode, selection.Level);
    run->BeginRun(RunInfo{selection.Mode, selection.Level, selection.Tractor, selection.Trailer,
                          level ? level->ContentHash : 0});
    Ref<PlayUIKVZ> hudRef = &hud;
    Ref<LevelHandlerKVZ> handlerRef = &handler;
    Ref<FirstPersonKVZ> driverRef = &driver;
    run->Apply = [hudRef, handlerRef, driverRef](RunAction action, int value) {
        switch (action) {
        case RunAction::GetIn:
            if (FirstPersonKVZ* d = driverRef.Get())
                d->OnEnterButtonClick();
            break;
        case RunAction::StartEngine:
            if (PlayUIKVZ* h = hudRef.Get())
                h->OnStartEngineClick();
            break;
        case RunAction::Cargo:
            if (LevelHandlerKVZ* h = handlerRef.Get())
                h->SelectCargo(value);
            break;
        case RunAction::CargoLoaded:
            if (PlayUIKVZ* h = hudRef.Get())
                h->FinishCargoLoading();
            break;
        case RunAction::CargoFail:
            if (auto* surface = FindTouchedFailSurface())
                surface->Fail();
            break;
        case RunAction::Gear:
            if (auto* gears = Engine::Current().FindObjectOfType<GearSelector>(true)) {
                const auto gear = static_cast<GearDirection>(value);
                if (gear == GearDirection::Drive)
                    gears->SelectDrive();
                else if (gear == GearDirection::Neutral)
                    gears->SelectNeutral();
                else if (gear == GearDirection::Reverse)
                    gears->SelectReverse();
            }
            break;
        }
    };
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
    BeginRun(selection, *hud, *handler, *fp);
}

SceneRegistration registration("GamePlayKVZ", BuildGamePlayScene);

} // namespace
} // namespace gameplay_scene
