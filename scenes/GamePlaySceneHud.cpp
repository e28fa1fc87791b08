// SPDX-License-Identifier: GPL-3.0-or-later
// The driving HUD: the tractor's canvas with the play panel's controls, the pause and ending
// pages, the cargo choice and the gear selector. Elements that repeat are built from tables; the
// layout is in canvas units of the 1920x1080 reference, named below.
#include "audio/SoundManager.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/SoundSynth.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "engine/vehicle/GearSelector.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/DriveControlsKVZ.h"
#include "gameplay/FirstPersonKVZ.h"
#include "gameplay/FootPauseKVZ.h"
#include "gameplay/FootWalker.h"
#include "gameplay/HornKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/ObjectShakeKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/RunInput.h"
#include "gameplay/RunResultKVZ.h"
#include "gameplay/TopViewInset.h"
#include "gameplay/TouchStickKVZ.h"
#include "scenes/GamePlaySceneParts.h"
#include "scenes/HudArt.h"
#include "scenes/MenuStyle.h"
#include "state/Settings.h"

#include <string>
#include <vector>

namespace gameplay_scene {

using namespace hh;
using menu_style::Box, menu_style::Label;
using menu_style::kBlue, menu_style::kGold, menu_style::kGreen, menu_style::kGrey, menu_style::kInk,
    menu_style::kOrange, menu_style::kPopUp, menu_style::kRed, menu_style::kShade,
    menu_style::kWhite;

namespace {

using HudAction = void (PlayUIKVZ::*)();

// Anchors: where on its parent an element is pinned.
constexpr Vec2 kTopLeft{0.0f, 1.0f}, kTop{0.5f, 1.0f}, kTopRight{1.0f, 1.0f};
constexpr Vec2 kBottomLeft{0.0f, 0.0f}, kBottom{0.5f, 0.0f}, kBottomRight{1.0f, 0.0f};
constexpr Vec2 kCentre{0.5f, 0.5f};

// The play panel stretches over the whole canvas and its controls hug the corners, so wide
// phones only open up the middle. Nothing sits in the bottom 100 units: the banner strip's.
namespace layout {
constexpr Vec2 kStartEngineSize{380, 120}, kStartEngineAt{0, 240}; // bottom middle
constexpr Vec2 kCountdownSize{230, 86}, kCountdownAt{0, -58};      // top middle
constexpr float kCountdownFont = 56;
constexpr Vec2 kPauseSize{96, 96}, kPauseAt{73, -73}; // top left corner
constexpr Vec2 kSwitchSize{190, 78};                  // the column under pause
constexpr float kSwitchX = 120, kSwitchTopY = -185, kSwitchStep = 90;
constexpr Vec2 kSteerPadSize{460, 210}, kSteerPadAt{270, 225}; // bottom left
constexpr Vec2 kSteerButtonSize{200, 200}, kSteerIconSize{120, 120};
constexpr float kSteerButtonX = 120; // either side of the pad's centre
constexpr float kSteerAlpha = 0.85f;
constexpr float kWheelShade = 320, kWheel = 300; // diameters
constexpr Vec2 kWheelAt{230, 280};
constexpr float kHornDiameter = 130;
constexpr float kIconShare = 0.72f; // an icon's size in its button's height
constexpr Vec2 kHornAt{-530, 190};
constexpr Vec2 kReadoutSize{200, 150}, kReadoutAt{-335, 470}; // above the pedals
constexpr Vec2 kDragPanelSize{800, 400};
constexpr float kMinimapFrame = 280, kMinimap = 260; // squares, top right
constexpr float kMinimapSide = 10, kMinimapEdge = 3; // frame and its outer line
constexpr Vec2 kMinimapAt{-165, -165};
constexpr Vec2 kGearsSize{110, 264}, kGearsAt{-120, 525}; // right above the throttle
constexpr Vec2 kGearButtonSize{104, 80};
constexpr float kGearStep = 88;
// On foot.
constexpr float kStickBase = 280, kStickKnob = 120;    // diameters
constexpr Vec2 kStickAt{200, 260};                     // bottom left
constexpr Vec2 kEnterSize{300, 110}, kEnterAt{0, 270}; // bottom middle
constexpr Vec2 kEnterTextAt{0, 390};                   // above Enter
} // namespace layout

// Pages: a shade over the game, a card and its title, buttons in rows.
namespace page {
constexpr Vec2 kCard{760, 620}, kPauseCard{760, 680}, kLoadingCard{760, 260};
// On foot: Resume and Home only.
constexpr Vec2 kFootPauseCard{760, 460};
constexpr float kFootResumeY = 10, kFootHomeY = -110;
constexpr float kTitleFont = 76, kTitleHeight = 110, kTitleBelowTop = 80;
constexpr Vec2 kPauseButton{340, 96};
constexpr Vec2 kEndButton{300, 96};
constexpr float kEndButtonX = 170;  // Replay left, Home right
constexpr float kEndRow = -60;      // the buttons' row ...
constexpr float kCompleteRow = -40; // ... higher where the reward stands above it
constexpr Vec2 kFarLabelSize{300, 44}, kFarLabelAt{-60, -175};
constexpr Vec2 kFarSliderSize{440, 44}, kFarSliderAt{0, -235};
constexpr Vec2 kFarTextSize{120, 44}, kFarTextAt{160, -175}; // the value, beside its label
constexpr Vec2 kGhostSize{300, 56}, kGhostAt{0, -298};
constexpr Vec2 kReplayRunSize{220, 70}, kReplayRunAt{-250, -255};
// The reward on the right, the run's stars, time and best flag on the left.
constexpr Vec2 kRewardLabelSize{300, 50}, kRewardLabelAt{190, 130};
constexpr Vec2 kRewardTextSize{340, 80}, kRewardTextAt{190, 70};
constexpr Vec2 kStarsSize{340, 70}, kStarsAt{-190, 125};
constexpr Vec2 kRunTimeSize{340, 44}, kRunTimeAt{-190, 70};
constexpr Vec2 kNewBestSize{340, 36}, kNewBestAt{-190, 28};
constexpr Vec2 kNextSize{640, 100}, kNextAt{0, -160};
constexpr Vec2 kRateSize{220, 70}, kRateAt{0, -255};
constexpr Vec2 kAttachSize{860, 90}, kAttachAt{0, -170};
constexpr Vec2 kCargoRowSize{1000, 200}, kCargoButton{270, 130};
constexpr Vec2 kCargoRowAnchor{0.5f, 0.45f}, kCargoTitleAnchor{0.5f, 0.72f};
constexpr float kCargoFirstX = 0.2f, kCargoStepX = 0.3f; // anchors across the row
} // namespace page

GameObject* Hidden(GameObject* o) {
    o->SetActive(false);
    return o;
}

Button* AddButton(const std::string& name, GameObject* parent, const hh::Phrase& label, Vec2 anchor,
                  Vec2 size, Vec2 position, std::function<void()> onClick, Vec4 color = kBlue) {
    Button* b = menu_style::Button(name, parent, label, anchor, size, position, color);
    if (onClick)
        b->OnClick.AddListener(std::move(onClick));
    return b;
}

// A button that calls one of the HUD controller's handlers.
Button* HudButton(PlayUIKVZ& hud, const std::string& name, GameObject* parent,
                  const hh::Phrase& label, Vec2 anchor, Vec2 size, Vec2 position, HudAction action,
                  Vec4 color = kBlue) {
    PlayUIKVZ* h = &hud;
    return AddButton(
        name, parent, label, anchor, size, position, [h, action] { (h->*action)(); }, color);
}

// A picture over a button or element, letting the press through to it.
Image* Icon(GameObject* parent, const Sprite& sprite, Vec2 size) {
    Image* icon = ui::CreateImage("Icon", parent, kCentre, size, {0, 0}, kWhite);
    icon->Sprite = sprite;
    icon->RaycastTarget = false;
    return icon;
}

// A button that holds one of the tractor's on-screen inputs while pressed.
GameObject* HoldButton(const std::string& name, GameObject* parent, const hh::Phrase& label,
                       Vec2 anchor, Vec2 size, Vec2 position, Vec4 color, DriveInput input) {
    GameObject* o = &AddButton(name, parent, label, anchor, size, position, {}, color)->Owner();
    o->AddComponent<HoldControlKVZ>()->Input = input;
    return o;
}

// An end-of-level or pause page. Its buttons are the page's own children, so they keep short
// paths ("PausePanel/ResumeButton").
GameObject* Page(GameObject* canvas, const char* name, const hh::Phrase& title, Vec4 titleColor,
                 Vec2 card = page::kCard) {
    GameObject* p = Hidden(ui::CreatePanel(name, canvas, kShade));
    Box("Card", p, kCentre, card, {0, 0}, kPopUp);
    Label("Title", p, title, page::kTitleFont, kCentre, {card.x, page::kTitleHeight},
          {0, card.y * 0.5f - page::kTitleBelowTop}, titleColor);
    return p;
}

// Top left: pause, then the column of view, lights and steering switches. HeadlightsOn is the
// switch shown while the lights are off; HeadlightsOff takes its place while they are on.
void BuildSwitches(PlayUIKVZ& hud, GameObject* play) {
    using namespace layout;
    GameObject* pause = &HudButton(hud, "PauseButton", play, "", kTopLeft, kPauseSize, kPauseAt,
                                   &PlayUIKVZ::OnPauseClick, kOrange)
                             ->Owner();
    Icon(pause, hud_art::Pause(), kPauseSize * kIconShare);
    // Pictures in place of words; the lit switch (lights on) is gold with a dark lamp.
    const struct {
        const char* Name;
        Sprite Picture;
        int Row;
        HudAction Action;
        Vec4 Color;
        bool Shown;
    } switches[] = {
        {"CameraButton", hud_art::Camera(), 0, &PlayUIKVZ::ChangeCamera, kBlue, true},
        {"HeadlightsOn", hud_art::Headlight(), 1, &PlayUIKVZ::OnHeadlightsButtonClick, kBlue, true},
        {"HeadlightsOff", hud_art::Headlight(), 1, &PlayUIKVZ::OnHeadlightsButtonClick, kGold,
         false},
        {"SteerModeButton", hud_art::Wheel(), 2, &PlayUIKVZ::SwitchBtweenArrowSteer, kBlue, true},
    };
    for (const auto& s : switches) {
        GameObject* o = &HudButton(hud, s.Name, play, "", kTopLeft, kSwitchSize,
                                   {kSwitchX, kSwitchTopY - s.Row * kSwitchStep}, s.Action, s.Color)
                             ->Owner();
        Image* icon = Icon(o, s.Picture, Vec2(kSwitchSize.y * kIconShare));
        if (s.Color == kGold)
            icon->Color = kInk;
        if (!s.Shown)
            Hidden(o);
        if (std::string(s.Name) == "HeadlightsOn")
            hud.HeadlightsOn = o;
        else if (std::string(s.Name) == "HeadlightsOff")
            hud.HeadlightsOff = o;
    }
}

// Bottom left: the touch-screen steering buttons, or (switched) the wheel.
void BuildSteering(PlayUIKVZ& hud, GameObject* play) {
    using namespace layout;
    GameObject* steer = ui::CreateRect("Steer", play, kBottomLeft, kSteerPadSize, kSteerPadAt);
    const Vec4 color(kBlue.r, kBlue.g, kBlue.b, kSteerAlpha);
    const struct {
        const char* Name;
        DriveInput Input;
        float Side;
        Sprite Arrow;
    } buttons[] = {{"LeftButton", DriveInput::Left, -1.0f, hud_art::ArrowLeft()},
                   {"RightButton", DriveInput::Right, 1.0f, hud_art::ArrowRight()}};
    for (const auto& b : buttons) {
        GameObject* o = HoldButton(b.Name, steer, "", kCentre, kSteerButtonSize,
                                   {b.Side * kSteerButtonX, 0}, color, b.Input);
        Icon(o, b.Arrow, kSteerIconSize);
    }
    hud.Steer = steer;

    GameObject* arrow =
        Hidden(ui::CreateRect("Arrow", play, kBottomLeft, Vec2(kWheelShade), kWheelAt));
    Image* rim = ui::CreateImage("WheelShade", arrow, kCentre, Vec2(kWheelShade), {0, 0},
                                 Vec4(0.0f, 0.0f, 0.0f, 0.35f));
    rim->Sprite = hud_art::Disc();
    rim->RaycastTarget = false;
    Image* wheel = ui::CreateImage("SteeringWheel", arrow, kCentre, Vec2(kWheel), {0, 0}, kWhite);
    wheel->Sprite = hud_art::Wheel();
    wheel->Owner().AddComponent<SteeringWheelKVZ>();
    hud.Arrow = arrow;
}

// Bottom right: the pedals, the handbrake and the horn, thumb-sized; above them the speed and
// gear readout (the gear selector beside it comes with the tractor).
void BuildPedals(GameObject* play) {
    using namespace layout;
    const struct {
        const char* Name;
        hh::Phrase Label;
        Vec2 Size, At;
        Vec4 Color;
        DriveInput Input;
    } pedals[] = {
        {"ThrottleButton",
         hh::Tr("hud", "Gas"),
         {180, 260},
         {-120, 240},
         kGreen,
         DriveInput::Throttle},
        {"BrakeButton", hh::Tr("hud", "Brake"), {200, 170}, {-335, 195}, kRed, DriveInput::Brake},
        {"HandbrakeButton",
         hh::Tr("hud", "Handbrake"),
         {200, 76},
         {-335, 330},
         kGrey,
         DriveInput::Handbrake},
    };
    for (const auto& p : pedals)
        HoldButton(p.Name, play, p.Label, kBottomRight, p.Size, p.At, p.Color, p.Input);

    Button* hornButton =
        AddButton("HornButton", play, "", kBottomRight, Vec2(kHornDiameter), kHornAt, {}, kGold);
    hornButton->Owner().GetComponent<Image>()->Sprite = hud_art::Disc();
    GameObject* horn = &hornButton->Owner();
    Icon(horn, hud_art::Horn(), Vec2(kHornDiameter * 0.6f))->Color = kInk;
    horn->AddComponent<HornKVZ>();
    auto* hornSound = horn->AddComponent<AudioSource>();
    hornSound->Clip = StandardClips().Horn;
    hornSound->Loop = true;
    hornSound->PlayOnAwake = false; // only while held, not whenever the HUD comes on
    if (SoundManager* sound = SoundManager::instance())
        hornSound->OutputGroup = sound->gameSound;

    Box("SpeedBox", play, kBottomRight, kReadoutSize, kReadoutAt, kPopUp);
    auto* meter = play->AddComponent<SpeedometerKVZ>();
    // Lines of the readout, from the top: the speed, its unit, the gear.
    const struct {
        const char* Name;
        hh::Phrase Text;
        float Font, Height, Y; // Y from the readout's centre
        Vec4 Color;
    } lines[] = {{"SpeedText", "0", 64, 70, 25, kWhite},
                 {"SpeedUnit", hh::Tr("hud", "km/h"), 26, 30, -20, kGrey},
                 {"GearText", "N", 30, 36, -55, kGold}};
    Text* made[3] = {};
    for (int i = 0; i < 3; ++i) {
        const auto& l = lines[i];
        made[i] = Label(l.Name, play, l.Text, l.Font, kBottomRight, {kReadoutSize.x, l.Height},
                        kReadoutAt + Vec2(0, l.Y), l.Color);
    }
    meter->Speed = made[0];
    meter->Gear = made[2];
}

// Top right: the minimap, framed. The minimap camera draws inside MinimapObj's rectangle;
// MinimapBG is the frame around it, open in the middle so it never covers the map: dark sides
// with a light outer line, so it reads over grass, snow and night alike. Both belong to the play
// panel, so the map goes with it at pause, the cargo choice and the end.
void BuildMinimap(PlayUIKVZ& hud, GameObject* play) {
    using namespace layout;
    GameObject* frame =
        Hidden(ui::CreateRect("MinimapBG", play, kTopRight, Vec2(kMinimapFrame), kMinimapAt));
    const struct {
        const char* Name;
        Vec2 Anchor;
        Vec2 Size;
    } sides[] = {{"Top", {0.5f, 1.0f}, {kMinimapFrame, kMinimapSide}},
                 {"Bottom", {0.5f, 0.0f}, {kMinimapFrame, kMinimapSide}},
                 {"Left", {0.0f, 0.5f}, {kMinimapSide, kMinimapFrame}},
                 {"Right", {1.0f, 0.5f}, {kMinimapSide, kMinimapFrame}}};
    for (const auto& s : sides) {
        Image* side =
            ui::CreateImage(s.Name, frame, s.Anchor, s.Size, (Vec2(0.5f) - s.Anchor) * s.Size,
                            Vec4(kInk.r, kInk.g, kInk.b, 0.9f));
        side->RaycastTarget = false;
        const Vec2 line =
            s.Size.x > s.Size.y ? Vec2(s.Size.x, kMinimapEdge) : Vec2(kMinimapEdge, s.Size.y);
        Image* edge = ui::CreateImage("Edge", &side->Owner(), s.Anchor, line,
                                      (Vec2(0.5f) - s.Anchor) * line, Vec4(1.0f, 1.0f, 1.0f, 0.6f));
        edge->RaycastTarget = false;
    }
    hud.MinimapBG = frame;
    hud.MinimapObj =
        Hidden(ui::CreateRect("MinimapObj", play, kTopRight, Vec2(kMinimap), kMinimapAt));
}

// The pause page: resume, replay and home in a column, and the view distance slider.
void BuildPausePage(PlayUIKVZ& hud, GameObject* canvas) {
    GameObject* pause =
        Page(canvas, "PausePanel", hh::Tr("pause", "Paused"), kWhite, page::kPauseCard);
    const struct {
        const char* Name;
        hh::Phrase Label;
        float Y;
        HudAction Action;
        Vec4 Color;
    } buttons[] = {
        {"ResumeButton", hh::Tr("pause", "Resume"), 140, &PlayUIKVZ::OnResumeClick, kGreen},
        {"ReplayButton", hh::Tr("pause", "Replay"), 30, &PlayUIKVZ::OnReplay, kBlue},
        {"HomeButton", hh::Tr("pause", "Home"), -80, &PlayUIKVZ::OnHomeClick, kOrange}};
    for (const auto& b : buttons)
        HudButton(hud, b.Name, pause, b.Label, kCentre, page::kPauseButton, {0, b.Y}, b.Action,
                  b.Color);
    using namespace page;
    Label("CameraFarLabel", pause, hh::Tr("pause", "View Distance"), 32, kCentre, kFarLabelSize,
          kFarLabelAt);
    Slider* far =
        ui::CreateSlider("CameraFarSlider", pause, float(Settings::CameraFar.Min),
                         float(Settings::CameraFar.Max), kCentre, kFarSliderSize, kFarSliderAt);
    PlayUIKVZ* h = &hud;
    far->OnValueChanged.AddListener([h](float) { h->OnCameraFarValueChange(); });
    hud.CameraFarSlider = far;
    hud.CameraFarText = Label("CameraFarText", pause, std::to_string(Settings::CameraFar.Default),
                              32, kCentre, kFarTextSize, kFarTextAt, kGold);
    Button* ghost = HudButton(hud, "GhostButton", pause, PlayUIKVZ::GhostCaption(true), kCentre,
                              kGhostSize, kGhostAt, &PlayUIKVZ::OnGhostClick, kGrey);
    hud.GhostText = ghost->Owner().GetComponentInChildren<hh::Text>(true);
    hud.PausePanel = pause;
}

// The three ending pages, each with replay and home; the completed level's also shows the
// reward and offers the next level and a rating.
void BuildEndPages(PlayUIKVZ& hud, GameObject* canvas) {
    const struct {
        const char* Name;
        hh::Phrase Title;
        Vec4 Color;
        Ref<GameObject> PlayUIKVZ::*Field;
        bool Complete;
    } pages[] = {{"TimesUpPanel", hh::Tr("level end", "Time's Up"), kOrange,
                  &PlayUIKVZ::TimesUpPanel, false},
                 {"LevelFailPanel", hh::Tr("level end", "Level Failed"), kRed,
                  &PlayUIKVZ::LevelFailPanel, false},
                 {"LevelCompletePanel", hh::Tr("level end", "Level Complete"), kGold,
                  &PlayUIKVZ::LevelCompletePanel, true}};
    for (const auto& p : pages) {
        GameObject* o = Page(canvas, p.Name, p.Title, p.Color);
        const float row = p.Complete ? page::kCompleteRow : page::kEndRow;
        HudButton(hud, "ReplayButton", o, hh::Tr("level end", "Replay"), kCentre, page::kEndButton,
                  {-page::kEndButtonX, row}, &PlayUIKVZ::OnReplay);
        HudButton(hud, "HomeButton", o, hh::Tr("level end", "Home"), kCentre, page::kEndButton,
                  {page::kEndButtonX, row}, &PlayUIKVZ::OnHomeClick, kOrange);
        // The run just ended, played back: beside the rating on the complete page, under the
        // buttons on the others.
        HudButton(hud, "ReplayRunButton", o, hh::Tr("level end", "Replay Run"), kCentre,
                  p.Complete ? page::kReplayRunSize : page::kEndButton,
                  p.Complete ? page::kReplayRunAt : Vec2(0, -170), &PlayUIKVZ::OnReplayRunClick,
                  kBlue);
        if (p.Complete) {
            using namespace page;
            Label("RewardLabel", o, hh::Tr("level end", "Reward"), 36, kCentre, kRewardLabelSize,
                  kRewardLabelAt);
            hud.RewardText =
                Label("RewardText", o, "", 64, kCentre, kRewardTextSize, kRewardTextAt, kGold);
            // The run's result, which its own component fills in when the level is completed.
            RunResultKVZ* result = hud.Owner().GetComponent<RunResultKVZ>();
            if (!result)
                result = hud.Owner().AddComponent<RunResultKVZ>();
            result->StarsText = Label("StarsText", o, "", 64, kCentre, kStarsSize, kStarsAt, kGold);
            result->RunTimeText =
                Label("RunTimeText", o, "", 36, kCentre, kRunTimeSize, kRunTimeAt);
            result->NewBestLabel = Hidden(&Label("NewBestLabel", o, hh::Tr("level end", "New best"),
                                                 32, kCentre, kNewBestSize, kNewBestAt, kGreen)
                                               ->Owner());
            HudButton(hud, "NextLevelButton", o, hh::Tr("level end", "Next"), kCentre, kNextSize,
                      kNextAt, &PlayUIKVZ::OnNextLevel, kGreen);
            HudButton(hud, "RateUsButton", o, hh::Tr("level end", "Rate Us"), kCentre, kRateSize,
                      kRateAt, &PlayUIKVZ::RateUs, kGrey);
        } else {
            // What ended the level, in the player's words, under the title.
            Text* reason = Label("ReasonText", o, "", 40, kCentre, {700, 60}, {0, 70});
            (p.Field == &PlayUIKVZ::LevelFailPanel ? hud.FailReasonLabel : hud.TimesUpReasonLabel) =
                reason;
        }
        hud.*p.Field = o;
    }
}

// The cargo choice: a backdrop and one row of buttons per trailer.
void BuildCargoChoice(LevelHandlerKVZ& handler, GameObject* canvas) {
    using namespace page;
    GameObject* base = Hidden(ui::CreatePanel("CargoSelectionPanelBase", canvas, kShade));
    Label("Title", base, hh::Tr("cargo", "Choose Cargo"), 72, kCargoTitleAnchor, {800, 100}, {0, 0},
          kGold);
    handler.CargoSelectionPanelBase = base;
    LevelHandlerKVZ* lh = &handler;
    const struct {
        hh::Phrase Label;
        Vec4 Color;
    } cargos[] = {{hh::Tr("cargo", "Hay"), kGold},
                  {hh::Tr("cargo", "Logs"), kOrange},
                  {hh::Tr("cargo", "Barrels"), kBlue}};
    Ref<GameObject>* rows[] = {&handler.CargoSelectionPanel1, &handler.CargoSelectionPanel2,
                               &handler.CargoSelectionPanel3};
    for (int k = 0; k < 3; ++k) {
        GameObject* row = Hidden(ui::CreateRect("CargoSelectionPanel" + std::to_string(k + 1),
                                                canvas, kCargoRowAnchor, kCargoRowSize));
        for (int c = 0; c < 3; ++c)
            AddButton(
                "Cargo" + std::to_string(c + 1) + "Button", row, cargos[c].Label,
                {kCargoFirstX + kCargoStepX * c, 0.5f}, kCargoButton, {0, 0},
                [lh, c] { lh->SelectCargo(c); }, cargos[c].Color);
        *rows[k] = row;
    }
}

} // namespace

GameObject* BuildHud(PlayUIKVZ& hud, LevelHandlerKVZ& handler) {
    using namespace layout;
    GameObject* canvas = ui::CreateCanvas("TractorCanvas", 1);

    GameObject* start =
        &HudButton(hud, "StartEngineButton", canvas, hh::Tr("hud", "Start Engine"), kBottom,
                   kStartEngineSize, kStartEngineAt, &PlayUIKVZ::OnStartEngineClick, kGreen)
             ->Owner();
    start->GetComponent<hh::Button>()->OnClick.AddListener([start] { start->SetActive(false); });

    GameObject* play = Hidden(ui::CreateRect("PlayPanel", canvas, kCentre, {0, 0}));
    play->GetComponent<RectTransform>()->Stretch();
    hud.PlayPanel = play;
    Box("TimeBox", play, kTop, kCountdownSize, kCountdownAt, kPopUp);
    hud.TimeLeft =
        Label("TimeLeft", play, "00:00", kCountdownFont, kTop, kCountdownSize, kCountdownAt, kGold);
    BuildSwitches(hud, play);
    BuildSteering(hud, play);
    BuildPedals(play);
    hud.MobileDragPanel = ui::CreateRect("MobileDragPanel", canvas, kCentre, kDragPanelSize);
    BuildMinimap(hud, play);
    // Parking levels have no minimap: their corner shows the rig backing into the bay instead.
    ui::CreateRect("TopViewInset", play, kTopRight, Vec2(kMinimapFrame), kMinimapAt)
        ->AddComponent<TopViewInset>()
        ->RaycastTarget = false;

    hud.LoadingCargoPanel = Page(canvas, "LoadingCargoPanel", hh::Tr("cargo", "Loading Cargo..."),
                                 kGold, page::kLoadingCard);
    GameObject* attach =
        Hidden(Box("AttachTruckPanel", canvas, kTop, page::kAttachSize, page::kAttachAt));
    Label("Text", attach, hh::Tr("hud", "Reverse onto the trailer's hitch"), 40, kCentre,
          page::kAttachSize);
    hud.AttachTruckPanel = attach;
    GameObject* lost =
        Hidden(Box("CargoLostPanel", canvas, kTop, page::kAttachSize, page::kAttachAt));
    Label("Text", lost, hh::Tr("hud", "Cargo lost! Park to finish the level"), 40, kCentre,
          page::kAttachSize);
    hud.CargoLostPanel = lost;
    BuildCargoChoice(handler, canvas);
    // The replay's bar along the bottom, clear of the banner: view, speed, close.
    GameObject* replay = Hidden(ui::CreateRect("ReplayPanel", canvas, kBottom, {900, 110}));
    replay->GetComponent<RectTransform>()->SetAnchoredPosition({0, 160}); // above the banner
    const struct {
        const char* Name;
        hh::Phrase Label;
        float X;
        HudAction Action;
        Ref<Text> PlayUIKVZ::*Caption;
    } replayButtons[] = {
        {"ReplayViewButton", hh::Tr("replay", "Top view"), -300, &PlayUIKVZ::OnReplayViewClick,
         &PlayUIKVZ::ReplayViewText},
        {"ReplaySpeedButton", "2x", 0, &PlayUIKVZ::OnReplaySpeedClick, &PlayUIKVZ::ReplaySpeedText},
        {"ReplayCloseButton", hh::Tr("replay", "Close"), 300, &PlayUIKVZ::OnReplayCloseClick,
         nullptr}};
    for (const auto& b : replayButtons) {
        Button* button = HudButton(hud, b.Name, replay, b.Label, kCentre, {260, 90}, {b.X, 0},
                                   b.Action, b.Caption ? kBlue : kOrange);
        if (b.Caption)
            hud.*b.Caption = button->Owner().GetComponentInChildren<Text>(true);
    }
    hud.ReplayPanel = replay;
    // Built last, so the pause and end pages draw above every other overlay (the hitch hint, the
    // cargo loading and choice) and take the pointer first.
    BuildPausePage(hud, canvas);
    BuildEndPages(hud, canvas);
    canvas->SetActive(false);
    return canvas;
}

// Every change of the gear selector, from its buttons or the keyboard, starts or stops the
// reverse beep and lights the chosen position.
void BuildGearSelector(PlayUIKVZ& hud, GameObject& tractor) {
    using namespace layout;
    GameObject* play = hud.PlayPanel.Get();
    if (!play)
        return;
    GameObject* gears = ui::CreateRect("GearSelector", play, kBottomRight, kGearsSize, kGearsAt);
    auto* selector = gears->AddComponent<GearSelector>();
    selector->Vehicle = tractor.GetComponent<VehicleController>();
    const struct {
        const char* Name;
        hh::Phrase Label;
        float Row; // up from the middle
        GearDirection Gear;
        Vec4 Lit;
    } positions[] = {{"DriveButton", "D", 1, GearDirection::Drive, kGreen},
                     {"NeutralButton", "N", 0, GearDirection::Neutral, kBlue},
                     {"ReverseButton", "R", -1, GearDirection::Reverse, kRed}};
    struct Lamp {
        Image* Look;
        GearDirection Gear;
        Vec4 Lit;
    };
    std::vector<Lamp> lamps;
    for (const auto& p : positions) {
        const GearDirection gear = p.Gear;
        Button* b = AddButton(
            p.Name, gears, p.Label, kCentre, kGearButtonSize, {0, p.Row * kGearStep},
            [selector, gear] {
                // The gear is the run's: a replay shifts as the run did, and only then.
                if (RunInput* run = RunInput::Current();
                    run && !run->Pass(RunAction::Gear, static_cast<int>(gear)))
                    return;
                if (gear == GearDirection::Drive)
                    selector->SelectDrive();
                else if (gear == GearDirection::Neutral)
                    selector->SelectNeutral();
                else
                    selector->SelectReverse();
            },
            kGrey);
        lamps.push_back({b->Owner().GetComponent<Image>(), p.Gear, p.Lit});
    }
    auto light = [lamps](GearDirection gear) {
        for (const Lamp& l : lamps)
            l.Look->Color = l.Gear == gear ? l.Lit : kGrey;
    };
    light(GearDirection::Drive);
    selector->AddListener([light](GearDirection gear) {
        light(gear);
        OnGearSelectorChanged(gear == GearDirection::Reverse   ? SelectorGear::Reverse
                              : gear == GearDirection::Neutral ? SelectorGear::Neutral
                                                               : SelectorGear::Drive);
    });
}

// On foot: the pause button where the tractor's is, and a pause page with Resume and Home.
void BuildFootPause(FootPauseKVZ& pause, GameObject* canvas, GameObject* controls,
                    FootWalker& walker) {
    using namespace layout;
    FootPauseKVZ* p = &pause;
    pause.PauseButton = &AddButton(
                             "FootPauseButton", canvas, "II", kTopLeft, kPauseSize, kPauseAt,
                             [p] { p->OnPauseClick(); }, kOrange)
                             ->Owner();
    GameObject* page =
        Page(canvas, "FootPausePanel", hh::Tr("pause", "Paused"), kWhite, page::kFootPauseCard);
    AddButton(
        "ResumeButton", page, hh::Tr("pause", "Resume"), kCentre, page::kPauseButton,
        {0, page::kFootResumeY}, [p] { p->OnResumeClick(); }, kGreen);
    AddButton(
        "HomeButton", page, hh::Tr("pause", "Home"), kCentre, page::kPauseButton,
        {0, page::kFootHomeY}, [p] { p->OnHomeClick(); }, kOrange);
    pause.PausePanel = page;
    pause.Controls = controls;
    pause.Walker = &walker;
}

GameObject* BuildOnFootHud(FirstPersonKVZ& fp, FootWalker& walker) {
    using namespace layout;
    GameObject* canvas = ui::CreateCanvas("FPCanvas", 2);
    GameObject* controls = ui::CreateRect("FPControlsPanel", canvas, kCentre, {1920, 1080});
    controls->GetComponent<RectTransform>()->Stretch();
    Text* walkHint = Label("Hint", controls, hh::Tr("on foot", "Walk to the tractor"), 40, kTop,
                           {800, 60}, {0, -60});
    Label("LookHint", controls, hh::Tr("on foot", "Drag to look around"), 28, kTop, {800, 40},
          {0, -105}, kGold);
    // Bottom left, above the banner strip: the stick's base and its knob.
    Image* base = ui::CreateImage("FootStick", controls, kBottomLeft, Vec2(kStickBase), kStickAt,
                                  Vec4(0.0f, 0.0f, 0.0f, 0.35f));
    base->Sprite = hud_art::Disc();
    Image* ring = ui::CreateImage("Ring", &base->Owner(), kCentre, Vec2(kStickBase), {0, 0},
                                  Vec4(1.0f, 1.0f, 1.0f, 0.5f));
    ring->Sprite = hud_art::Ring();
    ring->RaycastTarget = false;
    Image* knob = ui::CreateImage("Knob", &base->Owner(), kCentre, Vec2(kStickKnob), {0, 0},
                                  Vec4(1.0f, 1.0f, 1.0f, 0.85f));
    knob->Sprite = hud_art::Disc();
    knob->RaycastTarget = false;
    auto* stick = base->Owner().AddComponent<TouchStickKVZ>();
    stick->Knob = knob->Owner().GetComponent<RectTransform>();
    walker.Stick = stick;

    Text* enterText = Label("EnterText", canvas, hh::Tr("on foot", "Get in the tractor"), 48,
                            kBottom, {700, 70}, kEnterTextAt, kGold);
    Hidden(&enterText->Owner());
    // The get-in prompt shakes for attention once it shows.
    enterText->Owner().AddComponent<ObjectShakeKVZ>();
    FirstPersonKVZ* f = &fp;
    Button* enter = AddButton(
        "EnterButton", canvas, hh::Tr("on foot", "Enter"), kBottom, kEnterSize, kEnterAt,
        [f] { f->OnEnterButtonClick(); }, kGreen);
    // The on-foot canvas goes with the driver: once in the tractor, its prompt and button are
    // gone for the rest of the level.
    enter->OnClick.AddListener([canvas] { canvas->SetActive(false); });
    Hidden(&enter->Owner());
    BuildFootPause(*canvas->AddComponent<FootPauseKVZ>(), canvas, controls, walker);
    fp.FPControlsPanel = controls;
    fp.EnterText = &enterText->Owner();
    fp.EnterButton = &enter->Owner();
    fp.WalkHint = &walkHint->Owner();
    return canvas;
}

} // namespace gameplay_scene
