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
#include "engine/ui/UiSystem.h"
#include "engine/vehicle/ChaseCamera.h"
#include "engine/vehicle/GearSelector.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/AdvertHoldKVZ.h"
#include "gameplay/ArrowFollowKVZ.h"
#include "gameplay/DriveControlsKVZ.h"
#include "gameplay/FirstPersonKVZ.h"
#include "gameplay/FootWalker.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/HornKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/MinimapFollow.h"
#include "gameplay/ObjectShakeKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/TouchStickKVZ.h"
#include "gameplay/WorldEdgeKVZ.h"
#include "scenes/GamePlaySceneParts.h"
#include "scenes/HudArt.h"
#include "scenes/MenuStyle.h"
#include "scenes/Scenes.h"
#include "state/Settings.h"

#include <optional>
#include <tuple>

namespace gameplay_scene {
namespace {

using namespace hh;

GameObject* Hidden(GameObject* o) {
    o->SetActive(false);
    return o;
}

// The HUD's buttons wear the menus' colours and bold captions.
Button* AddButton(const std::string& name, GameObject* parent, const std::string& label,
                  Vec2 anchor, Vec2 size, Vec2 position, std::function<void()> onClick,
                  Vec4 color = menu_style::kBlue) {
    Button* b = menu_style::Button(name, parent, label, anchor, size, position, color);
    if (onClick)
        b->OnClick.AddListener(std::move(onClick));
    return b;
}

// A picture over a button or element, letting the press through to it.
Image* Icon(GameObject* parent, const Sprite& sprite, Vec2 size, Vec4 color = menu_style::kWhite) {
    Image* icon = ui::CreateImage("Icon", parent, {0.5f, 0.5f}, size, {0, 0}, color);
    icon->Sprite = sprite;
    icon->RaycastTarget = false;
    return icon;
}

Button* RoundButton(const std::string& name, GameObject* parent, const std::string& label,
                    Vec2 anchor, float diameter, Vec2 position, Vec4 color) {
    Button* b = AddButton(name, parent, label, anchor, {diameter, diameter}, position, {}, color);
    b->Owner().GetComponent<Image>()->Sprite = hud_art::Disc();
    return b;
}

// A button that holds one of the tractor's on-screen inputs while pressed.
GameObject* HoldButton(const std::string& name, GameObject* parent, const std::string& label,
                       Vec2 anchor, Vec2 size, Vec2 position, Vec4 color, DriveInput input) {
    GameObject* o = &AddButton(name, parent, label, anchor, size, position, {}, color)->Owner();
    o->AddComponent<HoldControlKVZ>()->Input = input;
    return o;
}

// An end-of-level or pause page: a shade over the game, a card and its title. Its buttons are
// the page's own children, so they keep short paths ("PausePanel/ResumeButton").
GameObject* Page(GameObject* canvas, const char* name, const char* title, Vec4 titleColor,
                 Vec2 card = {760, 620}) {
    GameObject* p = Hidden(ui::CreatePanel(name, canvas, menu_style::kShade));
    menu_style::Box("Card", p, {0.5f, 0.5f}, card, {0, 0}, menu_style::kPopUp);
    menu_style::Label("Title", p, title, 76, {0.5f, 0.5f}, {card.x, 110}, {0, card.y * 0.5f - 80},
                      titleColor);
    return p;
}

// The driving HUD on its own canvas, with every panel the HUD controller switches. The play
// panel stretches over the whole canvas and its controls hug the corners, so wide phones only
// open up the middle. The bottom 100 units stay clear for the banner strip.
GameObject* BuildHud(PlayUIKVZ& hud, LevelHandlerKVZ& handler) {
    using namespace menu_style;
    GameObject* canvas = ui::CreateCanvas("TractorCanvas", 1);
    PlayUIKVZ* h = &hud;

    auto* start = AddButton(
        "StartEngineButton", canvas, "Start Engine", {0.5f, 0.0f}, {380, 120}, {0, 240},
        [h] { h->OnStartEngineClick(); }, kGreen);
    GameObject* startObject = &start->Owner();
    start->OnClick.AddListener([startObject] { startObject->SetActive(false); });

    GameObject* play = Hidden(ui::CreateRect("PlayPanel", canvas, {0.5f, 0.5f}, {0, 0}));
    play->GetComponent<RectTransform>()->Stretch();
    hud.PlayPanel = play;

    // Top middle: the countdown.
    Box("TimeBox", play, {0.5f, 1.0f}, {230, 86}, {0, -58}, kPopUp);
    hud.TimeLeft = Label("TimeLeft", play, "00:00", 56, {0.5f, 1.0f}, {230, 86}, {0, -58}, kGold);

    // Top left: pause, then the view, lights and steering switches.
    AddButton(
        "PauseButton", play, "II", {0.0f, 1.0f}, {96, 96}, {73, -73}, [h] { h->OnPauseClick(); },
        kOrange);
    AddButton("CameraButton", play, "Camera", {0.0f, 1.0f}, {190, 78}, {120, -185},
              [h] { h->ChangeCamera(); });
    // HeadlightsOn is the switch shown while the lights are off.
    GameObject* lightsOn =
        &AddButton("HeadlightsOn", play, "Lights", {0.0f, 1.0f}, {190, 78}, {120, -275}, [h] {
             h->OnHeadlightsButtonClick();
         })->Owner();
    GameObject* lightsOff =
        Hidden(&AddButton(
                    "HeadlightsOff", play, "Lights Off", {0.0f, 1.0f}, {190, 78}, {120, -275},
                    [h] { h->OnHeadlightsButtonClick(); }, kGold)
                    ->Owner());
    hud.HeadlightsOn = lightsOn;
    hud.HeadlightsOff = lightsOff;
    AddButton("SteerModeButton", play, "Steering", {0.0f, 1.0f}, {190, 78}, {120, -365},
              [h] { h->SwitchBtweenArrowSteer(); });

    // Bottom left: touch-screen steering buttons, or the wheel.
    GameObject* steer = ui::CreateRect("Steer", play, {0.0f, 0.0f}, {460, 210}, {270, 225});
    const Vec4 steerColor(kBlue.r, kBlue.g, kBlue.b, 0.85f);
    for (auto [name, input, x] : {std::tuple{"LeftButton", DriveInput::Left, -120.0f},
                                  std::tuple{"RightButton", DriveInput::Right, 120.0f}}) {
        GameObject* b =
            HoldButton(name, steer, "", {0.5f, 0.5f}, {200, 200}, {x, 0}, steerColor, input);
        Icon(b, input == DriveInput::Left ? hud_art::ArrowLeft() : hud_art::ArrowRight(),
             {120, 120});
    }
    hud.Steer = steer;
    GameObject* arrow = Hidden(ui::CreateRect("Arrow", play, {0.0f, 0.0f}, {320, 320}, {230, 280}));
    Image* rim = ui::CreateImage("WheelShade", arrow, {0.5f, 0.5f}, {320, 320}, {0, 0},
                                 Vec4(0.0f, 0.0f, 0.0f, 0.35f));
    rim->Sprite = hud_art::Disc();
    rim->RaycastTarget = false;
    Image* wheel =
        ui::CreateImage("SteeringWheel", arrow, {0.5f, 0.5f}, {300, 300}, {0, 0}, kWhite);
    wheel->Sprite = hud_art::Wheel();
    wheel->Owner().AddComponent<SteeringWheelKVZ>();
    hud.Arrow = arrow;

    // Bottom right: the pedals, the handbrake and the horn, thumb-sized.
    HoldButton("ThrottleButton", play, "Gas", {1.0f, 0.0f}, {180, 260}, {-120, 240}, kGreen,
               DriveInput::Throttle);
    HoldButton("BrakeButton", play, "Brake", {1.0f, 0.0f}, {200, 170}, {-335, 195}, kRed,
               DriveInput::Brake);
    HoldButton("HandbrakeButton", play, "Handbrake", {1.0f, 0.0f}, {200, 76}, {-335, 330}, kGrey,
               DriveInput::Handbrake);
    GameObject* horn =
        &RoundButton("HornButton", play, "Horn", {1.0f, 0.0f}, 130, {-530, 190}, kGold)->Owner();
    for (Transform* child : horn->GetTransform().Children()) {
        if (auto* caption = child->Owner().GetComponent<Text>())
            caption->FontSize = 34;
    }
    horn->AddComponent<HornKVZ>();
    auto* hornSound = horn->AddComponent<AudioSource>();
    hornSound->Clip = StandardClips().Horn;
    hornSound->Loop = true;
    hornSound->PlayOnAwake = false; // only while held, not whenever the HUD comes on
    if (SoundManager* sound = SoundManager::instance())
        hornSound->OutputGroup = sound->gameSound;

    // Right, above the pedals: speed and gear beside the gear selector (added with the tractor).
    Box("SpeedBox", play, {1.0f, 0.0f}, {200, 150}, {-335, 470}, kPopUp);
    auto* meter = play->AddComponent<SpeedometerKVZ>();
    meter->Speed = Label("SpeedText", play, "0", 64, {1.0f, 0.0f}, {200, 70}, {-335, 495});
    Label("SpeedUnit", play, "km/h", 26, {1.0f, 0.0f}, {200, 30}, {-335, 450}, kGrey);
    meter->Gear = Label("GearText", play, "N", 30, {1.0f, 0.0f}, {200, 36}, {-335, 415}, kGold);

    hud.MobileDragPanel = ui::CreateRect("MobileDragPanel", canvas, {0.5f, 0.5f}, {800, 400});

    // Top right: the minimap, framed. The minimap camera draws inside MinimapObj's rectangle;
    // MinimapBG is the frame around it, open in the middle so it never covers the map. Both are
    // part of the play panel, so the map goes with it at pause, the cargo choice and the end.
    GameObject* frame =
        Hidden(ui::CreateRect("MinimapBG", play, {1.0f, 1.0f}, {280, 280}, {-165, -165}));
    // Dark sides with a light outer line, so the frame reads over grass, snow and night alike.
    for (auto [name, anchor, size] : {std::tuple{"Top", Vec2(0.5f, 1.0f), Vec2(280, 10)},
                                      std::tuple{"Bottom", Vec2(0.5f, 0.0f), Vec2(280, 10)},
                                      std::tuple{"Left", Vec2(0.0f, 0.5f), Vec2(10, 280)},
                                      std::tuple{"Right", Vec2(1.0f, 0.5f), Vec2(10, 280)}}) {
        Image* side = ui::CreateImage(name, frame, anchor, size, (Vec2(0.5f) - anchor) * size,
                                      Vec4(kInk.r, kInk.g, kInk.b, 0.9f));
        side->RaycastTarget = false;
        const Vec2 line = size.x > size.y ? Vec2(size.x, 3.0f) : Vec2(3.0f, size.y);
        Image* edge = ui::CreateImage("Edge", &side->Owner(), anchor, line,
                                      (Vec2(0.5f) - anchor) * line, Vec4(1.0f, 1.0f, 1.0f, 0.6f));
        edge->RaycastTarget = false;
    }
    hud.MinimapBG = frame;
    hud.MinimapObj =
        Hidden(ui::CreateRect("MinimapObj", play, {1.0f, 1.0f}, {260, 260}, {-165, -165}));

    GameObject* pause = Page(canvas, "PausePanel", "Paused", kWhite, {760, 680});
    AddButton(
        "ResumeButton", pause, "Resume", {0.5f, 0.5f}, {340, 96}, {0, 140},
        [h] { h->OnResumeClick(); }, kGreen);
    AddButton(
        "ReplayButton", pause, "Replay", {0.5f, 0.5f}, {340, 96}, {0, 30}, [h] { h->OnReplay(); },
        kBlue);
    AddButton(
        "HomeButton", pause, "Home", {0.5f, 0.5f}, {340, 96}, {0, -80}, [h] { h->OnHomeClick(); },
        kOrange);
    Label("CameraFarLabel", pause, "View Distance", 32, {0.5f, 0.5f}, {300, 44}, {-60, -175});
    Slider* far =
        ui::CreateSlider("CameraFarSlider", pause, float(Settings::CameraFar.Min),
                         float(Settings::CameraFar.Max), {0.5f, 0.5f}, {440, 44}, {0, -235});
    far->OnValueChanged.AddListener([h](float) { h->OnCameraFarValueChange(); });
    hud.CameraFarSlider = far;
    hud.CameraFarText = Label("CameraFarText", pause, std::to_string(Settings::CameraFar.Default),
                              32, {0.5f, 0.5f}, {120, 44}, {160, -175}, kGold);
    hud.PausePanel = pause;
    for (auto [name, title, color] : {std::tuple{"TimesUpPanel", "Time's Up", kOrange},
                                      std::tuple{"LevelFailPanel", "Level Failed", kRed},
                                      std::tuple{"LevelCompletePanel", "Level Complete", kGold}}) {
        const bool complete = std::string(name) == "LevelCompletePanel";
        GameObject* p = Page(canvas, name, title, color);
        const float row = complete ? -40.0f : -60.0f; // the complete page has its reward above
        AddButton("ReplayButton", p, "Replay", {0.5f, 0.5f}, {300, 96}, {-170, row},
                  [h] { h->OnReplay(); });
        AddButton(
            "HomeButton", p, "Home", {0.5f, 0.5f}, {300, 96}, {170, row}, [h] { h->OnHomeClick(); },
            kOrange);
        if (complete) {
            Label("RewardLabel", p, "Reward", 36, {0.5f, 0.5f}, {300, 50}, {0, 130});
            hud.RewardText =
                Label("RewardText", p, "", 64, {0.5f, 0.5f}, {600, 80}, {0, 70}, kGold);
            AddButton(
                "NextLevelButton", p, "Next", {0.5f, 0.5f}, {640, 100}, {0, -160},
                [h] { h->OnNextLevel(); }, kGreen);
            AddButton(
                "RateUsButton", p, "Rate Us", {0.5f, 0.5f}, {220, 70}, {0, -255},
                [h] { h->RateUs(); }, kGrey);
            hud.LevelCompletePanel = p;
        } else {
            // What ended the level, in the player's words, under the title.
            Text* reason = Label("ReasonText", p, "", 40, {0.5f, 0.5f}, {700, 60}, {0, 70});
            if (std::string(name) == "LevelFailPanel") {
                hud.LevelFailPanel = p;
                hud.FailReasonLabel = reason;
            } else {
                hud.TimesUpPanel = p;
                hud.TimesUpReasonLabel = reason;
            }
        }
    }
    hud.LoadingCargoPanel =
        Page(canvas, "LoadingCargoPanel", "Loading Cargo...", kGold, {760, 260});
    GameObject* attach =
        Hidden(Box("AttachTruckPanel", canvas, {0.5f, 1.0f}, {860, 90}, {0, -170}));
    Label("Text", attach, "Reverse onto the trailer's hitch", 40, {0.5f, 0.5f}, {860, 90});
    hud.AttachTruckPanel = attach;

    // The cargo choice: a backdrop and one row of buttons per trailer.
    GameObject* base = Hidden(ui::CreatePanel("CargoSelectionPanelBase", canvas, kShade));
    Label("Title", base, "Choose Cargo", 72, {0.5f, 0.72f}, {800, 100}, {0, 0}, kGold);
    handler.CargoSelectionPanelBase = base;
    LevelHandlerKVZ* lh = &handler;
    const char* cargoNames[] = {"Hay", "Logs", "Barrels"};
    Ref<GameObject>* panels[] = {&handler.CargoSelectionPanel1, &handler.CargoSelectionPanel2,
                                 &handler.CargoSelectionPanel3};
    for (int k = 0; k < 3; ++k) {
        GameObject* p = Hidden(ui::CreateRect("CargoSelectionPanel" + std::to_string(k + 1), canvas,
                                              {0.5f, 0.45f}, {1000, 200}));
        for (int c = 0; c < 3; ++c)
            AddButton(
                "Cargo" + std::to_string(c + 1) + "Button", p, cargoNames[c],
                {0.2f + 0.3f * c, 0.5f}, {270, 130}, {0, 0}, [lh, c] { lh->SelectCargo(c); },
                c == 0   ? kGold
                : c == 1 ? kOrange
                         : kBlue);
        *panels[k] = p;
    }
    // The pause and end panels draw above every other overlay (the hitch hint, the cargo loading
    // and choice) and take the pointer first.
    for (const Ref<GameObject>* panel :
         {&hud.PausePanel, &hud.TimesUpPanel, &hud.LevelFailPanel, &hud.LevelCompletePanel})
        (*panel)->GetTransform().SetAsLastSibling();
    canvas->SetActive(false);
    return canvas;
}

// The HUD's three-position gear control for the driven tractor, right above the throttle; every
// change, from its buttons or the keyboard, starts or stops the reverse beep, and lights the
// chosen position.
void BuildGearSelector(PlayUIKVZ& hud, GameObject& tractor) {
    GameObject* play = hud.PlayPanel.Get();
    if (!play)
        return;
    GameObject* gears = ui::CreateRect("GearSelector", play, {1.0f, 0.0f}, {110, 264}, {-120, 525});
    auto* selector = gears->AddComponent<GearSelector>();
    selector->Vehicle = tractor.GetComponent<VehicleController>();
    Image* drive = AddButton(
                       "DriveButton", gears, "D", {0.5f, 0.5f}, {104, 80}, {0, 88},
                       [selector] { selector->SelectDrive(); }, menu_style::kGrey)
                       ->Owner()
                       .GetComponent<Image>();
    Image* neutral = AddButton(
                         "NeutralButton", gears, "N", {0.5f, 0.5f}, {104, 80}, {0, 0},
                         [selector] { selector->SelectNeutral(); }, menu_style::kGrey)
                         ->Owner()
                         .GetComponent<Image>();
    Image* reverse = AddButton(
                         "ReverseButton", gears, "R", {0.5f, 0.5f}, {104, 80}, {0, -88},
                         [selector] { selector->SelectReverse(); }, menu_style::kGrey)
                         ->Owner()
                         .GetComponent<Image>();
    auto light = [=](GearDirection gear) {
        drive->Color = gear == GearDirection::Drive ? menu_style::kGreen : menu_style::kGrey;
        neutral->Color = gear == GearDirection::Neutral ? menu_style::kBlue : menu_style::kGrey;
        reverse->Color = gear == GearDirection::Reverse ? menu_style::kRed : menu_style::kGrey;
    };
    light(GearDirection::Drive);
    selector->AddListener([light](GearDirection gear) {
        light(gear);
        OnGearSelectorChanged(gear == GearDirection::Reverse   ? SelectorGear::Reverse
                              : gear == GearDirection::Neutral ? SelectorGear::Neutral
                                                               : SelectorGear::Drive);
    });
}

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

