// SPDX-License-Identifier: GPL-3.0-or-later
// The driving scene's controller: turns the chosen mode, level, tractor and trailer into one
// playable level (placement, weather, hitch detector, view distance), then opens the cargo choice
// once the trailer is coupled and loads the chosen cargo. Holds the level's coin reward.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "state/LevelMode.h"
#include "state/Weather.h"

#include <array>
#include <vector>

class LevelHandlerKVZ : public hh::Component {
public:
    using ObjectList = std::vector<hh::Ref<hh::GameObject>>;

    // What the scene supplies for one mode. Every list has one entry per level, index = level
    // Id - 1.
    struct ModeObjects {
        ObjectList Levels; // level roots; City level roots have a child "ParkingPoint"
        ObjectList TractorStarts;
        ObjectList TrailerStarts;
        ObjectList DriverStarts;         // where the driver stands at the start, on foot
        hh::Ref<hh::GameObject> Minimap; // Parking has none
    };

    static hh::Ref<LevelHandlerKVZ> Instance;
    // The level is dressed for the night: the headlights come on with the engine.
    bool IsNight = false;

    hh::Ref<hh::Light> DirectionalLight; // its object also carries the rain's audio source
    hh::Ref<hh::GameObject> Road;
    hh::Ref<hh::GameObject> HillAndOffroadEnvironment;
    hh::Ref<hh::GameObject> CityEnvironment;
    hh::Ref<hh::GameObject> BumpyEnvironment;
    hh::Ref<hh::GameObject> ParkingEnvironment;
    hh::Ref<hh::GameObject> CargoSelectionPanelBase;
    hh::Ref<hh::GameObject> CargoSelectionPanel1;
    hh::Ref<hh::GameObject> CargoSelectionPanel2;
    hh::Ref<hh::GameObject> CargoSelectionPanel3;
    hh::MaterialPtr RockMat;
    hh::MaterialPtr RoadMat;
    hh::MaterialPtr RoadSidesMat;
    hh::TexturePtr RockSnowTex;
    hh::TexturePtr RockSimpleTex;
    hh::TexturePtr RoadSimpleTex;
    hh::TexturePtr RoadSnowTex;
    hh::TexturePtr RoadSideSimpleTex;
    hh::TexturePtr RoadSideSnowTex;
    hh::SkyMaterialPtr GreenSky;
    hh::SkyMaterialPtr NightSky;
    hh::SkyMaterialPtr SnowSky;
    hh::SkyMaterialPtr RainSky;
    hh::Ref<hh::GameObject> SnowTrees;
    hh::Ref<hh::GameObject> GreenTrees;
    hh::Ref<hh::GameObject> RainTrees;
    hh::Ref<hh::Terrain> HillandOffroadtrn;
    std::vector<hh::TexturePtr> SnowTextures;
    std::vector<hh::TexturePtr> GreenTextures;
    hh::Ref<hh::Terrain> Bumpytrn;
    std::vector<hh::TexturePtr> SnowTexturesforBumpy;
    std::vector<hh::TexturePtr> GreenTexturesforBumpy;
    hh::Ref<hh::GameObject> FirstPersonCharacter;
    hh::Ref<hh::Camera> ChaseCamera;
    hh::Ref<hh::Camera> FPCamera;
    hh::Ref<hh::GameObject> Arrow;
    ObjectList Tractors;             // index = tractor Id - 1
    ObjectList Trailers;             // index = trailer Id - 1
    ObjectList Trailer1AttachPoints; // one hitch detector per tractor, index = tractor index
    ObjectList Trailer2AttachPoints;
    ObjectList Trailer3AttachPoints;
    ObjectList Trailer1Cargo; // index = the cargo button's number
    ObjectList Trailer2Cargo;
    ObjectList Trailer3Cargo;
    std::array<ModeObjects, kLevelModeCount> Modes; // by ModeIndex

    int RewardAmount = 0;
    int SelectedLevel = 0;
    int SelectedTractor = 0;
    int SelectedTrailer = 0;

    // Far clipping of ChaseCamera and FPCamera = the stored view distance (Settings::CameraFar).
    void SetCameraFar();
    // Opens the cargo choice of the coupled trailer; in City mode the arrow follows 1.5 s later.
    void ShowCargoSelectionPanel();
    // Loads cargo number `Cargo` on the selected trailer and starts the HUD's cargo loading.
    void SelectCargo(int Cargo);
    void SetRewardAmount(int Reward) { RewardAmount = Reward; }
    void SetTrailerAttachPoint();

    ModeObjects& ForMode(LevelMode mode) { return Modes[static_cast<size_t>(ModeIndex(mode))]; }
    const ModeObjects& ForMode(LevelMode mode) const {
        return Modes[static_cast<size_t>(ModeIndex(mode))];
    }

    void Awake() override;
    void Describe(hh::StateList& out) const override;

private:
    void SetLevel();
    // Moves `object` onto the current mode's start marker of the selected level (one of the
    // three marker lists of ModeObjects) and activates it.
    void PlaceAtStart(hh::GameObject* object, ObjectList ModeObjects::*markers);
    void DressHillAndOffroad();
    void DressBumpy();
    void DressCityAndParking();
    void SetTerrainLayers(hh::Terrain* terrain, const std::vector<hh::TexturePtr>& textures);
    void SetMaterialTextures(bool snow);
    void SetLight(float intensity, hh::LightShadows shadows);
    void SetLightFor(const WeatherFacts& facts);
    const hh::SkyMaterialPtr& SkyOf(Weather weather) const;
    void StartRain();
    void SetArrowData();
    hh::Routine RainEffect();
};
