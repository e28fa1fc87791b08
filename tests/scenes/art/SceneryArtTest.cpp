// SPDX-License-Identifier: GPL-3.0-or-later
// The scenery's own rules: the city's lit rooms sit on the facade's windows, upper floors only;
// the country along every Hill and Offroad route is dressed, and kept off the routes, the roads
// and everything the levels put beside them.
#include "scenes/art/SceneryArt.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "scenes/GamePlayScene.h"
#include "scenes/levels/LevelEnvironment.h"
#include "scenes/levels/LevelGeometry.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace {

using hh::GameObject;
using hh::Vec3;
using hh::test::GameHarness;

// Every renderer named `name` under `root`, with its mesh in world space.
void ForEachMesh(GameObject& root, const std::string& name,
                 const std::function<void(const hh::MeshRenderer&, const hh::Mat4&)>& f) {
    if (auto* r = root.GetComponent<hh::MeshRenderer>(); r && r->Mesh && root.Name == name)
        f(*r, root.GetTransform().LocalToWorld());
    for (hh::Transform* c : root.GetTransform().Children())
        ForEachMesh(c->Owner(), name, f);
}

TEST(CityBlocks, LitRoomsSitOnTheUpperFloorsWindows) {
    GameHarness game;
    hh::ConstructionScope build;
    art::WeatherMaterials weather;
    art::CityBlocks blocks(80.0f);
    GameObject* root = GameObject::Create("Buildings");
    const Vec3 size{26.0f, 30.0f, 20.0f};
    constexpr float kStorey = 3.5f;
    // Upper windows of one building: storeys 1.. whose glass fits under the roof, full bays.
    const int storeys = static_cast<int>(std::floor((size.y - 0.5f) / kStorey - 0.81f));
    const int bays[2] = {static_cast<int>(std::floor(size.x / kStorey - 0.74f)) + 1,
                         static_cast<int>(std::floor(size.z / kStorey - 0.74f)) + 1};
    const int windowsEach = storeys * 2 * (bays[0] + bays[1]);
    constexpr int kBuildings = 12;
    for (int i = 0; i < kBuildings; ++i) {
        GameObject* b = GameObject::Create("Building", root);
        b->GetTransform().SetLocalPosition({100.0f * i, size.y * 0.5f, 0.0f});
        b->AddComponent<hh::MeshRenderer>(hh::Mesh::Box(size), hh::Material::Make("Wall"));
        blocks.Dress(b, size, i, weather);
    }
    blocks.Finish(root, weather);

    int panes = 0;
    std::set<const hh::Material*> kinds;
    ForEachMesh(*root, "LitRooms", [&](const hh::MeshRenderer& r, const hh::Mat4& m) {
        kinds.insert(r.Material.get());
        const auto& v = r.Mesh->Vertices;
        ASSERT_EQ(v.size() % 4, 0u);
        for (size_t q = 0; q < v.size(); q += 4) {
            Vec3 c(0.0f);
            for (size_t k = 0; k < 4; ++k)
                c += Vec3(m * hh::Vec4(v[q + k].Position, 1.0f)) * 0.25f;
            const int building = static_cast<int>(std::lround(c.x / 100.0f));
            const Vec3 local = c - Vec3(100.0f * building, 0.0f, 0.0f);
            const Vec3 n = glm::mat3(m) * v[q].Normal;
            // Just off one face, facing out of it.
            const bool onX = std::fabs(n.x) > 0.99f;
            const float out =
                onX ? std::fabs(local.x) - size.x * 0.5f : std::fabs(local.z) - size.z * 0.5f;
            EXPECT_NEAR(out, 0.04f, 1e-3f);
            EXPECT_GT((onX ? local.x * n.x : local.z * n.z), 0.0f) << "faces out";
            // On a window's middle: the facade tile's glass is centred at 0.5 across, 0.55 up,
            // counted from the corner a box face's texture starts at (its u axis is up x normal).
            const float width = onX ? size.z : size.x;
            const float along = glm::dot(local, glm::cross(Vec3(0, 1, 0), n)) + width * 0.5f;
            const float bay = along / kStorey - 0.5f;
            EXPECT_NEAR(bay, std::round(bay), 1e-3f) << "between two bays";
            const float storey = c.y / kStorey - 0.55f;
            EXPECT_NEAR(storey, std::round(storey), 1e-3f) << "between two storeys";
            EXPECT_GE(std::round(storey), 1.0f) << "the ground floor has the shops";
            EXPECT_LT(c.y + 0.26f * kStorey, size.y) << "under the roof";
            ++panes;
        }
    });
    // Some rooms lit, most dark, in warm, cool and dim light.
    const int windows = windowsEach * kBuildings;
    EXPECT_GT(panes, windows / 8);
    EXPECT_LT(panes, windows / 2);
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_EQ(weather.Rooms.size(), 3u);
    // They show only while the lamps are lit, which switches them as a whole.
    hh::Transform* rooms = root->GetTransform().Find("LitRoomsAtNight");
    ASSERT_NE(rooms, nullptr);
    EXPECT_FALSE(rooms->Owner().ActiveSelf());
    EXPECT_TRUE(std::any_of(weather.LampGlows.begin(), weather.LampGlows.end(),
                            [&](const auto& g) { return g.Get() == &rooms->Owner(); }));
}

