// "GamePlayKVZ": the driving scene. Every level root, environment, tractor and trailer is built
// inactive; the level handler, created last with every field filled, turns them into the one
// level the game manager has chosen. Only the chosen level's volumes are built, since the others
// are never shown in this visit of the scene.
#include "audio/SoundManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/SoundSynth.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/vehicle/ChaseCamera.h"
#include "engine/vehicle/GearSelector.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/ArrowFollowKVZ.h"
#include "gameplay/FirstPersonKVZ.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "scenes/GamePlaySceneParts.h"
#include "scenes/Scenes.h"

namespace gameplay_scene {
namespace {

using namespace hh;

// The on-foot driver's legs: walks with W/S (or the arrows), turns with A/D, and keeps to the
// ground of the level's environment. Its kinematic body lets trigger zones see it.
class FootWalker : public Component {
public:
    const LevelEnvironment* Ground = nullptr;
    float WalkSpeed = 3.5f;   // m/s
    float TurnSpeed = 110.0f; // degrees per second

    void Update() override {
        const float dt = static_cast<float>(Time::DeltaTime());
        Transform& t = GetTransform();
        const float turn = Input::GetAxis("Horizontal");
        const float walk = Input::GetAxis("Vertical");
        if (turn != 0.0f)
            t.Rotate({0.0f, turn * TurnSpeed * dt, 0.0f});
        Vec3 forward = t.Forward();
        forward.y = 0.0f;
        if (glm::length(forward) > 1e-4f)
            forward = glm::normalize(forward);
        Vec3 p = t.Position() + forward * (walk * WalkSpeed * dt);
        if (Ground)
            p.y = Ground->GroundHeight(p.x, p.z);
        t.SetPosition(p);
    }
};

// Keeps a minimap camera straight above the active tractor, looking down, north up.
class MinimapFollow : public Component {
public:
    float Height = 120.0f;

