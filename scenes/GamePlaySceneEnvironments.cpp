// SPDX-License-Identifier: GPL-3.0-or-later
// The driving scene's four environments, made from the level environments' data: terrains with
// their colliders and weather layers, the Hill road network, trees, the city's streets and
// buildings, and the parking lot.
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/StaticBatch.h"
#include "engine/render/Terrain.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "scenes/GamePlaySceneParts.h"
#include "scenes/art/SceneryArt.h"
#include "scenes/art/WeatherLook.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <map>
#include <vector>

namespace gameplay_scene {

using namespace hh;

TexturePtr CachedTexture(const std::string& key, const std::function<TexturePtr()>& make) {
    static std::map<std::string, TexturePtr> made;
    TexturePtr& texture = made[key];
    if (!texture)
        texture = make();
    return texture;
}

GameObject* AddMesh(const std::string& name, GameObject* parent, MeshPtr mesh, MaterialPtr material,
                    Vec3 position, Vec3 euler) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(position);
    o->GetTransform().SetLocalEulerAngles(euler);
    o->AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

namespace {

// The square the scenery's batches are cut into: a few in view at once, culled as a whole.
constexpr float kSceneryCell = 256.0f;

// A solid box: a mesh and a static collider of the same size.
GameObject* AddSolidBox(const std::string& name, GameObject* parent, MaterialPtr material,
                        Vec3 center, Vec3 size, float yaw) {
    GameObject* o = AddMesh(name, parent, Mesh::Box(size, 2.0f), std::move(material), center,
                            {0.0f, yaw, 0.0f});
    o->AddComponent<BoxCollider>()->Size = size;
    return o;
}

// The terrain object: rendered heightfield and its collider, cornered at the field's origin.
Terrain* AddTerrain(const std::string& name, GameObject* parent, const Heightfield& field,
                    const std::vector<TexturePtr>& layers) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition({field.Origin.x, 0.0f, field.Origin.y});
    const Vec2 size{(field.Columns - 1) * field.CellSize, (field.Rows - 1) * field.CellSize};
    auto data = TerrainData::FromFunction(field.Columns, size, [&](float x, float z) {
        return field.HeightAt(x + field.Origin.x, z + field.Origin.y);
    });
    // Layer 0 on the flats, 1 on the steep, 2 in the hollows (mud or ice).
    data->Layers.clear();
    for (size_t i = 0; i < layers.size(); ++i)
        data->Layers.emplace_back(layers[i], i == 1 ? 6.0f : 10.0f);
    if (data->Layers.size() >= 2) {
        data->Layers[1].MinSlope = 16.0f;
        data->Layers[1].Blend = 6.0f;
    }
    if (data->Layers.size() >= 3) {
        data->Layers[2].MaxHeight = field.MinHeight() + 1.5f;
        data->Layers[2].MaxSlope = 10.0f;
    }
    data->MarkChanged();
    Terrain* terrain = o->AddComponent<Terrain>();
    terrain->Data = data;
    o->AddComponent<TerrainCollider>()->SetHeights(field.Columns, field.Rows, field.Heights, size.x,
                                                   size.y);
    return terrain;
}

// A strip following a road's centreline, just above the levelled ground.
MeshPtr RoadStrip(const LevelRoad& road, float width, float lift) {
    auto mesh = std::make_shared<Mesh>();
    mesh->Name = road.Name;
    const size_t n = road.Points.size();
    float along = 0.0f;
    const size_t count = road.Closed ? n + 1 : n;
    for (size_t k = 0; k < count; ++k) {
        const Vec3 p = road.Points[k % n];
        const Vec3 prev = road.Points[(k + n - 1) % n], next = road.Points[(k + 1) % n];
        Vec3 dir = (k == 0 && !road.Closed)           ? next - p
                   : (k + 1 >= count && !road.Closed) ? p - prev
                                                      : next - prev;
        dir.y = 0.0f;
        dir = glm::normalize(dir);
        const Vec3 side{dir.z, 0.0f, -dir.x};
        if (k > 0)
            along += glm::distance(p, road.Points[(k - 1) % n]);
        for (float s : {-0.5f, 0.5f}) {
            MeshVertex v;
            v.Position = p + side * (s * width) + Vec3(0, lift, 0);
            v.Uv = {s + 0.5f, along / width};
            mesh->Vertices.push_back(v);
        }
    }
    for (uint32_t k = 0; k + 1 < count; ++k) {
        const uint32_t a = 2 * k, b = a + 1, c = a + 2, d = a + 3;
        mesh->Indices.insert(mesh->Indices.end(), {a, c, b, b, c, d});
    }
    mesh->MarkChanged();
    return mesh;
}

// A stand of simple trees away from the roads, placed by a fixed pattern.
GameObject* AddTrees(const std::string& name, GameObject* parent, const LevelEnvironment& env,
                     MaterialPtr trunk, MaterialPtr crown, uint32_t seed) {
    GameObject* trees = GameObject::Create(name, parent);
    auto trunkMesh = Mesh::Cylinder(0.25f, 3.0f, 8);
    auto crownMesh = Mesh::Cone(1.8f, 5.0f, 10);
    int placed = 0;
    for (int i = 0; i < 600 && placed < 160; ++i) {
        const float x = env.Min.x + 20 +
                        std::fmod(std::fabs(ValueNoise(i * 1.37f, 3.1f, seed)) * 977.0f * (i + 1),
                                  env.Max.x - env.Min.x - 40);
        const float z = env.Min.y + 20 +
                        std::fmod(std::fabs(ValueNoise(5.3f, i * 1.91f, seed)) * 977.0f * (i + 1),
                                  env.Max.y - env.Min.y - 40);
        if (env.DistanceToRoad(x, z) < 18.0f)
            continue;
        const float y = env.GroundHeight(x, z);
        GameObject* tree = GameObject::Create("Tree", trees);
        tree->GetTransform().SetLocalPosition({x, y, z});
        AddMesh("Trunk", tree, trunkMesh, trunk, {0, 1.5f, 0});
        AddMesh("Crown", tree, crownMesh, crown, {0, 2.5f, 0});
        ++placed;
    }
    // Each weather's stand is switched on by itself, so it draws as its own batches.
    trees->AddComponent<StaticBatch>()->CellSize = kSceneryCell;
    trees->SetActive(false);
    return trees;
}

// What the country scenery of a ground needs: its shape and roads, and every way the levels of
// `modes` drive over it with what lies along them; the ways of `dressed` are lined with scenery.
art::Country CountryOf(const LevelEnvironment& env, std::initializer_list<LevelMode> modes,
                       LevelMode dressed) {
    art::Country country;
    country.Min = env.Min;
    country.Max = env.Max;
    country.GroundHeight = [&env](float x, float z) { return env.GroundHeight(x, z); };
    country.DistanceToRoad = [&env](float x, float z) { return env.DistanceToRoad(x, z); };
    for (const LevelRoad& r : env.Roads) {
        std::vector<Vec2> line;
        for (const Vec3& p : r.Points)
            line.push_back({p.x, p.z});
        if (r.Closed && !line.empty())
            line.push_back(line.front());
        country.Roads.push_back(std::move(line));
    }
    for (LevelMode mode : modes) {
        for (int n = 1; n <= kLevelsPerMode; ++n) {
            const LevelData* level = PlayedLevel(mode, n);
            if (!level)
                continue;
            auto keep = [&](const LevelPoint& p) { country.KeepClear.push_back({p.X, p.Z}); };
            for (const LevelPoint& p : level->Route)
                keep(p);
            for (const LevelPlacement* p : {&level->Tractor, &level->Trailer, &level->Driver})
                keep(p->Position);
            keep(level->Parking.Center);
            // The way the rig goes, backing from the trailer's spot onto the route, and what
            // lies along it.
            std::vector<Vec2> way{{level->Trailer.Position.X, level->Trailer.Position.Z}};
            for (const LevelPoint& p : level->Route)
                way.push_back({p.X, p.Z});
            if (mode == dressed)
                country.Dressed.push_back(country.Routes.size());
            country.Routes.push_back(std::move(way));
            auto keepOff = [&](const LevelBox& box, float margin) {
                const float reach = 0.5f * std::hypot(box.Size.x, box.Size.z);
                country.KeepOff.push_back({{box.Center.X, box.Center.Z}, reach + margin});
            };
            for (const auto* boxes :
                 {&level->Hurdles, &level->Water, &level->Gates, &level->FailSurfaces})
                for (const LevelBox& box : *boxes)
                    keepOff(box, 3.0f);
            for (const LevelLandslide& slide : level->Landslides) {
                keepOff(slide.Trigger, 3.0f);
                for (const LevelPoint& stone : slide.Stones)
                    country.KeepOff.push_back({{stone.X, stone.Z}, 6.0f});
            }
            keepOff(level->GetInZone, 3.0f);
            keepOff(level->Parking, 6.0f);
            for (const LevelPlacement* p : {&level->Tractor, &level->Trailer, &level->Driver})
                country.KeepOff.push_back({{p->Position.X, p->Position.Z}, 12.0f});
        }
    }
    return country;
}

void BuildHillAndOffroad(LevelHandlerKVZ& handler, GameObject* root,
                         art::WeatherMaterials& weather) {
    const LevelEnvironment& env = SharedEnvironment(LevelEnvironmentKind::HillAndOffroad);
    handler.GreenTextures = {CachedTexture("Grass()", [] { return ProceduralTextures::Grass(); }),
                             CachedTexture("Rock()", [] { return ProceduralTextures::Rock(); }),
                             CachedTexture("Dirt()", [] { return ProceduralTextures::Dirt(); })};
    handler.SnowTextures = {
        CachedTexture("Snow()", [] { return ProceduralTextures::Snow(); }),
        CachedTexture("SnowRock()", [] { return ProceduralTextures::SnowRock(); }),
        CachedTexture("Snow(256, 21)", [] { return ProceduralTextures::Snow(256, 21); })};
    handler.HillandOffroadtrn =
        AddTerrain("HillandOffroadtrn", root, env.Terrain, handler.GreenTextures);

    handler.RoadSimpleTex = CachedTexture("Road()", [] { return ProceduralTextures::Road(); });
    handler.RoadSnowTex =
        CachedTexture("SnowRoad()", [] { return ProceduralTextures::SnowRoad(); });
    handler.RoadSideSimpleTex =
        CachedTexture("RoadSide()", [] { return ProceduralTextures::RoadSide(); });
    handler.RoadSideSnowTex =
        CachedTexture("SnowRoadSide()", [] { return ProceduralTextures::SnowRoadSide(); });
    handler.RockSimpleTex =
        CachedTexture("Rock(256, 31)", [] { return ProceduralTextures::Rock(256, 31); });
    handler.RockSnowTex =
        CachedTexture("SnowRock(256, 32)", [] { return ProceduralTextures::SnowRock(256, 32); });
    handler.RoadMat = Material::Make("RoadMat", Vec4(1.0f), handler.RoadSimpleTex);
    handler.RoadSidesMat = Material::Make("RoadSidesMat", Vec4(1.0f), handler.RoadSideSimpleTex);
    handler.RockMat = Material::Make("RockMat", Vec4(1.0f), handler.RockSimpleTex);

    GameObject* road = GameObject::Create("Road", root);
    for (const LevelRoad& r : env.Roads) {
        GameObject* o = GameObject::Create(r.Name, road);
        AddMesh("RoadSides", o, RoadStrip(r, r.Width + 3.0f, 0.04f), handler.RoadSidesMat,
                Vec3(0.0f));
        AddMesh("RoadSurface", o, RoadStrip(r, r.Width, 0.07f), handler.RoadMat, Vec3(0.0f));
    }
    road->AddComponent<StaticBatch>()->CellSize = kSceneryCell; // Offroad levels hide it
    handler.Road = road;

    // Farmsteads and bushes, kept off every Hill and Offroad level's way.
    // The Hill levels keep to the roads, which have their own verges and farms; the Offroad ways
    // cross open country and are lined with field edges.
    art::Country country =
        CountryOf(env, {LevelMode::Hill, LevelMode::Offroad}, LevelMode::Offroad);
    art::BuildCountryside(GameObject::Create("Countryside", root), country, weather);
    // Hedgerows, fences and gates, crop, bushes, rocks and trees along every level's way.
    art::BuildRouteside(GameObject::Create("Routeside", root), country, handler.RockMat, weather);

    // Boulders dressing the hills, well off the roads and off every level's way: a trailer
    // cutting a corner beside its route must not find one.
    GameObject* rocks = GameObject::Create("Rocks", root);
    auto boulder = Mesh::Sphere(1.0f, 8, 10);
    for (int i = 0; i < 60; ++i) {
        const float a = i * 2.399f, r = 60.0f + 7.3f * i;
        const float x = std::sin(a) * r, z = std::cos(a) * r;
        if (!env.Contains(x, z, 10) || env.DistanceToRoad(x, z) < 20.0f)
            continue;
        constexpr float kRockClear = 12.0f; // route points lie about 8 m apart
        if (std::any_of(country.KeepClear.begin(), country.KeepClear.end(),
                        [&](Vec2 p) { return glm::length(p - Vec2(x, z)) < kRockClear; }))
            continue;
        const float size = 1.0f + 0.4f * (i % 4);
        GameObject* rock = AddMesh("Rock", rocks, boulder, handler.RockMat,
                                   {x, env.GroundHeight(x, z) + 0.3f * size, z});
        rock->GetTransform().SetLocalScale({size * 1.3f, size * 0.8f, size});
        rock->AddComponent<SphereCollider>()->Radius = 1.0f;
    }

    weather.WetGround.push_back(handler.RoadMat);

    // One stand of trees per weather, on the same spots: the level handler shows one of them.
    auto bark = Material::Make("Bark", Vec4(1.0f),
                               CachedTexture("Bark()", [] { return ProceduralTextures::Bark(); }));
    const struct {
        const char* Name;
        const char* Leaves; // the crowns' material
        Vec4 Tint;
        const char* TextureKey;
        TexturePtr (*Texture)();
        Ref<GameObject> LevelHandlerKVZ::*Field;
    } stands[] = {
        {"GreenTrees", "Leaves", Vec4(1.0f), "Leaves()",
         [] { return ProceduralTextures::Leaves(); }, &LevelHandlerKVZ::GreenTrees},
        {"SnowTrees", "SnowLeaves", Vec4(1.0f), "SnowLeaves()",
         [] { return ProceduralTextures::SnowLeaves(); }, &LevelHandlerKVZ::SnowTrees},
        {"RainTrees", "WetLeaves", Vec4(0.7f, 0.8f, 0.7f, 1.0f), "Leaves()",
         [] { return ProceduralTextures::Leaves(); }, &LevelHandlerKVZ::RainTrees},
    };
    constexpr uint32_t kTreeSeed = 41u;
    for (const auto& t : stands) {
        auto leaves = Material::Make(t.Leaves, t.Tint, CachedTexture(t.TextureKey, t.Texture));
        handler.*t.Field = AddTrees(t.Name, root, env, bark, leaves, kTreeSeed);
    }
}

void BuildBumpy(LevelHandlerKVZ& handler, GameObject* root, art::WeatherMaterials& weather) {
    const LevelEnvironment& env = SharedEnvironment(LevelEnvironmentKind::Bumpy);
    handler.GreenTexturesforBumpy = {
        // Churned, rutted ground where the tracks run, rock on the steep, grass in the hollows.
        CachedTexture("Mud(256, 51)", [] { return ProceduralTextures::Mud(256, 51); }),
        CachedTexture("Rock(256, 52)", [] { return ProceduralTextures::Rock(256, 52); }),
        CachedTexture("Grass(256, 53)", [] { return ProceduralTextures::Grass(256, 53); })};
    handler.SnowTexturesforBumpy = {
        CachedTexture("Snow(256, 54)", [] { return ProceduralTextures::Snow(256, 54); }),
        CachedTexture("SnowRock(256, 55)", [] { return ProceduralTextures::SnowRock(256, 55); }),
        CachedTexture("Snow(256, 56)", [] { return ProceduralTextures::Snow(256, 56); })};
    handler.Bumpytrn = AddTerrain("Bumpytrn", root, env.Terrain, handler.GreenTexturesforBumpy);
    // The rough ground's field edges along every Bumpy level's way. Its rocks take the snow as
    // the hedges do, since its levels swap no rock textures.
    static const MaterialPtr rock = [] {
        auto m = Material::Make(
            "BumpyRock", Vec4(0.8f, 0.78f, 0.75f, 1.0f),
            CachedTexture("Rock(256, 52)", [] { return ProceduralTextures::Rock(256, 52); }));
        m->Smoothness = 0.15f;
        return m;
    }();
    weather.Foliage.push_back(rock);
    art::BuildRouteside(GameObject::Create("Routeside", root),
                        CountryOf(env, {LevelMode::Bumpy}, LevelMode::Bumpy), rock, weather);
}

void BuildFlatGround(GameObject* root, const LevelEnvironment& env, MaterialPtr material) {
    const Vec2 size = env.Max - env.Min, centre = (env.Max + env.Min) * 0.5f;
    GameObject* ground = AddMesh("Ground", root, Mesh::Plane(size, 8, size.x / 8.0f), material,
                                 {centre.x, 0.0f, centre.y});
    auto* collider = ground->AddComponent<BoxCollider>();
    collider->Size = {size.x, 1.0f, size.y};
    collider->Center = {0.0f, -0.5f, 0.0f};
}

void BuildCity(GameObject* root, art::WeatherMaterials& weather) {
    const LevelEnvironment& env = SharedEnvironment(LevelEnvironmentKind::City);
    auto asphalt =
        Material::Make("Asphalt", Vec4(1.0f),
                       CachedTexture("Asphalt()", [] { return ProceduralTextures::Asphalt(); }));
    BuildFlatGround(root, env, asphalt);
    weather.WetGround.push_back(asphalt);
    auto concrete =
        Material::Make("Concrete", Vec4(1.0f),
                       CachedTexture("Concrete()", [] { return ProceduralTextures::Concrete(); }));
    const Vec4 facades[] = {{0.80f, 0.74f, 0.66f, 1},
                            {0.62f, 0.66f, 0.72f, 1},
                            {0.72f, 0.56f, 0.48f, 1},
                            {0.86f, 0.84f, 0.80f, 1}};
    std::vector<MaterialPtr> walls;
    for (const Vec4& c : facades)
        walls.push_back(Material::Make("Facade", c, CachedTexture("Concrete(256, 61)", [] {
                                           return ProceduralTextures::Concrete(256, 61);
                                       })));
    GameObject* blocks = GameObject::Create("Buildings", root);
    art::CityBlocks details(80.0f); // the street grid's pitch
    int i = 0;
    for (const EnvironmentSolid& s : env.Solids) {
        const MaterialPtr& m =
            s.Type == EnvironmentSolid::Kind::Building ? walls[i++ % walls.size()] : concrete;
        GameObject* o =
            AddSolidBox(s.Type == EnvironmentSolid::Kind::Building ? "Building" : "Wall", blocks, m,
                        s.Center, s.Size, s.YawDegrees);
        if (s.Type == EnvironmentSolid::Kind::Building)
            details.Dress(o, s.Size, i, weather);
    }
    details.Finish(blocks, weather);
    // Pavements along every street: low kerbs the traffic keeps off.
    auto paving = Material::Make(
        "Pavement", Vec4(0.85f, 0.85f, 0.82f, 1.0f),
        CachedTexture("Concrete(128, 62)", [] { return ProceduralTextures::Concrete(128, 62); }));
    paving->Tiling = {1.0f, 40.0f};
    weather.WetGround.push_back(paving);
    for (float line : env.StreetLines) {
        for (float side : {-1.0f, 1.0f}) {
            AddMesh("Pavement", root, Mesh::Box({4.0f, 0.05f, env.Max.y - env.Min.y}), paving,
                    {line + side * 10.0f, 0.025f, 0.0f});
            AddMesh("Pavement", root, Mesh::Box({env.Max.x - env.Min.x, 0.05f, 4.0f}), paving,
                    {0.0f, 0.025f, line + side * 10.0f});
        }
    }
    art::BuildStreets(root, env.StreetLines, env.Min, env.Max, weather);
}

void BuildParking(GameObject* root, art::WeatherMaterials& weather) {
    const LevelEnvironment& env = SharedEnvironment(LevelEnvironmentKind::Parking);
    auto lot = Material::Make(
        "LotAsphalt", Vec4(0.85f, 0.85f, 0.85f, 1.0f),
        CachedTexture("Asphalt(256, 71)", [] { return ProceduralTextures::Asphalt(256, 71); }));
    BuildFlatGround(root, env, lot);
    // The lot shines in the rain as the city's streets do.
    weather.WetGround.push_back(lot);
    auto kerb = Material::Make("Kerb", Vec4(0.9f, 0.9f, 0.88f, 1.0f));
    auto cone = Material::Make("Cone", Vec4(1.0f, 0.45f, 0.05f, 1.0f));
    auto wall = Material::Make(
        "LotWall", Vec4(0.6f, 0.6f, 0.62f, 1.0f),
        CachedTexture("Concrete(256, 72)", [] { return ProceduralTextures::Concrete(256, 72); }));
    for (const EnvironmentSolid& s : env.Solids) {
        switch (s.Type) {
        case EnvironmentSolid::Kind::Cone: {
            GameObject* o = AddMesh("Cone", root, Mesh::Cone(s.Size.x * 0.5f, s.Size.y, 12), cone,
                                    s.Center - Vec3(0, s.Size.y * 0.5f, 0));
            auto* c = o->AddComponent<BoxCollider>();
            c->Size = s.Size;
            c->Center = {0, s.Size.y * 0.5f, 0};
            break;
        }
        case EnvironmentSolid::Kind::Wall:
            AddSolidBox("Wall", root, wall, s.Center, s.Size, s.YawDegrees);
            break;
        default:
            AddSolidBox("Kerb", root, kerb, s.Center, s.Size, s.YawDegrees);
            break;
        }
    }
    art::BuildLotLamps(root, env.Min, env.Max, weather);
}

} // namespace

