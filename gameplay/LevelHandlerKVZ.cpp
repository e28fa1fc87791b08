// SPDX-License-Identifier: GPL-3.0-or-later
// Level set-up of the driving scene, the weather dressing with its rain routine, and the cargo
// choice.
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/RunInput.h"

#include "audio/SoundManager.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderSettings.h"
#include "engine/sound/AudioSource.h"
#include "gameplay/ArrowFollowKVZ.h"
#include "gameplay/GameEvents.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "state/GameManager.h"
#include "state/LevelItemKVZ.h"
#include "state/Settings.h"

hh::Ref<LevelHandlerKVZ> LevelHandlerKVZ::Instance;

namespace {

// The element at `index`, or nullptr when the index is outside the list or the object is gone:
// a scene missing an entry leaves that step undone instead of reading past the array.
hh::GameObject* At(const LevelHandlerKVZ::ObjectList& list, int index) {
    // The lower bound matters as well: an Id of 0 becomes index -1 once one is subtracted.
    if (index < 0 || index >= static_cast<int>(list.size()))
        return nullptr;
    return list[static_cast<size_t>(index)].Get();
}

// The scene's skybox lives in its render settings; a scene without them keeps the default sky.
void SetSkybox(const hh::SkyMaterialPtr& sky) {
    if (hh::RenderSettings* settings = hh::RenderSettings::Active())
        settings->Skybox = sky;
}

// Position, then rotation, of the marker; then activation. Without a marker the object is only
// activated where it stands.
void PlaceAndActivate(hh::GameObject* object, const LevelHandlerKVZ::ObjectList* markers,
                      int level) {
    // An inactive object is moved before it is switched on, so whatever wakes with it already
    // stands at the start marker.
    if (!object)
        return;
    if (markers) {
        if (hh::GameObject* marker = At(*markers, level)) {
            object->GetTransform().SetPosition(marker->GetTransform().Position());
            object->GetTransform().SetRotation(marker->GetTransform().Rotation());
        }
    }
    object->SetActive(true);
}

// Empty both without a GameManager and when the manager has no mode, so callers need a single
// check.
std::optional<LevelMode> CurrentMode() {
    const GameManager* gm = GameManager::Instance();
    return gm ? gm->CurrentMode() : std::nullopt;
}

// What a mode switches on and off; an untouched (Keep) object keeps its scene state.
enum class Switch : signed char { Keep, Off, On };
// The fields are filled by position in the table below, so their order here must match its
// columns.
struct ModeSwitches {
    Switch Road, HillAndOffroad, City, Bumpy, Parking; // environments
    std::array<Switch, kLevelModeCount> Minimaps;      // by ModeIndex
};

// The Hill row, for example, switches the road and the hill environment on and the city off, and
// leaves bumpy and parking as the scene has them; its inner list turns the Hill minimap on,
// Offroad and City off, and keeps the other two.
constexpr Switch K = Switch::Keep, O = Switch::Off, I = Switch::On;
// By ModeIndex: Hill, Offroad, City, Bumpy, Parking.
constexpr std::array<ModeSwitches, kLevelModeCount> kModeSwitches = {{
    /* Hill    */ {I, I, O, K, K, {I, O, O, K, K}},
    /* Offroad */ {O, I, O, K, K, {O, I, O, K, K}},
    /* City    */ {O, O, I, K, K, {O, O, I, K, K}},
    /* Bumpy   */ {K, O, O, I, O, {O, O, O, I, K}},
    /* Parking */ {K, O, O, O, I, {O, O, O, O, K}},
}};

void Apply(const hh::Ref<hh::GameObject>& object, Switch how) {
    if (how != Switch::Keep)
        SetActive(object, how == Switch::On);
}

} // namespace

