// The scenery's own rules: the city's lit rooms sit on the facade's windows, upper floors only.
#include "scenes/art/SceneryArt.h"

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace {

using hh::GameObject;
using hh::Vec3;

// Every renderer named `name` under `root`, with its mesh in world space.
void ForEachMesh(GameObject& root, const std::string& name,
                 const std::function<void(const hh::MeshRenderer&, const hh::Mat4&)>& f) {
    if (auto* r = root.GetComponent<hh::MeshRenderer>(); r && r->Mesh && root.Name == name)
        f(*r, root.GetTransform().LocalToWorld());
    for (hh::Transform* c : root.GetTransform().Children())
        ForEachMesh(c->Owner(), name, f);
}

TEST(CityBlocks, LitRoomsSitOnTheUpperFloorsWindows) {
    hh::test::GameHarness game;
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
    blocks.Finish(root);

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
}

} // namespace