    BuildEnvironments(*handler);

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
    hud->FailSpotMarker = failSpot;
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
    GameObject* fpCanvas = ui::CreateCanvas("FPCanvas", 2);
    GameObject* fpControls =
        ui::CreateRect("FPControlsPanel", fpCanvas, {0.5f, 0.5f}, {1920, 1080});
    fpControls->GetComponent<RectTransform>()->Stretch();
    Text* walkHint = menu_style::Label("Hint", fpControls, "Walk to the tractor", 40, {0.5f, 1.0f},
                                       {800, 60}, {0, -60});
    menu_style::Label("LookHint", fpControls, "Drag to look around", 28, {0.5f, 1.0f}, {800, 40},
                      {0, -105}, menu_style::kGold);
    // Bottom left, above the banner strip: the stick's base and its knob.
    Image* stickBase = ui::CreateImage("FootStick", fpControls, {0.0f, 0.0f}, {280, 280},
                                       {200, 260}, Vec4(0.0f, 0.0f, 0.0f, 0.35f));
    stickBase->Sprite = hud_art::Disc();
    Image* stickRing = ui::CreateImage("Ring", &stickBase->Owner(), {0.5f, 0.5f}, {280, 280},
                                       {0, 0}, Vec4(1.0f, 1.0f, 1.0f, 0.5f));
    stickRing->Sprite = hud_art::Ring();
    stickRing->RaycastTarget = false;
    Image* knob = ui::CreateImage("Knob", &stickBase->Owner(), {0.5f, 0.5f}, {120, 120}, {0, 0},
                                  Vec4(1.0f, 1.0f, 1.0f, 0.85f));
    knob->Sprite = hud_art::Disc();
    knob->RaycastTarget = false;
    auto* stick = stickBase->Owner().AddComponent<TouchStickKVZ>();
    stick->Knob = knob->Owner().GetComponent<RectTransform>();
    walker->Stick = stick;
    walker->Head = fpCameraObject;
    auto* enterText = menu_style::Label("EnterText", fpCanvas, "Get in the tractor", 48,
                                        {0.5f, 0.0f}, {700, 70}, {0, 390}, menu_style::kGold);
    enterText->Owner().SetActive(false);
    // The get-in prompt shakes for attention once it shows.
    enterText->Owner().AddComponent<ObjectShakeKVZ>();
    auto* fp = driver->AddComponent<FirstPersonKVZ>();
    Button* enter = AddButton(
        "EnterButton", fpCanvas, "Enter", {0.5f, 0.0f}, {300, 110}, {0, 270},
        [fp] { fp->OnEnterButtonClick(); }, menu_style::kGreen);
    // The on-foot canvas goes with the driver: once in the tractor, its prompt and button are
    // gone for the rest of the level.
    enter->OnClick.AddListener([fpCanvas] { fpCanvas->SetActive(false); });
    enter->Owner().SetActive(false);
    fp->TractorCanvas = tractorCanvas;
    fp->FPControlsPanel = fpControls;
    fp->TractorCamera = chase;
    fp->EnterText = &enterText->Owner();
    fp->EnterButton = &enter->Owner();
    fp->WalkHint = &walkHint->Owner();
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