void BuildEnvironments(LevelHandlerKVZ& handler, LevelMode mode) {
    // The grounds are made once per run and shared (from the loading scene on, see
    // BuildEnvironmentsAhead); they are waited for where they are used, and below at the latest.
    std::vector<std::future<void>> grounds;
    for (LevelEnvironmentKind kind :
         {LevelEnvironmentKind::Bumpy, LevelEnvironmentKind::City, LevelEnvironmentKind::Parking})
        grounds.push_back(std::async(std::launch::async, [kind] { SharedEnvironment(kind); }));
    GameObject* weatherObject = GameObject::Create("WeatherLook");
    auto* weather = weatherObject->AddComponent<art::WeatherLook>();
    // A level shows one environment: the scenery of the other three would be made, batched and
    // stepped by the physics for nothing.
    const LevelEnvironmentKind shown = EnvironmentFor(mode);
    GameObject* hill = GameObject::Create("HillAndOffroadEnvironment");
    if (shown == LevelEnvironmentKind::HillAndOffroad)
        BuildHillAndOffroad(handler, hill, weather->Materials);
    GameObject* bumpy = GameObject::Create("BumpyEnvironment");
    if (shown == LevelEnvironmentKind::Bumpy)
        BuildBumpy(handler, bumpy, weather->Materials);
    GameObject* city = GameObject::Create("CityEnvironment");
    if (shown == LevelEnvironmentKind::City)
        BuildCity(city, weather->Materials);
    GameObject* parking = GameObject::Create("ParkingEnvironment");
    if (shown == LevelEnvironmentKind::Parking)
        BuildParking(parking, weather->Materials);
    for (GameObject* root : {hill, bumpy, city, parking}) {
        // Merged when the level switches its environment on; only that one costs the time.
        root->AddComponent<StaticBatch>()->CellSize = kSceneryCell;
        root->SetActive(false);
    }
    handler.HillAndOffroadEnvironment = hill;
    handler.BumpyEnvironment = bumpy;
    handler.CityEnvironment = city;
    handler.ParkingEnvironment = parking;
    // Night levels have the sun at 0: the moon's sky and ambient show the way instead.
    if (handler.NightSky)
        art::Moonlit(*handler.NightSky);
    weather->DaySky = handler.GreenSky;
    weather->SnowSky = handler.SnowSky;
    weather->RainSky = handler.RainSky;
    weather->NightSky = handler.NightSky;
    weather->Sun = handler.DirectionalLight;
    for (std::future<void>& ground : grounds)
        ground.get();
}

} // namespace gameplay_scene
