// SPDX-License-Identifier: GPL-3.0-or-later
// Scenery with character for the environments: farmsteads (farmhouse, barn, silo, fenced yard,
// hedges) and bushes over the Hill and Offroad country, and the city's facades, doors, roofs,
// road markings and street lamps. Repeated props are merged per group into a few meshes.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "scenes/art/MeshKit.h"

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace art {

// A round patch the route-side scenery stays out of: a hurdle, a pool, a gate, a start.
struct KeepOut {
    hh::Vec2 Center;
    float Radius;
};

// What the country scenery needs to know of the ground.
struct Country {
    hh::Vec2 Min, Max;
    std::function<float(float, float)> GroundHeight;
    std::function<float(float, float)> DistanceToRoad;
    std::vector<hh::Vec2> KeepClear;           // points of every level's routes, starts and goals
    std::vector<std::vector<hh::Vec2>> Routes; // every level's way over this ground
    std::vector<size_t> Dressed;               // those of Routes the route-side scenery lines
    std::vector<std::vector<hh::Vec2>> Roads;  // the roads' centrelines, closed ones closed
    std::vector<KeepOut> KeepOff;              // what lies along those ways, and the farmyards
};

// How far the route-side scenery keeps from every route's centreline: the rig driving a little
// wide brushes nothing, and what it could hit (rocks, trunks) stands further off.
inline constexpr float kRoutesideClear = 9.0f;
inline constexpr float kRoutesideSolidClear = 12.0f;

// Materials the weather changes: roofs take snow, lamps glow at night.
struct WeatherMaterials {
    std::vector<hh::MaterialPtr> Roofs;
    std::vector<hh::MaterialPtr> Foliage; // hedges and bushes: a lighter dusting of snow
    std::vector<hh::MaterialPtr> Lamps;
    std::vector<hh::MaterialPtr> Windows; // lit from inside whenever the lamps are
    // The upper floors' rooms that have their lights on: each material glows its own colour
    // while the lamps are lit, and is plain glass by day.
    std::vector<std::pair<hh::MaterialPtr, hh::Vec3>> Rooms;
    std::vector<hh::MaterialPtr> WetGround; // roads and pavements that shine in the rain
    // What shows only while the lamps are lit: pools of light under them, the lit rooms.
    std::vector<hh::Ref<hh::GameObject>> LampGlows;
};

// Farmsteads and bushes under `root`, clear of the roads and of `country.KeepClear`; buildings
// are solid. Each farmyard is added to `country.KeepOff`. Returns how many farmsteads found room.
int BuildCountryside(hh::GameObject* root, Country& country, WeatherMaterials& weather);

// Field edges along the dressed of `country.Routes`: hedgerows, post-and-rail fences with a gate,
// strips of standing crop behind them, bushes, rocks (in `rock`) and trees, clear of the routes by
// the distances above, of every route and road and of `country.KeepOff`; rocks and trunks are
// solid. Returns how many pieces found room.
int BuildRouteside(hh::GameObject* root, const Country& country, const hh::MaterialPtr& rock,
                   WeatherMaterials& weather);

// The city's buildings. Each is a solid box already in place; Dress gives it a facade and adds its
// doors, shop windows, cornice, roof and lit rooms to the meshes of its street block, and Finish
// puts those under `root`: a few draws per block instead of a few per building.
class CityBlocks {
public:
    explicit CityBlocks(float blockSize) : blockSize_(blockSize) {}
    // `variant` picks the brick's tint.
    void Dress(hh::GameObject* building, hh::Vec3 size, int variant, WeatherMaterials& weather);
    void Finish(hh::GameObject* root, WeatherMaterials& weather);

private:
    // How a lit room looks at night: warm lamplight, the cool of a screen or a strip light, a
    // lamp behind curtains.
    enum Room { Warm, Cool, Dim, kRoomKinds };
    struct Block {
        MeshBuilder Roofs, Cornices, Doors, Shops;
        MeshBuilder Rooms[kRoomKinds];
    };

    float blockSize_;
    std::map<std::pair<int, int>, Block> blocks_;
};
// Dashed centre lines and stop lines on every street, and street lamps along the pavements.
void BuildStreets(hh::GameObject* root, const std::vector<float>& streetLines, hh::Vec2 min,
                  hh::Vec2 max, WeatherMaterials& weather);
// Street lamps round the parking lot's walls, standing outside them with their heads over the
// edge of the lot, lit as the city's are.
void BuildLotLamps(hh::GameObject* root, hh::Vec2 min, hh::Vec2 max, WeatherMaterials& weather);

} // namespace art