void LevelHandlerKVZ::Awake() {
    SetStepClock(true); // the arrow's and the rain's waits come due on the steps
    Instance = this;
    SoundManager* sound = SoundManager::instance();
    if (sound)
        sound->ResumeSound();
    if (GameManager* gm = GameManager::Instance())
        gm->IsGameEnded = false;
    if (sound) {
        if (hh::AudioSource* music = sound->backgroundLoop.Get())
            music->Volume = 0.1f;
        sound->StopReverseBeep();
    }
    SetLevel();
    const GameManager* gm = GameManager::Instance();
    if (gm && gm->SelectedTractor)
        SelectedTractor = gm->SelectedTractor->Id - 1;
    if (gm && gm->SelectedTrailer)
        SelectedTrailer = gm->SelectedTrailer->Id - 1;
    PlaceAtStart(At(Tractors, SelectedTractor), &ModeObjects::TractorStarts);
    PlaceAtStart(At(Trailers, SelectedTrailer), &ModeObjects::TrailerStarts);
    // The tractor is active now, so its GamePlayKVZ (and its rain object) exists for the dressing.
    if (const auto mode = CurrentMode()) {
        switch (*mode) {
        case LevelMode::Offroad:
        case LevelMode::Hill:
            DressHillAndOffroad();
            break;
        case LevelMode::Bumpy:
            DressBumpy();
            break;
        case LevelMode::City:
        case LevelMode::Parking:
            DressCityAndParking();
            break;
        }
    }
    SetTrailerAttachPoint();
    SetCameraFar();
    PlaceAtStart(FirstPersonCharacter.Get(), &ModeObjects::DriverStarts);
    const GameManager* manager = GameManager::Instance();
    const auto mode = CurrentMode();
    const auto level = manager && mode ? manager->Progress(*mode).SelectedLevel : nullptr;
    GameEvents::Post(PlayStarted{level ? level->Name : std::string()});
}

// Without a mode this returns early, leaving SelectedLevel and the environments as they were.
void LevelHandlerKVZ::SetLevel() {
    const auto mode = CurrentMode();
    if (!mode)
        return;
    // The manager needs no check here, since CurrentMode returns a mode only when one exists.
    const auto level = GameManager::Instance()->Progress(*mode).SelectedLevel;
    // Without a selected level record (the menu always sets one) the first level is played.
    SelectedLevel = level ? level->Id - 1 : 0;

    const ModeSwitches& on = kModeSwitches[static_cast<size_t>(ModeIndex(*mode))];
    Apply(Road, on.Road);
    Apply(HillAndOffroadEnvironment, on.HillAndOffroad);
    Apply(CityEnvironment, on.City);
    Apply(BumpyEnvironment, on.Bumpy);
    Apply(ParkingEnvironment, on.Parking);
    // Only the chosen level is switched on and nothing here switches the others off, so they have
    // to be inactive in the scene.
    SetActive(At(ForMode(*mode).Levels, SelectedLevel), true);
    // Each mode's own minimap is visited, and the current mode's row says what happens to it.
    for (LevelMode m : kAllLevelModes)
        Apply(ForMode(m).Minimap, on.Minimaps[static_cast<size_t>(ModeIndex(m))]);
}

// The pointer to member lets one function serve the tractor, trailer and driver marker lists.
// Without a mode no list is passed and the object is activated where it stands.
void LevelHandlerKVZ::PlaceAtStart(hh::GameObject* object, ObjectList ModeObjects::*markers) {
    const auto mode = CurrentMode();
    PlaceAndActivate(object, mode ? &(ForMode(*mode).*markers) : nullptr, SelectedLevel);
}

// The trailer picks the list and the tractor the entry in it: trailer 1 with tractor 2 activates
// the third entry of Trailer2AttachPoints. A trailer index outside 0 to 2 activates nothing.
void LevelHandlerKVZ::SetTrailerAttachPoint() {
    const ObjectList* points = SelectedTrailer == 0   ? &Trailer1AttachPoints
                               : SelectedTrailer == 1 ? &Trailer2AttachPoints
                               : SelectedTrailer == 2 ? &Trailer3AttachPoints
                                                      : nullptr;
    if (points)
        SetActive(At(*points, SelectedTractor), true);
}

// Both cameras get the same distance, so switching between chase and first person does not change
// how far one sees.
void LevelHandlerKVZ::SetCameraFar() {
    const float far = static_cast<float>(Settings::CameraFar.GetInRange());
    if (hh::Camera* chase = ChaseCamera.Get())
        chase->FarClip = far;
    if (hh::Camera* fp = FPCamera.Get())
        fp->FarClip = far;
}

