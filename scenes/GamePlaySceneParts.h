// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces the "GamePlayKVZ" builder puts together: environments, level roots with their
// volumes and markers, tractors and trailers, and the HUD. Internal to the scene files.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "scenes/levels/LevelData.h"
#include "scenes/levels/LevelEnvironment.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class FirstPersonKVZ;
class FootWalker;
namespace hh {
class Rigidbody;
class VehicleController;
} // namespace hh

class LevelHandlerKVZ;
class PlayUIKVZ;

namespace gameplay_scene {

// The mode and level the scene is built for (the game manager's choice).
struct Selection {
    LevelMode Mode = LevelMode::Hill;
    int Level = 1;   // 1-based
    int Tractor = 0; // list index
    int Trailer = 0;
};
Selection CurrentSelection();

// Environments: builds the four roots (inactive) and fills the one `mode` plays in, with the
// handler's environment, terrain, road, tree, material and texture fields of that one (the
// others would be made for a level that never shows them).
void BuildEnvironments(LevelHandlerKVZ& handler, LevelMode mode);

// Whether the selected level can be played; when not, builds instead the one object that sends
// the player back to the menu (the level file's fault is in the log already).
bool SelectedLevelPlayable(const Selection& selection);

// Level roots (all modes, fifteen each), start markers, and the volumes of the selected level.
// The fail surfaces get the HUD's play panel and the HUD itself.
void BuildLevels(LevelHandlerKVZ& handler, const Selection& selection, PlayUIKVZ& hud);

// Six tractors, three trailers with their cargo, and the hitch detectors of every pair.
void BuildVehicles(LevelHandlerKVZ& handler, hh::GameObject& chaseCamera);

// The driving HUD on its own canvas ("TractorCanvas", built inactive), with every panel the HUD
// controller switches and the level handler's cargo choice.
hh::GameObject* BuildHud(PlayUIKVZ& hud, LevelHandlerKVZ& handler);
// The driven tractor's gear selector on the HUD's play panel.
void BuildGearSelector(PlayUIKVZ& hud, hh::GameObject& tractor);
// The on-foot canvas ("FPCanvas"): hints, the walking stick, the get-in prompt and Enter button.
hh::GameObject* BuildOnFootHud(FirstPersonKVZ& fp, FootWalker& walker);

// The rig's wheels take tractor `index`'s design: its tyre sizes, standing on the same ground.
void FitWheels(int index, hh::GameObject& tractor);
// Gives tractor `index` (catalog order) its handling from the machine table, on its weight,
// geared on the wheels the rig stands on (fit them first).
void TuneTractor(int index, hh::VehicleController& vehicle, hh::Rigidbody& body);

// A procedural texture made once per run and shared by every later build of the scene: making
// them is most of the scene's build time.
hh::TexturePtr CachedTexture(const std::string& key, const std::function<hh::TexturePtr()>& make);

// A mesh with a material under `parent`.
hh::GameObject* AddMesh(const std::string& name, hh::GameObject* parent, hh::MeshPtr mesh,
                        hh::MaterialPtr material, hh::Vec3 position,
                        hh::Vec3 euler = hh::Vec3(0.0f));

} // namespace gameplay_scene