// Every level's way over one ground (backing from the trailer's spot, then the route) and the
// footprints of what it must not meet.
struct LevelWays {
    std::vector<std::vector<hh::Vec2>> Routes;
    std::vector<std::pair<std::string, Footprint>> Dangers;
    std::vector<hh::Vec2> Dressed; // points every 5 m along the routes that should be dressed
    std::vector<std::string> DressedLevel; // which level each point belongs to
};

LevelWays Ways(const std::vector<LevelMode>& modes, const std::vector<LevelMode>& dressed) {
    LevelWays w;
    for (LevelMode mode : modes)
        for (int n = 1; n <= kLevelsPerMode; ++n) {
            const LevelData* level = PlayedLevel(mode, n);
            if (!level)
                continue;
            std::vector<hh::Vec2> way{Ground(level->Trailer.Position)};
            for (const hh::Vec2& p : GroundPoints(level->Route))
                way.push_back(p);
            const std::string name = std::string(LevelModeName(mode)) + std::to_string(n);
            for (const auto* boxes :
                 {&level->Hurdles, &level->Water, &level->Gates, &level->FailSurfaces})
                for (const LevelBox& b : *boxes)
                    w.Dangers.push_back({name, FootprintOf(b)});
            for (const LevelLandslide& slide : level->Landslides)
                w.Dangers.push_back({name + " landslide", FootprintOf(slide.Trigger)});
            w.Dangers.push_back({name + " parking", FootprintOf(level->Parking)});
            if (std::find(dressed.begin(), dressed.end(), mode) != dressed.end())
                for (size_t i = 0; i + 1 < way.size(); ++i) {
                    const float len = glm::distance(way[i], way[i + 1]);
                    for (float t = 0.0f; t < len; t += 5.0f) {
                        w.Dressed.push_back(glm::mix(way[i], way[i + 1], t / len));
                        w.DressedLevel.push_back(name);
                    }
                }
            w.Routes.push_back(std::move(way));
        }
    return w;
}

float DistanceToRoutes(const LevelWays& w, hh::Vec2 p, float within) {
    float best = within;
    for (const std::vector<hh::Vec2>& route : w.Routes)
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            const hh::Vec2 a = route[i], b = route[i + 1];
            if (p.x < std::min(a.x, b.x) - within || p.x > std::max(a.x, b.x) + within ||
                p.y < std::min(a.y, b.y) - within || p.y > std::max(a.y, b.y) + within)
                continue;
            const hh::Vec2 ab = b - a;
            const float t =
                std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
            best = std::min(best, glm::distance(p, a + ab * t));
        }
    return best;
}

// A ground, the modes whose levels drive over it, and those whose routes must run through
// dressed country all along.
struct GroundCase {
    const char* Name;
    LevelEnvironmentKind Kind;
    std::vector<LevelMode> Modes;
    std::vector<LevelMode> Dressed;
};

class RoutesideTest : public ::testing::TestWithParam<GroundCase> {
protected:
    void SetUp() override {
        game.Load("LoadingKVZ");
        game.Step();
        ASSERT_TRUE(SelectLevelForPlay({GetParam().Dressed.front(), 1}, 0, 0));
        game.GetEngine().LoadScene("GamePlayKVZ");
        game.Step();
        game.Step();
        const LevelEnvironment& env = SharedEnvironment(GetParam().Kind);
        routeside = game.Find(env.Name + "/Routeside");
        ASSERT_NE(routeside, nullptr);
    }
    // Every vertex of the meshes under `root`, on the ground plane.
    static std::vector<hh::Vec2> Vertices(GameObject& root) {
        std::vector<hh::Vec2> out;
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            if (auto* r = o.GetComponent<hh::MeshRenderer>(); r && r->Mesh) {
                const hh::Mat4 m = o.GetTransform().LocalToWorld();
                for (const hh::MeshVertex& v : r->Mesh->Vertices) {
                    const Vec3 p = Vec3(m * hh::Vec4(v.Position, 1.0f));
                    out.push_back({p.x, p.z});
                }
            }
            for (hh::Transform* c : o.GetTransform().Children())
                walk(c->Owner());
        };
        walk(root);
        return out;
    }
    GameHarness game;
    GameObject* routeside = nullptr;
};