void LevelHandlerKVZ::SetTerrainLayers(hh::Terrain* terrain,
                                       const std::vector<hh::TexturePtr>& textures) {
    if (!terrain || !terrain->Data)
        return;
    auto& layers = terrain->Data->Layers;
    // A texture list shorter than the terrain's layers leaves the remaining layers as they are.
    for (size_t i = 0; i < layers.size() && i < textures.size(); ++i)
        layers[i].Diffuse = textures[i];
}

// The simple textures are set explicitly as well, so the result does not depend on what the
// materials held before.
void LevelHandlerKVZ::SetMaterialTextures(bool snow) {
    if (RockMat)
        RockMat->SetTexture("_MainTex", snow ? RockSnowTex : RockSimpleTex);
    if (RoadMat)
        RoadMat->SetTexture("_MainTex", snow ? RoadSnowTex : RoadSimpleTex);
    if (RoadSidesMat)
        RoadSidesMat->SetTexture("_MainTex", snow ? RoadSideSnowTex : RoadSideSimpleTex);
}

void LevelHandlerKVZ::SetLight(float intensity, hh::LightShadows shadows) {
    if (hh::Light* light = DirectionalLight.Get()) {
        light->Intensity = intensity;
        light->Shadows = shadows;
    }
}

// Call this after SetLight: from here on the routine drives the light's intensity, and a later
// SetLight would overwrite a flash. The flicker starts even when there is no tractor to carry the
// rain object.
void LevelHandlerKVZ::StartRain() {
    if (GamePlayKVZ* tractor = GamePlayKVZ::Instance.Get())
        SetActive(tractor->Rain, true);
    StartRoutine("RainEffect", RainEffect());
}

// The sky of each weather, by Weather.
const hh::SkyMaterialPtr& LevelHandlerKVZ::SkyOf(Weather weather) const {
    const hh::SkyMaterialPtr* skies[] = {&GreenSky, &SnowSky, &RainSky, &NightSky};
    return *skies[static_cast<size_t>(weather)];
}

void LevelHandlerKVZ::SetLightFor(const WeatherFacts& facts) {
    SetLight(facts.SunIntensity,
             facts.SoftShadows ? hh::LightShadows::Soft : hh::LightShadows::None);
}

void LevelHandlerKVZ::DressHillAndOffroad() {
    if (SelectedLevel > 14)
        return;
    const Weather weather = WeatherFor(LevelEnvironmentKind::HillAndOffroad, SelectedLevel + 1);
    const WeatherFacts& facts = FactsOf(weather);
    const bool snow = facts.Ground == GroundSet::Snow;
    SetTerrainLayers(HillandOffroadtrn.Get(), snow ? SnowTextures : GreenTextures);
    SetSkybox(SkyOf(weather));
    const hh::Ref<hh::GameObject>* trees[] = {&GreenTrees, &SnowTrees, &RainTrees};
    SetActive(*trees[static_cast<size_t>(facts.Trees)], true);
    SetLightFor(facts);
    SetMaterialTextures(snow);
    IsNight = weather == Weather::Night;
    if (facts.Rain)
        StartRain();
}

// The Bumpy ground has no trees or shared materials of its own to dress.
void LevelHandlerKVZ::DressBumpy() {
    if (SelectedLevel > 14)
        return;
    const Weather weather = WeatherFor(LevelEnvironmentKind::Bumpy, SelectedLevel + 1);
    const WeatherFacts& facts = FactsOf(weather);
    SetTerrainLayers(Bumpytrn.Get(), facts.Ground == GroundSet::Snow ? SnowTexturesforBumpy
                                                                     : GreenTexturesforBumpy);
    SetSkybox(SkyOf(weather));
    SetLightFor(facts);
    IsNight = weather == Weather::Night;
    if (facts.Rain)
        StartRain();
}

