// SPDX-License-Identifier: GPL-3.0-or-later
// The driving scene of the component tests and benchmarks: exactly the objects the driving
// components need, named after their fields, and the first scene's persistent managers.
#pragma once

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "audio/SoundSetup.h"
#include "engine/adsdk/AdSdk.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "engine/sound/AudioSource.h"
#include "engine/sound/AudioSystem.h"
#include "engine/tween/Animator.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/ChaseCamera.h"
#include "engine/vehicle/TrailerController.h"
#include "engine/vehicle/VehicleController.h"
#include "gameplay/ArrowFollowKVZ.h"
#include "gameplay/DriverInput.h"
#include "gameplay/FirstPersonKVZ.h"
#include "gameplay/GamePlayKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/RunResultKVZ.h"
#include "gameplay/TrailerAttachKVZ.h"
#include "gameplay/TrailerAttachPointKVZ.h"
#include "state/GameLinks.h"
#include "state/GameManager.h"
#include "state/Settings.h"
#include "tests/support/RecordingAdNetwork.h"

#include <array>
#include <string>
#include <tuple>
#include <vector>

namespace drivingtest {

// Hands on the raw character pointer of the title, so each title must be null-terminated and
// outlive this call. BuildDrivingScene copies it into a std::string at once.
inline const char* ModeName(LevelMode m) {
    return LevelModeTitle(m).data();
}

// Sizes the level list and the three marker lists of each mode alike, so one 0-based index fits
// all four. The name and the id given to SelectLevel are one higher: index 4 is level 5.
inline constexpr int kLevels = 15;
inline constexpr int kTractors = 6;
// The trailer loop below picks the attach point and cargo lists by hand for exactly three
// trailers. A higher count would put the extra trailers' objects into the third trailer's lists.
inline constexpr int kTrailers = 3;
inline constexpr int kCargo = 3;

// Start markers are spread out so a placement can be traced to its marker: tractors at
// x = 100 + level, trailers at x = 200 + level, the driver at x = 300 + level, with the mode's
// number in z.
inline hh::Vec3 MarkerPosition(int kind, LevelMode mode, int levelIndex) {
    // `levelIndex` is 0-based: the trailer marker (kind 1) of level 5 has index 4 and lands at x =
    // 204. With fifteen levels the three blocks of x values cannot overlap, so x alone tells kind
    // and level.
    return hh::Vec3(100.0f * (kind + 1) + levelIndex, 50.0f, 10.0f * static_cast<int>(mode));
}

// The active flag is set before the caller gets the object back, so components added to an
// inactive object arrive while it is already off. A null parent makes a root object.
inline hh::GameObject* Make(const std::string& name, hh::GameObject* parent = nullptr,
                            bool active = true) {
    hh::GameObject* o = hh::GameObject::Create(name, parent);
    o->SetActive(active);
    return o;
}

// The driving scene: every object the driving components expect, named after its field.
inline void BuildDrivingScene() {
    Make("RenderSettings")->AddComponent<hh::RenderSettings>();

    // The HUD first: a real scene's canvas exists before the level is set up.
    hh::GameObject* canvas = Make("TractorCanvas", nullptr, false);
    // The HUD component sits on an active root object of its own, outside the canvas. Canvas and
    // panels can therefore start switched off without switching off the component that holds them.
    auto* hud = Make("PlayUI")->AddComponent<PlayUIKVZ>();
    hud->PlayPanel = Make("PlayPanel", canvas, false);
    hud->PausePanel = Make("PausePanel", canvas, false);
    hud->TimesUpPanel = Make("TimesUpPanel", canvas, false);
    hud->LevelFailPanel = Make("LevelFailPanel", canvas, false);
    hud->LevelCompletePanel = Make("LevelCompletePanel", canvas, false);
    hud->LoadingCargoPanel = Make("LoadingCargoPanel", canvas, false);
    hud->AttachTruckPanel = Make("AttachTruckPanel", canvas, false);
    hud->MobileDragPanel = Make("MobileDragPanel", canvas, false);
    hud->MinimapBG = Make("MinimapBG", canvas, false);
    hud->MinimapObj = Make("MinimapObj", canvas, false);
    // Children such as this one keep their own active flag on while the panel above them is off.
    // Showing the panel is then enough to show them, and ActiveSelf on the child says nothing
    // about the panel.
    hud->TimeLeft = Make("TimeLeft", hud->PlayPanel.Get())->AddComponent<hh::Text>();
    hud->RewardText = Make("RewardText", hud->LevelCompletePanel.Get())->AddComponent<hh::Text>();
    auto* result = hud->Owner().AddComponent<RunResultKVZ>();
    result->StarsText = Make("StarsText", hud->LevelCompletePanel.Get())->AddComponent<hh::Text>();
    result->RunTimeText =
        Make("RunTimeText", hud->LevelCompletePanel.Get())->AddComponent<hh::Text>();
    result->NewBestLabel = Make("NewBestLabel", hud->LevelCompletePanel.Get(), false);
    // Shares its name with the root arrow made further down for the level handler, but is a
    // separate object under the play panel. Look it up by its full path.
    hud->Arrow = Make("Arrow", hud->PlayPanel.Get(), false);
    hud->Steer = Make("Steer", hud->PlayPanel.Get());
    // The two headlight buttons start as a pair with exactly one of them switched on.
    hud->HeadlightsOn = Make("HeadlightsOn", hud->PlayPanel.Get());
    hud->HeadlightsOff = Make("HeadlightsOff", hud->PlayPanel.Get(), false);
    auto* slider = Make("CameraFarSlider", hud->PausePanel.Get())->AddComponent<hh::Slider>();
    slider->MinValue = static_cast<float>(Settings::CameraFar.Min);
    slider->MaxValue = static_cast<float>(Settings::CameraFar.Max);
    // The HUD's handler takes no argument, so the listener drops the slider's value. It captures
    // the HUD as a raw pointer, so the HUD must live as long as the slider can still call it.
    slider->OnValueChanged.AddListener([hud](float) { hud->OnCameraFarValueChange(); });
    hud->CameraFarSlider = slider;
    hud->CameraFarText = Make("CameraFarText", hud->PausePanel.Get())->AddComponent<hh::Text>();
    // This one rig is shared by the HUD, the on-foot driver, the tractors and the trailers, so
    // switching it off affects them all.
    hh::GameObject* chaseRig = Make("ChaseCameraObject");
    hud->ChaseCameraObject = chaseRig;

    auto* handler = Make("LevelHandler")->AddComponent<LevelHandlerKVZ>();
    handler->RewardAmount = 250;
    hh::GameObject* sun = Make("DirectionalLight");
    handler->DirectionalLight = sun->AddComponent<hh::Light>();
    // The thunder source shares the sun's object and is given to no handler field, so it can be
    // reached only through that object. It starts disabled and with PlayOnAwake off, so building
    // the scene makes no sound.
    auto* thunder = sun->AddComponent<hh::AudioSource>();
    thunder->PlayOnAwake = false;
    thunder->SetEnabled(false);
    handler->Road = Make("Road");
    // The four environments start off, unlike the road, so one found active later was switched on
    // after the scene was built.
    handler->HillAndOffroadEnvironment = Make("HillAndOffroadEnvironment", nullptr, false);
    handler->CityEnvironment = Make("CityEnvironment", nullptr, false);
    handler->BumpyEnvironment = Make("BumpyEnvironment", nullptr, false);
    handler->ParkingEnvironment = Make("ParkingEnvironment", nullptr, false);
    handler->CargoSelectionPanelBase = Make("CargoSelectionPanelBase", nullptr, false);
    handler->CargoSelectionPanel1 = Make("CargoSelectionPanel1", nullptr, false);
    handler->CargoSelectionPanel2 = Make("CargoSelectionPanel2", nullptr, false);
    handler->CargoSelectionPanel3 = Make("CargoSelectionPanel3", nullptr, false);
    // The modes are listed by hand instead of taken from kAllLevelModes: a mode that is not in
    // this list is given no minimap here.
    for (LevelMode mode : {LevelMode::Offroad, LevelMode::Hill, LevelMode::City, LevelMode::Bumpy})
        handler->ForMode(mode).Minimap = Make(std::string(LevelModeTitle(mode)) + "Minimap");
    handler->RockMat = hh::Material::Make("RockMat");
    handler->RoadMat = hh::Material::Make("RoadMat");
    handler->RoadSidesMat = hh::Material::Make("RoadSidesMat");
    // Each of these six textures has its own name and colour, so a test can tell from a material
    // which one was put on it.
    handler->RockSnowTex = hh::Texture::Solid(250, 250, 250, 255, "RockSnowTex");
    handler->RockSimpleTex = hh::Texture::Solid(120, 110, 100, 255, "RockSimpleTex");
    handler->RoadSimpleTex = hh::Texture::Solid(60, 60, 60, 255, "RoadSimpleTex");
    handler->RoadSnowTex = hh::Texture::Solid(230, 230, 235, 255, "RoadSnowTex");
    handler->RoadSideSimpleTex = hh::Texture::Solid(90, 80, 60, 255, "RoadSideSimpleTex");
    handler->RoadSideSnowTex = hh::Texture::Solid(240, 240, 240, 255, "RoadSideSnowTex");
    handler->GreenSky = hh::SkyMaterial::Day();
    handler->NightSky = hh::SkyMaterial::Night();
    handler->SnowSky = hh::SkyMaterial::Snow();
    handler->RainSky = hh::SkyMaterial::Rain();
    handler->SnowTrees = Make("SnowTrees", nullptr, false);
    handler->GreenTrees = Make("GreenTrees", nullptr, false);
    handler->RainTrees = Make("RainTrees", nullptr, false);
    // Each tuple holds pointers to the handler's own fields, so the copies made by the loop still
    // write into the handler. The first pass fills the hill and offroad terrain with its two
    // lists, the second the bumpy one.
    for (auto [name, field, snow, green] :
         {std::tuple{"HillandOffroadtrn", &handler->HillandOffroadtrn, &handler->SnowTextures,
                     &handler->GreenTextures},
          std::tuple{"Bumpytrn", &handler->Bumpytrn, &handler->SnowTexturesforBumpy,
                     &handler->GreenTexturesforBumpy}}) {
        auto* terrain = Make(name)->AddComponent<hh::Terrain>();
        terrain->Data = std::make_shared<hh::TerrainData>();
        // Two layers match the two snow and two green textures made below, so texture i has a
        // layer i to go with.
        terrain->Data->Layers.resize(2);
        *field = terrain;
        for (int i = 0; i < 2; ++i) {
            snow->push_back(hh::Texture::Solid(255, 255, 255, 255,
                                               std::string(name) + "Snow" + std::to_string(i)));
            green->push_back(hh::Texture::Solid(0, 200, 0, 255,
                                                std::string(name) + "Green" + std::to_string(i)));
        }
    }
    // This is the plain camera, on a child of the rig. The hh::ChaseCamera component of the same
    // name is added to the rig itself, in the tractor loop.
    handler->ChaseCamera = Make("ChaseCamera", chaseRig)->AddComponent<hh::Camera>();

    // The on-foot driver with its camera.
    hh::GameObject* fp = Make("FirstPersonCharacter", nullptr, false);
    handler->FirstPersonCharacter = fp;
    handler->FPCamera = Make("FPCamera", fp)->AddComponent<hh::Camera>();
    auto* driver = fp->AddComponent<FirstPersonKVZ>();
    // The same canvas that holds the HUD's panels, so the driver and the HUD act on one object.
    driver->TractorCanvas = canvas;
    driver->FPControlsPanel = Make("FPControlsPanel");
    driver->TractorCamera = chaseRig;
    driver->EnterText = Make("EnterText", nullptr, false);
    driver->EnterButton = Make("EnterButton", nullptr, false);

    hh::GameObject* arrow = Make("Arrow", nullptr, false);
    arrow->AddComponent<ArrowFollowKVZ>();
    handler->Arrow = arrow;

    for (int t = 0; t < kTractors; ++t) {
        hh::GameObject* tractor = Make("Tractor" + std::to_string(t + 1), nullptr, false);
        tractor->AddComponent<hh::VehicleController>();
        tractor->AddComponent<DriverInput>();
        auto* body = tractor->AddComponent<hh::Rigidbody>();
        body->SetMass(2000.0f);
        // Without gravity the tractor does not fall from the height it is put at, which is y = 50
        // for a start marker.
        body->SetUseGravity(false);
        tractor->AddComponent<hh::BoxCollider>()->Size = hh::Vec3(2.0f, 2.0f, 4.0f);
        auto* game = tractor->AddComponent<GamePlayKVZ>();
        game->DriverCamera = Make("DriverCamera", tractor, false);
        game->DriverCamera->AddComponent<hh::Camera>();
        game->TopCamera = Make("TopCamera", tractor, false);
        game->TopCamera->AddComponent<hh::Camera>();
        game->Headlights = Make("Headlights", tractor, false);
        game->Lights = Make("Lights", tractor, false);
        game->Rain = Make("Rain", tractor, false);
        // Only the first tractor finds no chase camera and adds one; the other five reuse it. The
        // trailers fetch the same component later, so this loop has to run before theirs or they
        // would get null.
        auto* chase = chaseRig->GetComponent<hh::ChaseCamera>();
        if (!chase)
            chase = chaseRig->AddComponent<hh::ChaseCamera>();
        game->ChaseCamera = chase;
        // Distance and height differ from the trailers' 11 and 4.5, so the chase camera's values
        // show whether the tractor's or the trailer's were applied.
        game->BodyCameraTpsDistance = 14.0f;
        game->BodyCameraTpsHeight = 6.0f;
        hh::GameObject* sounds = Make("All Audio Sources", tractor);
        for (const char* s : {"EngineStart", "EngineIdle"}) {
            auto* src = Make(s, sounds)->AddComponent<hh::AudioSource>();
            src->PlayOnAwake = false;
        }
        // List order follows the loop, so index 0 is "Tractor1", and the attach points below use
        // the same index.
        handler->Tractors.push_back(tractor);
    }

    for (int r = 0; r < kTrailers; ++r) {
        const std::string n = std::to_string(r + 1);
        hh::GameObject* trailer = Make("Trailer" + n, nullptr, false);
        auto* body = trailer->AddComponent<hh::Rigidbody>();
        body->SetUseGravity(false);
        // Frozen on all axes as well as free of gravity, the trailer body stays put until
        // something lifts the constraints.
        body->SetConstraints(hh::RigidbodyConstraints::FreezeAll);
        trailer->AddComponent<hh::BoxCollider>()->Size = hh::Vec3(2.0f, 1.0f, 3.0f);
        auto* joint = trailer->AddComponent<hh::ConfigurableJoint>();
        auto* controller = trailer->AddComponent<hh::TrailerController>();
        controller->SetEnabled(false);
        hh::GameObject* hitch = Make("TrailerHitch", trailer);
        hitch->Tag = "Trailer";
        hitch->GetTransform().SetLocalPosition(hh::Vec3(0.0f, 0.0f, 2.0f));
        auto* hitchCollider = hitch->AddComponent<hh::BoxCollider>();
        // As a trigger the hitch reports overlaps without pushing other bodies away.
        hitchCollider->IsTrigger = true;
        hitchCollider->Size = hh::Vec3(0.2f);
        auto* point = hitch->AddComponent<TrailerAttachPointKVZ>();
        point->WheelColliders = Make("WheelColliders", trailer, false);
        point->RootRigidbody = body;
        point->AttachingJoint = joint;
        point->TrailerController = controller;
        // Lies 0.3 farther back than the detectors, which sit at z = -2.2 on each tractor.
        point->TractorConnectedAnchor = hh::Vec3(0.0f, 0.0f, -2.5f);
        point->ChaseCamera = chaseRig->GetComponent<hh::ChaseCamera>();
        point->PickPoint = Make("PickPoint", trailer);
        point->TpsDistance = 11.0f;
        point->TpsHeight = 4.5f;
        handler->Trailers.push_back(trailer);
        auto& points = r == 0   ? handler->Trailer1AttachPoints
                       : r == 1 ? handler->Trailer2AttachPoints
                                : handler->Trailer3AttachPoints;
        auto& cargo = r == 0   ? handler->Trailer1Cargo
                      : r == 1 ? handler->Trailer2Cargo
                               : handler->Trailer3Cargo;
        // Every trailer puts one detector on every tractor, eighteen in all, each switched off.
        // "AttachPoint2_3" belongs to trailer 2 and hangs on tractor 3, at index 2 of the second
        // trailer's list. The tractors must already be in the handler's list.
        for (int t = 0; t < kTractors; ++t) {
            hh::GameObject* detector = Make("AttachPoint" + n + "_" + std::to_string(t + 1),
                                            handler->Tractors[static_cast<size_t>(t)].Get(), false);
            detector->GetTransform().SetLocalPosition(hh::Vec3(0.0f, 0.0f, -2.2f));
            detector->AddComponent<TrailerAttachKVZ>();
            points.push_back(detector);
        }
        // Cargo names count from 0 while trailer names count from 1: the first load of trailer 1
        // is "Cargo1_0".
        for (int c = 0; c < kCargo; ++c)
            cargo.push_back(Make("Cargo" + n + "_" + std::to_string(c), trailer, false));
    }

    for (LevelMode mode : kAllLevelModes) {
        // Has to be a reference: the lists filled through it belong to the handler, and a copy
        // would be thrown away.
        LevelHandlerKVZ::ModeObjects& objects = handler->ForMode(mode);
        for (int i = 0; i < kLevels; ++i) {
            hh::GameObject* level =
                Make(std::string(ModeName(mode)) + "Level" + std::to_string(i + 1), nullptr, false);
            // Only City levels get a parking point. Its x traces it to its level: 500 for level 1,
            // up to 514 for level 15.
            if (mode == LevelMode::City)
                Make("ParkingPoint", level)
                    ->GetTransform()
                    .SetPosition(hh::Vec3(500.0f + i, 0.0f, 500.0f));
            objects.Levels.push_back(level);
        }
        // The order must match the kind numbers of MarkerPosition: 0 for tractors, 1 for trailers,
        // 2 for the driver. Swapping two entries would give each list the other's positions.
        LevelHandlerKVZ::ObjectList* lists[] = {&objects.TractorStarts, &objects.TrailerStarts,
                                                &objects.DriverStarts};
        for (int kind = 0; kind < 3; ++kind) {
            for (int i = 0; i < kLevels; ++i) {
                // All markers have the same name, so they are told apart by position or list
                // index, not by lookup.
                hh::GameObject* m = Make("Marker");
                m->GetTransform().SetPosition(MarkerPosition(kind, mode, i));
                // A quarter turn instead of none, so a placement that takes over the marker's
                // rotation differs from one that leaves an object unturned.
                m->GetTransform().SetEulerAngles(hh::Vec3(0.0f, 90.0f, 0.0f));
                lists[kind]->push_back(m);
            }
        }
    }
    handler->Arrow = arrow;
}
// The first scene's persistent managers: game state, sound and ads.
inline void BuildBootScene() {
    hh::GameObject::Create("GameManager")->AddComponent<GameManager>();
    BuildSoundManagerObject();
    hh::GameObject* adsObject = hh::GameObject::Create("AdsManager");
    auto* ads = adsObject->AddComponent<AdsManager>();
    ads->InterstitialAdId = "interstitial";
    ads->RewardedVideoId = "video";
    // Creates the handler list with one entry; this must come before the access to entry 0 on the
    // next line.
    ads->BannerHandler.emplace(1);
    (*ads->BannerHandler)[0].Id = "banner";
    hh::GameObject* panel = hh::GameObject::Create("AdMayAppearPanel", adsObject);
    panel->SetActive(false);
    ads->AdMayAppearPanel = panel;
}

// Selects the mode, level (1-based), tractor and trailer (0-based) as the menu would.
inline void SelectLevel(LevelMode mode, int levelId, int tractor, int trailer) {
    // Needs the boot scene loaded, and one frame run after it so that the tractor and trailer
    // lists are filled before they are read below.
    GameManager& gm = *GameManager::Instance();
    gm.SetMode(mode);
    // Clears the choice of every mode, so that a second call in the same test leaves no level
    // selected in the mode played before. It must come before SelectLevel, or it would wipe the
    // new choice too.
    for (LevelMode m : kAllLevelModes)
        gm.Progress(m).SelectedLevel.reset();
    gm.SelectLevel(mode, levelId);
    gm.SelectedTractor = gm.TractorsList.At(tractor);
    gm.SelectedTrailer = gm.TrailersList.At(trailer);
}

} // namespace drivingtest