TEST_P(RoutesideTest, EveryPieceKeepsOffEveryRouteRoadAndDanger) {
    const LevelWays ways = Ways(GetParam().Modes, GetParam().Dressed);
    const LevelEnvironment& env = SharedEnvironment(GetParam().Kind);
    const std::vector<hh::Vec2> vertices = Vertices(*routeside);
    ASSERT_GT(vertices.size(), 1000u);
    int offRoute = 0, onRoad = 0, inDanger = 0;
    for (const hh::Vec2& p : vertices) {
        if (DistanceToRoutes(ways, p, art::kRoutesideClear) < art::kRoutesideClear - 0.01f &&
            ++offRoute < 5)
            ADD_FAILURE() << "a piece at " << p.x << ", " << p.y << " is in a route's way";
        if (env.DistanceToRoad(p.x, p.y) < 6.0f && ++onRoad < 5)
            ADD_FAILURE() << "a piece at " << p.x << ", " << p.y << " is on a road";
        for (const auto& [level, f] : ways.Dangers)
            if (Contains(f, p, 2.0f) && ++inDanger < 5)
                ADD_FAILURE() << "a piece at " << p.x << ", " << p.y << " is on " << level
                              << "'s hurdle, water, gate or goal";
    }
    EXPECT_EQ(offRoute + onRoad + inDanger, 0);
    // What the rig would hit stands further off: its colliders' whole footprints.
    int solids = 0;
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (auto* box = o.GetComponent<hh::BoxCollider>()) {
            const hh::Transform& t = o.GetTransform();
            const Vec3 c = t.Position();
            const Footprint f = FootprintOf({c.x, c.z}, {box->Size.x, box->Size.z},
                                            hh::EulerFromQuat(t.Rotation()).y);
            for (const std::vector<hh::Vec2>& route : ways.Routes)
                EXPECT_GE(Distance(f, route), art::kRoutesideSolidClear - 0.01f)
                    << o.Name << " at " << c.x << ", " << c.z;
            ++solids;
        }
        for (hh::Transform* ch : o.GetTransform().Children())
            walk(ch->Owner());
    };
    walk(*routeside);
    EXPECT_GT(solids, 10) << "rocks and trunks are solid";
}

TEST_P(RoutesideTest, EveryRouteRunsThroughDressedCountry) {
    const LevelWays ways = Ways(GetParam().Modes, GetParam().Dressed);
    // Where the pieces are, by 5 m cell.
    std::set<std::pair<int, int>> dressed;
    for (const hh::Vec2& p : Vertices(*routeside))
        dressed.insert(
            {static_cast<int>(std::floor(p.x / 5.0f)), static_cast<int>(std::floor(p.y / 5.0f))});
    // Along most of each route, something stands within 30 m on one side or the other.
    std::map<std::string, std::pair<int, int>> seen; // level: samples with scenery near, all
    for (size_t i = 0; i < ways.Dressed.size(); ++i) {
        const hh::Vec2 p = ways.Dressed[i];
        bool near = false;
        const int cx = static_cast<int>(std::floor(p.x / 5.0f)),
                  cz = static_cast<int>(std::floor(p.y / 5.0f));
        for (int dx = -6; dx <= 6 && !near; ++dx)
            for (int dz = -6; dz <= 6 && !near; ++dz)
                near = dressed.count({cx + dx, cz + dz}) > 0;
        auto& [hits, all] = seen[ways.DressedLevel[i]];
        hits += near ? 1 : 0;
        ++all;
    }
    ASSERT_EQ(seen.size(), kLevelsPerMode * GetParam().Dressed.size());
    for (const auto& [level, count] : seen)
        EXPECT_GE(count.first, count.second * 7 / 10)
            << level << ": " << count.first << " of " << count.second;
}

INSTANTIATE_TEST_SUITE_P(Grounds, RoutesideTest,
                         ::testing::Values(GroundCase{"HillAndOffroad",
                                                      LevelEnvironmentKind::HillAndOffroad,
                                                      {LevelMode::Hill, LevelMode::Offroad},
                                                      {LevelMode::Offroad}},
                                           GroundCase{"Bumpy",
                                                      LevelEnvironmentKind::Bumpy,
                                                      {LevelMode::Bumpy},
                                                      {LevelMode::Bumpy}}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