// City and Parking have no terrain, trees or shared materials to dress, and a green level keeps
// the scene's own sky.
void LevelHandlerKVZ::DressCityAndParking() {
    if (SelectedLevel > 14)
        return;
    const Weather weather = WeatherFor(LevelEnvironmentKind::City, SelectedLevel + 1);
    const WeatherFacts& facts = FactsOf(weather);
    if (weather != Weather::Green)
        SetSkybox(SkyOf(weather));
    SetLightFor(facts);
    if (facts.Rain)
        StartRain();
}

hh::Routine LevelHandlerKVZ::RainEffect() {
    if (hh::Light* light = DirectionalLight.Get()) {
        if (auto* thunder = light->Owner().GetComponent<hh::AudioSource>())
            thunder->SetEnabled(true);
    }
    // Lightning: a two-second flicker every seventeen seconds over a dim light.
    static constexpr struct {
        float Intensity;
        double Seconds;
    } kFlicker[] = {{1.0f, 0.5}, {1.5f, 0.5}, {0.5f, 0.5}, {1.0f, 0.5}, {kRainDimIntensity, 15.0}};
    for (;;) {
        for (const auto& step : kFlicker) {
            if (hh::Light* light = DirectionalLight.Get())
                light->Intensity = step.Intensity;
            co_await hh::WaitForSeconds(step.Seconds);
        }
    }
}

// The trailer decides which cargo panel opens, on top of the shared base panel, while the HUD's
// play and drag panels are hidden to make room for the choice.
void LevelHandlerKVZ::ShowCargoSelectionPanel() {
    SetActive(SelectedTrailer == 0   ? CargoSelectionPanel1.Get()
              : SelectedTrailer == 1 ? CargoSelectionPanel2.Get()
              : SelectedTrailer == 2 ? CargoSelectionPanel3.Get()
                                     : nullptr,
              true);
    SetActive(CargoSelectionPanelBase, true);
    if (PlayUIKVZ* hud = PlayUIKVZ::Instance.Get()) {
        SetActive(hud->PlayPanel, false);
        SetActive(hud->MobileDragPanel, false);
    }
    const GameManager* gm = GameManager::Instance();
    if (gm && gm->IsCityMode()) {
        SetActive(Arrow, true);
        // The arrow is shown at once, but its target is set only 1.5 seconds later.
        Invoke("SetArrowData", 1.5, [this] { SetArrowData(); });
    }
}

void LevelHandlerKVZ::SetArrowData() {
    hh::GameObject* arrow = Arrow.Get();
    ArrowFollowKVZ* follow = arrow ? arrow->GetComponent<ArrowFollowKVZ>() : nullptr;
    if (!follow)
        return;
    // The target is the child named "ParkingPoint" of the current city level. If the level or that
    // child is missing, the target is cleared, yet the look-at flag is still set.
    hh::GameObject* level = At(ForMode(LevelMode::City).Levels, SelectedLevel);
    hh::Transform* point = level ? level->GetTransform().Find("ParkingPoint") : nullptr;
    follow->ArrowTarget = point ? &point->Owner() : nullptr;
    follow->ArrowLookAtTarget = true;
}

void LevelHandlerKVZ::SelectCargo(int Cargo) {
    if (RunInput* run = RunInput::Current(); run && !run->Pass(RunAction::Cargo, Cargo))
        return;
    const ObjectList* cargo = SelectedTrailer == 0   ? &Trailer1Cargo
                              : SelectedTrailer == 1 ? &Trailer2Cargo
                              : SelectedTrailer == 2 ? &Trailer3Cargo
                                                     : nullptr;
    if (cargo)
        SetActive(At(*cargo, Cargo), true);
    if (PlayUIKVZ* hud = PlayUIKVZ::Instance.Get())
        hud->LoadingCargo();
    SetActive(CargoSelectionPanelBase, false);
    SetActive(CargoSelectionPanel1, false);
    SetActive(CargoSelectionPanel2, false);
    SetActive(CargoSelectionPanel3, false);
}

void LevelHandlerKVZ::Describe(hh::StateList& out) const {
    out.push_back({"SelectedLevel", SelectedLevel});
    out.push_back({"SelectedTractor", SelectedTractor});
    out.push_back({"SelectedTrailer", SelectedTrailer});
    out.push_back({"RewardAmount", RewardAmount});
}