    void LateUpdate() override {
        if (GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get())
            GetTransform().SetPosition(tractor->GetTransform().Position() + Vec3(0, Height, 0));
    }
};

GameObject* Hidden(GameObject* o) {
    o->SetActive(false);
    return o;
}

Button* AddButton(const std::string& name, GameObject* parent, const std::string& label,
                  Vec2 anchor, Vec2 size, Vec2 position, std::function<void()> onClick) {
    Button* b = ui::CreateButton(name, parent, label, anchor, size, position);
    b->OnClick.AddListener(std::move(onClick));
    return b;
}

// The driving HUD on its own canvas, with every panel the HUD controller switches.
GameObject* BuildHud(PlayUIKVZ& hud, LevelHandlerKVZ& handler) {
    GameObject* canvas = ui::CreateCanvas("TractorCanvas", 1);
    PlayUIKVZ* h = &hud;

    AddButton("StartEngineButton", canvas, "Start Engine", {0.5f, 0.2f}, {320, 90}, {0, 0},
              [h] { h->OnStartEngineClick(); });
    if (auto* start = canvas->GetTransform().Find("StartEngineButton")) {
        GameObject* button = &start->Owner();
        button->GetComponent<Button>()->OnClick.AddListener([button] { button->SetActive(false); });
    }

    GameObject* play = Hidden(ui::CreateRect("PlayPanel", canvas, {0.5f, 0.5f}, {1920, 1080}));
    hud.PlayPanel = play;
    hud.TimeLeft = ui::CreateLabel("TimeLeft", play, "00:00", 48, {0.5f, 0.95f}, {240, 60});
    AddButton("PauseButton", play, "II", {0.96f, 0.94f}, {80, 80}, {0, 0},
              [h] { h->OnPauseClick(); });
    AddButton("CameraButton", play, "Camera", {0.96f, 0.80f}, {140, 70}, {0, 0},
              [h] { h->ChangeCamera(); });
    GameObject* lightsOn =
        &AddButton("HeadlightsOn", play, "Lights", {0.96f, 0.70f}, {140, 70}, {0, 0}, [h] {
             h->OnHeadlightsButtonClick();
         })->Owner();
    GameObject* lightsOff =
        &AddButton("HeadlightsOff", play, "Lights Off", {0.96f, 0.70f}, {140, 70}, {0, 0}, [h] {
             h->OnHeadlightsButtonClick();
         })->Owner();
    lightsOff->SetActive(false);
    hud.HeadlightsOn = lightsOn;
    hud.HeadlightsOff = lightsOff;
    hud.Steer = ui::CreateRect("Steer", play, {0.12f, 0.15f}, {360, 160});
    hud.Arrow = Hidden(ui::CreateRect("Arrow", play, {0.12f, 0.15f}, {260, 260}));
    AddButton("SteerModeButton", play, "Steering", {0.04f, 0.80f}, {140, 70}, {0, 0},
              [h] { h->SwitchBtweenArrowSteer(); });
    Slider* far = ui::CreateSlider("CameraFarSlider", play, 50, 500, {0.85f, 0.06f}, {300, 40});
    far->OnValueChanged.AddListener([h](float) { h->OnCameraFarValueChange(); });
    hud.CameraFarSlider = far;
    hud.CameraFarText =
        ui::CreateLabel("CameraFarText", play, "150", 28, {0.85f, 0.11f}, {120, 40});
    hud.MobileDragPanel = ui::CreateRect("MobileDragPanel", canvas, {0.5f, 0.5f}, {800, 400});
    hud.MinimapBG = Hidden(
        &ui::CreateImage("MinimapBG", canvas, {0.88f, 0.78f}, {300, 300}, {0, 0}, {0, 0, 0, 0.5f})
             ->Owner());
    hud.MinimapObj = Hidden(ui::CreateRect("MinimapObj", canvas, {0.88f, 0.78f}, {280, 280}));

    auto panel = [&](const char* name, const char* title) {
        GameObject* p = Hidden(ui::CreatePanel(name, canvas));
        ui::CreateLabel("Title", p, title, 72, {0.5f, 0.7f}, {900, 100});
        return p;
    };
    GameObject* pause = panel("PausePanel", "Paused");
    AddButton("ResumeButton", pause, "Resume", {0.5f, 0.5f}, {300, 90}, {0, 0},
              [h] { h->OnResumeClick(); });
    AddButton("ReplayButton", pause, "Replay", {0.5f, 0.38f}, {300, 90}, {0, 0},
              [h] { h->OnReplay(); });
    AddButton("HomeButton", pause, "Home", {0.5f, 0.26f}, {300, 90}, {0, 0},
              [h] { h->OnHomeClick(); });
    hud.PausePanel = pause;
    for (auto [name, title] :
         {std::pair{"TimesUpPanel", "Time's Up"}, std::pair{"LevelFailPanel", "Level Failed"},
          std::pair{"LevelCompletePanel", "Level Complete"}}) {
        GameObject* p = panel(name, title);
        AddButton("ReplayButton", p, "Replay", {0.4f, 0.3f}, {260, 90}, {0, 0},
                  [h] { h->OnReplay(); });
        AddButton("HomeButton", p, "Home", {0.6f, 0.3f}, {260, 90}, {0, 0},
                  [h] { h->OnHomeClick(); });
        if (std::string(name) == "LevelCompletePanel") {
            hud.RewardText = ui::CreateLabel("RewardText", p, "", 48, {0.5f, 0.5f}, {600, 70});
            AddButton("NextLevelButton", p, "Next", {0.5f, 0.16f}, {260, 90}, {0, 0},
                      [h] { h->OnNextLevel(); });
            AddButton("RateUsButton", p, "Rate Us", {0.85f, 0.16f}, {220, 70}, {0, 0},
                      [h] { h->RateUs(); });
            hud.LevelCompletePanel = p;
        } else if (std::string(name) == "LevelFailPanel") {
            hud.LevelFailPanel = p;
        } else {
            hud.TimesUpPanel = p;
        }
    }
    hud.LoadingCargoPanel = panel("LoadingCargoPanel", "Loading Cargo...");
    GameObject* attach =
        Hidden(ui::CreateRect("AttachTruckPanel", canvas, {0.5f, 0.75f}, {900, 90}));
    ui::CreateLabel("Text", attach, "Reverse onto the trailer's hitch", 44, {0.5f, 0.5f},
                    {900, 90});
    hud.AttachTruckPanel = attach;

    // The cargo choice: a backdrop and one row of buttons per trailer.
    GameObject* base = Hidden(ui::CreatePanel("CargoSelectionPanelBase", canvas, {0, 0, 0, 0.5f}));
    ui::CreateLabel("Title", base, "Choose Cargo", 64, {0.5f, 0.75f}, {800, 90});
    handler.CargoSelectionPanelBase = base;
    LevelHandlerKVZ* lh = &handler;
    const char* cargoNames[] = {"Hay", "Logs", "Barrels"};
    Ref<GameObject>* panels[] = {&handler.CargoSelectionPanel1, &handler.CargoSelectionPanel2,
                                 &handler.CargoSelectionPanel3};
    for (int k = 0; k < 3; ++k) {
        GameObject* p = Hidden(ui::CreateRect("CargoSelectionPanel" + std::to_string(k + 1), canvas,
                                              {0.5f, 0.45f}, {1000, 200}));
        for (int c = 0; c < 3; ++c)
            AddButton("Cargo" + std::to_string(c + 1) + "Button", p, cargoNames[c],
                      {0.2f + 0.3f * c, 0.5f}, {260, 120}, {0, 0}, [lh, c] { lh->SelectCargo(c); });
        *panels[k] = p;
    }
    canvas->SetActive(false);
    return canvas;
}

// The HUD's three-position gear control for the driven tractor; every change, from its buttons
// or the keyboard, starts or stops the reverse beep.
void BuildGearSelector(PlayUIKVZ& hud, GameObject& tractor) {
    GameObject* play = hud.PlayPanel.Get();
    if (!play)
        return;
    GameObject* gears = ui::CreateRect("GearSelector", play, {0.9f, 0.3f}, {120, 300});
    auto* selector = gears->AddComponent<GearSelector>();
    selector->Vehicle = tractor.GetComponent<VehicleController>();
    AddButton("DriveButton", gears, "D", {0.5f, 0.83f}, {100, 90}, {0, 0},
              [selector] { selector->SelectDrive(); });
    AddButton("NeutralButton", gears, "N", {0.5f, 0.5f}, {100, 90}, {0, 0},
              [selector] { selector->SelectNeutral(); });
    AddButton("ReverseButton", gears, "R", {0.5f, 0.17f}, {100, 90}, {0, 0},
              [selector] { selector->SelectReverse(); });
    selector->AddListener([](GearDirection gear) {
        OnGearSelectorChanged(gear == GearDirection::Reverse   ? SelectorGear::Reverse
                              : gear == GearDirection::Neutral ? SelectorGear::Neutral
                                                               : SelectorGear::Drive);
    });
}

GameObject* MinimapCamera(const std::string& name) {
    GameObject* o = GameObject::Create(name);
    o->GetTransform().SetEulerAngles({90, 0, 0});
    auto* c = o->AddComponent<Camera>();
    c->Viewport = {0.79f, 0.64f, 0.19f, 0.33f};
    c->Depth = 2;
    c->FarClip = 260.0f;
    o->AddComponent<MinimapFollow>();
    o->SetActive(false);
    return o;
}

void BuildGamePlayScene() {
    const Selection selection = CurrentSelection();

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
    GameObject* settings = GameObject::Create("RenderSettings");
    auto* render = settings->AddComponent<RenderSettings>();
    handler->GreenSky = SkyMaterial::Day();
    handler->SnowSky = SkyMaterial::Snow();
    handler->RainSky = SkyMaterial::Rain();
    handler->NightSky = SkyMaterial::Night();
    render->Skybox = handler->GreenSky;

    BuildEnvironments(*handler);

    // Cameras: the chase rig (the tractor's, on after Enter) and the minimaps.
    GameObject* chase = GameObject::Create("ChaseCamera");
    auto* chaseCamera = chase->AddComponent<Camera>();
    chaseCamera->FieldOfView = 60.0f;
    chase->AddComponent<ChaseCamera>();
    chase->SetActive(false);
    handler->ChaseCamera = chaseCamera;
    handler->HillMinimap = MinimapCamera("HillMinimap");
    handler->OffroadMinimap = MinimapCamera("OffroadMinimap");
    handler->BumpyMinimap = MinimapCamera("BumpyMinimap");
    handler->CityMinimap = MinimapCamera("CityMinimap");

    // The HUD controller comes to life at once (it only publishes itself at creation).
    GameObject* hudObject = GameObject::Create("PlayUIKVZ");
    auto* hud = hudObject->AddComponent<PlayUIKVZ>();
    hud->ChaseCameraObject = chase;
    GameObject* tractorCanvas = BuildHud(*hud, *handler);

    BuildLevels(*handler, selection, *hud);
    BuildVehicles(*handler, *chase);
    BuildGearSelector(*hud, *handler->Tractors[selection.Tractor].Get());
    chase->GetComponent<ChaseCamera>()->Target = handler->Tractors[selection.Tractor];

    // The on-foot driver with its own camera and controls.
    GameObject* driver = GameObject::Create("FirstPersonCharacter");
    auto* walker = driver->AddComponent<FootWalker>();
    walker->Ground = &SharedEnvironment(EnvironmentFor(selection.Mode));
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
    GameObject* fpCanvas = ui::CreateCanvas("FPCanvas", 2);
    GameObject* fpControls =
        ui::CreateRect("FPControlsPanel", fpCanvas, {0.5f, 0.5f}, {1920, 1080});
    ui::CreateLabel("Hint", fpControls, "Walk to the tractor", 36, {0.5f, 0.92f}, {800, 60});
    auto* enterText =
        ui::CreateLabel("EnterText", fpCanvas, "Get in the tractor", 44, {0.5f, 0.35f}, {700, 70});
    enterText->Owner().SetActive(false);
    auto* fp = driver->AddComponent<FirstPersonKVZ>();
    Button* enter = AddButton("EnterButton", fpCanvas, "Enter", {0.5f, 0.22f}, {260, 100}, {0, 0},
                              [fp] { fp->OnEnterButtonClick(); });
    // The on-foot canvas goes with the driver: once in the tractor, its prompt and button are
    // gone for the rest of the level.
    enter->OnClick.AddListener([fpCanvas] { fpCanvas->SetActive(false); });
    enter->Owner().SetActive(false);
    fp->TractorCanvas = tractorCanvas;
    fp->FPControlsPanel = fpControls;
    fp->TractorCamera = chase;
    fp->EnterText = &enterText->Owner();
    fp->EnterButton = &enter->Owner();
    driver->SetActive(false);
    handler->FirstPersonCharacter = driver;

    // City mode's guidance arrow.
    GameObject* arrow = GameObject::Create("Arrow");
    AddMesh("Head", arrow, Mesh::Cone(0.5f, 1.2f, 12),
            Material::Make("ArrowPaint", Vec4(0.1f, 0.9f, 0.3f, 1.0f)), {0, 0, 0.6f}, {90, 0, 0});
    arrow->AddComponent<ArrowFollowKVZ>();
    arrow->SetActive(false);
    handler->Arrow = arrow;

    handlerObject->SetActive(true);
}

SceneRegistration registration("GamePlayKVZ", BuildGamePlayScene);

} // namespace
} // namespace gameplay_scene
