// SPDX-License-Identifier: GPL-3.0-or-later
// Country and town scenery from merged primitives.
#include "scenes/art/SceneryArt.h"

#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/StaticBatch.h"
#include "scenes/art/MeshKit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

namespace art {

using hh::GameObject;
using hh::MaterialPtr;
using hh::Vec2;
using hh::Vec3;
using hh::Vec4;

namespace {

GameObject* Show(const std::string& name, GameObject* parent, MeshBuilder& parts,
                 MaterialPtr material, bool shadows = true) {
    if (parts.Empty())
        return nullptr;
    GameObject* o = GameObject::Create(name, parent);
    auto* r = o->AddComponent<hh::MeshRenderer>(parts.Build(name), std::move(material));
    r->CastShadows = shadows;
    return o;
}

float Hash(int a, int b) {
    uint32_t h = static_cast<uint32_t>(a) * 73856093u ^ static_cast<uint32_t>(b) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

const hh::TexturePtr& FacadeTexture() {
    static const hh::TexturePtr t = hh::ProceduralTextures::Facade(128);
    return t;
}

// A run of post-and-rail fence from a to b, posts on the ground every 3 m.
void Fence(MeshBuilder& wood, Vec2 a, Vec2 b, const std::function<float(float, float)>& ground) {
    const float length = glm::distance(a, b);
    const int spans = std::max(1, static_cast<int>(length / 3.0f));
    const Vec2 d = (b - a) / static_cast<float>(spans);
    const float yaw = glm::degrees(std::atan2(d.x, d.y));
    for (int i = 0; i <= spans; ++i) {
        const Vec2 p = a + d * static_cast<float>(i);
        const float y = ground(p.x, p.y);
        wood.Box({0.14f, 1.3f, 0.14f}, {p.x, y + 0.55f, p.y});
        if (i == spans)
            break;
        const Vec2 q = p + d;
        const float y2 = ground(q.x, q.y);
        const float span = glm::length(d);
        const float pitch = -glm::degrees(std::atan2(y2 - y, span));
        for (float h : {0.45f, 0.95f})
            wood.Box({0.06f, 0.12f, span},
                     {(p.x + q.x) * 0.5f, (y + y2) * 0.5f + h, (p.y + q.y) * 0.5f},
                     {pitch, yaw, 0});
    }
}

// A hedge from a to b: overlapping lumps of leaves on the ground.
void Hedge(MeshBuilder& leaves, Vec2 a, Vec2 b, const std::function<float(float, float)>& ground,
           int seed) {
    static const hh::MeshPtr lump = hh::Mesh::Sphere(1.0f, 5, 7);
    const float length = glm::distance(a, b);
    const int n = std::max(1, static_cast<int>(length / 1.8f));
    for (int i = 0; i <= n; ++i) {
        const Vec2 p = glm::mix(a, b, static_cast<float>(i) / n);
        const float s = 0.9f + 0.35f * Hash(seed, i);
        leaves.Add(*lump, Pose({p.x, ground(p.x, p.y) + 0.7f * s, p.y}, {0, 40.0f * i, 0},
                               {1.2f * s, 1.0f * s, 1.1f * s}));
    }
}

struct CountryMaterials {
    MaterialPtr Render = Paint("FarmhouseWalls", {0.92f, 0.9f, 0.84f, 1}, 0.2f);
    MaterialPtr BarnRed =
        Paint("BarnWalls", {0.62f, 0.14f, 0.1f, 1}, 0.25f, hh::ProceduralTextures::Wood(128, 41));
    MaterialPtr Trim = Paint("FarmTrim", {0.95f, 0.95f, 0.93f, 1}, 0.3f);
    MaterialPtr Tiles = Paint("RoofTiles", {0.55f, 0.2f, 0.14f, 1}, 0.3f);
    MaterialPtr Sheet = Paint("RoofSheet", {0.42f, 0.45f, 0.48f, 1}, 0.6f);
    MaterialPtr Window = Paint("FarmWindow", {0.15f, 0.2f, 0.28f, 1}, 0.95f);
    MaterialPtr Door = Paint("FarmDoor", {0.3f, 0.18f, 0.1f, 1}, 0.3f);
    MaterialPtr Silo = Paint("Silo", {0.78f, 0.8f, 0.82f, 1}, 0.7f);
    MaterialPtr FenceWood =
        Paint("FenceWood", {0.8f, 0.72f, 0.6f, 1}, 0.15f, hh::ProceduralTextures::Wood(128, 42));
    MaterialPtr Hedge =
        Paint("Hedge", {0.8f, 0.9f, 0.8f, 1}, 0.1f, hh::ProceduralTextures::Leaves(128, 43));
    MaterialPtr Brick = Paint("Chimney", {0.6f, 0.3f, 0.22f, 1}, 0.2f);
};

// The route-side pieces' materials: the farms' hedge and fence, and their own trunks and crop.
struct CountryMaterialsView {
    MaterialPtr Hedge, FenceWood, Trunk, Crop;
};

// One farmstead at `c` facing `yaw`: house, barn, silo, a fenced yard with a gap for the lane,
// hedges along two sides. Solid colliders on the buildings.
void Farmstead(GameObject* root, Vec2 c, float yawDeg, const Country& country,
               const CountryMaterials& m, int seed) {
    GameObject* farm = GameObject::Create("Farmstead", root);
    const float ground = country.GroundHeight(c.x, c.y);
    farm->GetTransform().SetLocalPosition({c.x, ground, c.y});
    farm->GetTransform().SetLocalEulerAngles({0, yawDeg, 0});
    MeshBuilder walls, barn, trim, tiles, sheet, windows, doors, silo, brick;
    // The farmhouse: two storeys, a tiled gable roof, a chimney, windows and a door.
    const Vec3 house{10, 6, 7};
    walls.Box(house, {-8, house.y * 0.5f - 0.5f, 0});
    tiles.Gable(house.x + 0.8f, house.z + 0.8f, 3.0f, {-8, house.y - 0.5f, 0}, {0, 90, 0});
    brick.Box({0.8f, 2.5f, 0.8f}, {-11, house.y + 1.5f, 1.5f});
    for (int storey = 0; storey < 2; ++storey)
        for (float x : {-11.5f, -8.0f, -4.5f})
            for (float side : {-1.0f, 1.0f}) {
                if (storey == 0 && x == -8.0f && side > 0)
                    continue; // the door goes there
                windows.Box({1.2f, 1.3f, 0.1f},
                            {x, 1.3f + storey * 2.8f, side * (house.z * 0.5f + 0.02f)});
                trim.Box({1.4f, 0.12f, 0.16f},
                         {x, 0.6f + storey * 2.8f, side * (house.z * 0.5f + 0.04f)});
            }
    doors.Box({1.2f, 2.2f, 0.12f}, {-8, 0.6f, house.z * 0.5f + 0.03f});
    trim.Box({1.6f, 0.15f, 0.9f}, {-8, 1.9f, house.z * 0.5f + 0.45f}); // porch canopy
    // The barn: red boards, white trim round big doors, a steel roof.
    const Vec3 barnSize{12, 7, 18};
    barn.Box(barnSize, {10, barnSize.y * 0.5f - 0.5f, -2}, Vec3(0.0f), 2.0f);
    sheet.Gable(barnSize.x + 1.0f, barnSize.z + 1.0f, 4.0f, {10, barnSize.y - 0.5f, -2});
    doors.Box({5, 5, 0.12f}, {10, 2.0f, -2 + barnSize.z * 0.5f + 0.03f});
    trim.Box({5.4f, 0.25f, 0.2f}, {10, 4.6f, -2 + barnSize.z * 0.5f + 0.06f});
    for (float s : {-1.0f, 1.0f}) {
        trim.Box({0.25f, 5.2f, 0.2f}, {10 + s * 2.6f, 2.0f, -2 + barnSize.z * 0.5f + 0.06f});
        trim.Box({0.2f, 7.2f, 0.2f}, {10 + s * barnSize.x * 0.5f, 3.0f, -2 + barnSize.z * 0.5f});
    }
    trim.Box({5.2f, 0.2f, 0.2f}, {10, 2.0f, -2 + barnSize.z * 0.5f + 0.08f}, {0, 0, 45});
    trim.Box({5.2f, 0.2f, 0.2f}, {10, 2.0f, -2 + barnSize.z * 0.5f + 0.08f}, {0, 0, -45});
    // The silo beside the barn.
    silo.Cylinder(2.2f, 12, 14, {19, 5.5f, -8});
    silo.Cone(2.4f, 2.0f, 14, {19, 11.5f, -8});
    const CountryMaterials& cm = m;
    Show("FarmhouseWalls", farm, walls, cm.Render);
    Show("RoofTiles", farm, tiles, cm.Tiles);
    Show("Chimney", farm, brick, cm.Brick);
    Show("Windows", farm, windows, cm.Window);
    Show("Trim", farm, trim, cm.Trim);
    Show("Doors", farm, doors, cm.Door);
    Show("Barn", farm, barn, cm.BarnRed);
    Show("BarnRoof", farm, sheet, cm.Sheet);
    Show("Silo", farm, silo, cm.Silo);
    // Colliders for the buildings: what you see is what you hit.
    const struct {
        Vec3 At, Size;
    } solids[] = {{{-8, house.y * 0.5f - 0.5f, 0}, house},
                  {{10, barnSize.y * 0.5f - 0.5f, -2}, barnSize},
                  {{19, 5.5f, -8}, {4.4f, 12, 4.4f}}};
    for (const auto& s : solids) {
        GameObject* block = GameObject::Create("Solid", farm);
        block->GetTransform().SetLocalPosition(s.At);
        block->AddComponent<hh::BoxCollider>()->Size = s.Size;
    }
    // The yard: a fence round three sides with a gap for the lane, hedges outside it. In world
    // coordinates so the posts follow the ground.
    const hh::Quat q = hh::QuatFromEuler({0, yawDeg, 0});
    auto world = [&](Vec2 local) {
        const Vec3 p = q * Vec3(local.x, 0, local.y);
        return Vec2(c.x + p.x, c.y + p.z);
    };
    MeshBuilder fence, hedge;
    const Vec2 a = world({-22, -18}), b = world({26, -18}), cc = world({26, 18}),
               d = world({-22, 18});
    Fence(fence, a, b, country.GroundHeight);
    Fence(fence, b, cc, country.GroundHeight);
    Fence(fence, a, d, country.GroundHeight);
    Fence(fence, d, world({-4, 18}), country.GroundHeight);
    Fence(fence, world({8, 18}), cc, country.GroundHeight);
    Hedge(hedge, world({-26, -22}), world({30, -22}), country.GroundHeight, seed);
    Hedge(hedge, world({-26, -22}), world({-26, 22}), country.GroundHeight, seed + 1);
    auto showWorld = [&](const std::string& name, MeshBuilder& parts, const MaterialPtr& mat) {
        if (GameObject* o = Show(name, root, parts, mat))
            o->GetTransform().SetLocalPosition(Vec3(0.0f));
    };
    showWorld("Fence", fence, cm.FenceWood);
    showWorld("Hedge", hedge, cm.Hedge);
}

} // namespace

int BuildCountryside(GameObject* root, Country& country, WeatherMaterials& weather) {
    static const CountryMaterials m;
    weather.Roofs.push_back(m.Tiles);
    weather.Roofs.push_back(m.Sheet);
    weather.Foliage.push_back(m.Hedge);
    auto clear = [&](Vec2 p, float radius) {
        if (p.x < country.Min.x + radius || p.y < country.Min.y + radius ||
            p.x > country.Max.x - radius || p.y > country.Max.y - radius)
            return false;
        if (country.DistanceToRoad(p.x, p.y) < radius)
            return false;
        for (const Vec2& k : country.KeepClear)
            if (glm::distance(k, p) < radius)
                return false;
        return true;
    };
    // Farmsteads on a spiral of candidate spots; the first few with room for a 60 m yard whose
    // ground is gentle enough to build on.
    int farms = 0;
    for (int i = 0; i < 400 && farms < 6; ++i) {
        const float a = i * 2.399f, r = 90.0f + 1.1f * i;
        const Vec2 p(std::sin(a) * r, std::cos(a) * r);
        if (!clear(p, 45.0f))
            continue;
        float lo = 1e9f, hi = -1e9f;
        for (float dx : {-25.0f, 0.0f, 25.0f})
            for (float dz : {-20.0f, 0.0f, 20.0f}) {
                const float h = country.GroundHeight(p.x + dx, p.y + dz);
                lo = std::min(lo, h);
                hi = std::max(hi, h);
            }
        if (hi - lo > 4.0f)
            continue;
        Farmstead(root, p, std::fmod(a * 57.0f, 360.0f), country, m, i);
        country.KeepOff.push_back({p, 38.0f}); // the yard's hedges reach 37 m from its middle
        ++farms;
    }
    // Bushes in clumps off the roads, merged by the square kilometre quarter they stand in.
    static const hh::MeshPtr bush = [] {
        auto b = hh::Mesh::Sphere(1.0f, 5, 7);
        for (auto& v : b->Vertices)
            v.Position *= 1.0f + 0.18f * std::sin(v.Position.x * 7.0f + v.Position.z * 5.0f);
        b->RecalculateNormals();
        return b;
    }();
    MeshBuilder quarters[4];
    for (int i = 0; i < 260; ++i) {
        const Vec2 p(country.Min.x + Hash(i, 1) * (country.Max.x - country.Min.x),
                     country.Min.y + Hash(i, 2) * (country.Max.y - country.Min.y));
        if (!clear(p, 14.0f))
            continue;
        for (int k = 0; k < 3; ++k) {
            const Vec2 q = p + Vec2(Hash(i, 10 + k) - 0.5f, Hash(i, 20 + k) - 0.5f) * 5.0f;
            const float s = 0.8f + 0.8f * Hash(i, 30 + k);
            const int quarter = (q.x > 0 ? 1 : 0) + (q.y > 0 ? 2 : 0);
            quarters[quarter].Add(*bush, Pose({q.x, country.GroundHeight(q.x, q.y) + 0.5f * s, q.y},
                                              {0, 77.0f * k, 0}, {1.3f * s, 0.9f * s, 1.2f * s}));
        }
    }
    for (MeshBuilder& q : quarters)
        Show("Bushes", root, q, m.Hedge);
    return farms;
}

namespace {

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + ab * t);
}

// Segments (a point where both ends meet), each keeping things its own distance off, bucketed by
// square cells: a query looks at the few items near it, not at every level's every one.
class SegmentIndex {
public:
    explicit SegmentIndex(float reach) : reach_(reach) {}
    void Add(Vec2 a, Vec2 b, float radius) {
        const float grow = radius + reach_;
        const Vec2 lo = glm::min(a, b) - grow, hi = glm::max(a, b) + grow;
        for (int x = Cell(lo.x); x <= Cell(hi.x); ++x)
            for (int z = Cell(lo.y); z <= Cell(hi.y); ++z)
                cells_[Key(x, z)].push_back({a, b, radius});
    }
    void AddLine(const std::vector<Vec2>& line, float radius) {
        for (size_t i = 0; i + 1 < line.size(); ++i)
            Add(line[i], line[i + 1], radius);
    }
    // How far `p` lies outside the nearest item's distance (negative inside it), or `reach` when
    // nothing comes that close.
    float Distance(Vec2 p) const {
        float best = reach_;
        if (auto it = cells_.find(Key(Cell(p.x), Cell(p.y))); it != cells_.end())
            for (const Item& item : it->second)
                best = std::min(best, SegmentDistance(p, item.A, item.B) - item.Radius);
        return best;
    }

private:
    struct Item {
        Vec2 A, B;
        float Radius;
    };
    static constexpr float kCell = 32.0f;
    static int Cell(float v) { return static_cast<int>(std::floor(v / kCell)); }
    static int64_t Key(int x, int z) {
        return (static_cast<int64_t>(x) << 32) ^ static_cast<uint32_t>(z);
    }
    float reach_;
    std::unordered_map<int64_t, std::vector<Item>> cells_;
};

// Where the route-side pieces may go, and the meshes they are merged into.
class Routeside {
public:
    Routeside(const Country& country, const hh::MaterialPtr& rock)
        : country_(country), routes_(kRoutesideSolidClear + 4.0f), kept_(1.0f), rock_(rock) {
        for (const std::vector<Vec2>& route : country.Routes)
            routes_.AddLine(route, 0.0f);
        for (const std::vector<Vec2>& road : country.Roads)
            kept_.AddLine(road, kRoadClear);
        for (const KeepOut& k : country.KeepOff)
            kept_.Add(k.Center, k.Center, k.Radius);
    }

    // Whether a point `clearance` off every route is free: on the ground, off the roads, out of
    // every kept-off patch.
    bool Clear(Vec2 p, float clearance) const {
        constexpr float kEdge = 6.0f;
        if (p.x < country_.Min.x + kEdge || p.y < country_.Min.y + kEdge ||
            p.x > country_.Max.x - kEdge || p.y > country_.Max.y - kEdge)
            return false;
        return routes_.Distance(p) >= clearance && kept_.Distance(p) >= 0.0f;
    }
    // Samples at most 2 m apart: a piece reaching r from the line and 1 m past a sample is clear
    // by `clearance` less about hypot(1, r).
    bool ClearLine(Vec2 a, Vec2 b, float clearance) const {
        const int n = std::max(1, static_cast<int>(std::ceil(glm::distance(a, b) / 2.0f)));
        for (int i = 0; i <= n; ++i)
            if (!Clear(glm::mix(a, b, static_cast<float>(i) / n), clearance))
                return false;
        return true;
    }
    // A strip from the line a..b out to `depth` along `out`, sampled every 2.5 m across.
    bool ClearStrip(Vec2 a, Vec2 b, Vec2 out, float depth, float clearance) const {
        for (float across = 0.0f; across <= depth + 0.01f; across += depth / 2.0f)
            if (!ClearLine(a + out * across, b + out * across, clearance))
                return false;
        return true;
    }
    // A spot far enough from every piece placed so far.
    bool Room(Vec2 p, float spacing) const {
        return std::none_of(placed_.begin(), placed_.end(),
                            [&](Vec2 q) { return glm::distance(p, q) < spacing; });
    }

    // A trimmed hedgerow from a to b, in short lengths that follow the ground, lumpy on top.
    void Hedgerow(Vec2 a, Vec2 b, int seed) {
        static const hh::MeshPtr lump = hh::Mesh::Sphere(1.0f, 3, 6);
        const auto& ground = country_.GroundHeight;
        const float length = glm::distance(a, b);
        const int n = std::max(1, static_cast<int>(length / 4.0f));
        const Vec2 d = (b - a) / static_cast<float>(n);
        const float yaw = glm::degrees(std::atan2(d.x, d.y));
        for (int i = 0; i < n; ++i) {
            const Vec2 p = a + d * static_cast<float>(i), q = p + d, mid = (p + q) * 0.5f;
            const float y = ground(p.x, p.y), y2 = ground(q.x, q.y);
            const float pitch = -glm::degrees(std::atan2(y2 - y, glm::length(d)));
            const float tall = 1.5f + 0.4f * Hash(seed, i);
            hedges_.Taper({1.6f, glm::length(d) + 0.4f}, {1.0f, glm::length(d) + 0.2f}, tall, 0.0f,
                          {mid.x, (y + y2) * 0.5f + tall * 0.5f - 0.2f, mid.y}, {pitch, yaw, 0});
            const float s = 0.7f + 0.4f * Hash(seed, 50 + i);
            hedges_.Add(*lump, Pose({mid.x, ground(mid.x, mid.y) + tall - 0.1f, mid.y},
                                    {0, yaw + 30.0f * i, 0}, {0.75f * s, 0.55f * s, 1.6f * s}));
        }
        placed_.push_back((a + b) * 0.5f);
    }

    // Standing crop over a field's edge: from the line a..b, `depth` metres out along `out`.
    void Crop(Vec2 a, Vec2 b, Vec2 out, float depth) {
        const auto& ground = country_.GroundHeight;
        const float length = glm::distance(a, b);
        const int n = std::max(1, static_cast<int>(length / 5.0f));
        const Vec2 d = (b - a) / static_cast<float>(n);
        const float yaw = glm::degrees(std::atan2(d.x, d.y));
        for (int i = 0; i < n; ++i) {
            const Vec2 p = a + d * (i + 0.5f) + out * (depth * 0.5f);
            // Sunk to its lowest corner, its top an arm's height over the middle.
            float low = 1e9f;
            for (float sa : {-0.5f, 0.5f})
                for (float so : {-0.5f, 0.5f}) {
                    const Vec2 c = p + d * sa + out * (so * depth);
                    low = std::min(low, ground(c.x, c.y));
                }
            const float top = ground(p.x, p.y) + 0.9f, bottom = low - 0.2f;
            crops_.Box({depth, top - bottom, glm::length(d) + 0.05f},
                       {p.x, (top + bottom) * 0.5f, p.y}, {0, yaw, 0}, 2.0f);
        }
    }

    // A post-and-rail fence from a to b with a five-bar gate across a gap in its middle.
    void FenceWithGate(Vec2 a, Vec2 b) {
        const auto& ground = country_.GroundHeight;
        const Vec2 mid = (a + b) * 0.5f, along = glm::normalize(b - a);
        constexpr float kGate = 3.6f;
        Fence(fences_, a, mid - along * (kGate * 0.5f + 0.15f), ground);
        Fence(fences_, mid + along * (kGate * 0.5f + 0.15f), b, ground);
        const float yaw = glm::degrees(std::atan2(along.x, along.y));
        const hh::Quat q = hh::QuatFromEuler({0, yaw, 0});
        const float y = ground(mid.x, mid.y);
        auto at = [&](float x, float up) { return Vec3(mid.x, y, mid.y) + q * Vec3(0, up, x); };
        for (float s : {-1.0f, 1.0f}) // hanging and latch posts
            fences_.Box({0.22f, 1.7f, 0.22f}, at(s * (kGate * 0.5f + 0.12f), 0.65f), {0, yaw, 0});
        for (int bar = 0; bar < 5; ++bar)
            fences_.Box({0.05f, 0.09f, kGate}, at(0, 0.3f + 0.22f * bar), {0, yaw, 0});
        for (float s : {-1.0f, 1.0f}) // the stiles at its ends
            fences_.Box({0.07f, 1.05f, 0.1f}, at(s * (kGate * 0.5f - 0.05f), 0.72f), {0, yaw, 0});
        const float brace = std::atan2(0.88f, kGate);
        fences_.Box({0.06f, 0.09f, std::hypot(kGate, 0.88f)}, at(0, 0.74f),
                    {glm::degrees(brace), yaw, 0});
        placed_.push_back(mid);
    }

    void Bush(Vec2 p, float size, int seed) {
        static const hh::MeshPtr bush = hh::Mesh::Sphere(1.0f, 4, 6);
        bushes_.Add(*bush, Pose({p.x, country_.GroundHeight(p.x, p.y) + 0.5f * size, p.y},
                                {0, 67.0f * seed, 0}, {1.3f * size, 0.9f * size, 1.2f * size}));
        placed_.push_back(p);
    }

    void Rock(GameObject* root, Vec2 p, float size, int seed) {
        static const hh::MeshPtr stone = [] {
            auto m = hh::Mesh::Sphere(1.0f, 5, 6);
            for (auto& v : m->Vertices) // knobbly, not a ball
                v.Position *= 1.0f + 0.15f * std::sin(v.Position.x * 5.0f + v.Position.y * 3.0f) *
                                         std::cos(v.Position.z * 4.0f);
            m->RecalculateNormals();
            return m;
        }();
        const Vec3 at{p.x, country_.GroundHeight(p.x, p.y) + 0.25f * size, p.y};
        rocks_.Add(*stone, Pose(at, {0, 97.0f * seed, 8.0f * (seed % 3)},
                                {1.3f * size, 0.75f * size, 1.0f * size}));
        Solid(root, at, {2.2f * size, 1.4f * size, 1.8f * size}, 97.0f * seed);
        placed_.push_back(p);
    }

    // A field tree: a trunk (solid) and a crown of three lumps of leaves.
    void Tree(GameObject* root, Vec2 p, float size, int seed) {
        static const hh::MeshPtr lump = hh::Mesh::Sphere(1.0f, 4, 6);
        const float y = country_.GroundHeight(p.x, p.y);
        const float trunk = 3.0f * size;
        trunks_.Cylinder(0.22f * size, trunk + 0.6f, 7, {p.x, y + trunk * 0.5f - 0.3f, p.y});
        const Vec3 crown{p.x, y + trunk + 1.2f * size, p.y};
        for (int k = 0; k < 3; ++k) {
            const float a = glm::radians(120.0f * k + 40.0f * seed);
            const Vec3 off = Vec3(std::sin(a), 0.25f * (k - 1), std::cos(a)) * (0.9f * size);
            const float s = size * (1.5f + 0.4f * Hash(seed, k));
            crowns_.Add(*lump, Pose(crown + off, {0, 50.0f * k, 0}, {s, s * 0.85f, s}));
        }
        Solid(root, {p.x, y + trunk * 0.5f, p.y}, {0.5f * size, trunk, 0.5f * size}, 0.0f);
        placed_.push_back(p);
    }

    // The merged meshes under `root`.
    void Finish(GameObject* root, const CountryMaterialsView& m) {
        auto show = [&](const char* name, MeshBuilder& b, const MaterialPtr& mat) {
            if (GameObject* o = Show(name, root, b, mat))
                o->GetTransform().SetLocalPosition(Vec3(0.0f));
        };
        show("Hedgerows", hedges_, m.Hedge);
        show("Bushes", bushes_, m.Hedge);
        show("Crowns", crowns_, m.Hedge);
        show("FieldFences", fences_, m.FenceWood);
        show("Trunks", trunks_, m.Trunk);
        show("Crops", crops_, m.Crop);
        show("FieldRocks", rocks_, rock_);
    }

private:
    static void Solid(GameObject* root, Vec3 at, Vec3 size, float yaw) {
        GameObject* o = GameObject::Create("Solid", root);
        o->GetTransform().SetLocalPosition(at);
        o->GetTransform().SetLocalEulerAngles({0, yaw, 0});
        o->AddComponent<hh::BoxCollider>()->Size = size;
    }

    static constexpr float kRoadClear = 9.0f; // Hill's roads: 8 m and their verges
    const Country& country_;
    SegmentIndex routes_, kept_;
    MaterialPtr rock_;
    std::vector<Vec2> placed_;
    MeshBuilder hedges_, bushes_, crowns_, fences_, trunks_, crops_, rocks_;
};

} // namespace

int BuildRouteside(GameObject* root, const Country& country, const MaterialPtr& rock,
                   WeatherMaterials& weather) {
    static const CountryMaterials country_m;
    static const CountryMaterialsView m{
        country_m.Hedge, country_m.FenceWood,
        Paint("FieldTrunk", {0.5f, 0.4f, 0.32f, 1}, 0.1f, country_m.FenceWood->MainTexture),
        Paint("Crop", {0.86f, 0.74f, 0.42f, 1}, 0.1f, hh::ProceduralTextures::Hay(64, 45))};
    if (std::find(weather.Foliage.begin(), weather.Foliage.end(), m.Crop) == weather.Foliage.end())
        weather.Foliage.push_back(m.Crop); // stubble under snow
    Routeside side(country, rock);
    int pieces = 0;
    for (size_t r : country.Dressed) {
        const std::vector<Vec2>& route = country.Routes.at(r);
        // A station every 26 m along the route, a piece beside it on one side or the other.
        float next = 14.0f, walked = 0.0f;
        int station = 0;
        for (size_t i = 0; i + 1 < route.size(); ++i) {
            const Vec2 a = route[i], b = route[i + 1];
            const float len = glm::distance(a, b);
            if (len < 0.01f)
                continue;
            const Vec2 t = (b - a) / len;
            for (; next <= walked + len; next += 26.0f, ++station) {
                const int seed = static_cast<int>(r) * 997 + station;
                const Vec2 p = a + t * (next - walked);
                const Vec2 n = Vec2(t.y, -t.x) * (Hash(seed, 6) < 0.5f ? -1.0f : 1.0f);
                const float off = 10.5f + 4.0f * Hash(seed, 8);
                const Vec2 c = p + n * off;
                if (!side.Room(c, 18.0f))
                    continue;
                const int kind = static_cast<int>(Hash(seed, 7) * 6.0f) % 6;
                bool built = false;
                if (kind <= 1) {
                    const float length = 18.0f + 16.0f * Hash(seed, 9);
                    const Vec2 ha = c - t * (length * 0.5f), hb = c + t * (length * 0.5f);
                    if (side.ClearLine(ha, hb, kRoutesideClear + 1.5f)) {
                        side.Hedgerow(ha, hb, seed);
                        if (Hash(seed, 10) < 0.45f &&
                            side.ClearStrip(ha + n * 1.6f, hb + n * 1.6f, n, 5.0f,
                                            kRoutesideClear + 1.7f))
                            side.Crop(ha + n * 1.6f, hb + n * 1.6f, n, 5.0f);
                        built = true;
                    }
                } else if (kind == 2) {
                    const float length = 22.0f + 12.0f * Hash(seed, 9);
                    const Vec2 fa = c - t * (length * 0.5f), fb = c + t * (length * 0.5f);
                    if (side.ClearLine(fa, fb, kRoutesideClear + 1.2f)) {
                        side.FenceWithGate(fa, fb);
                        if (Hash(seed, 10) < 0.5f &&
                            side.ClearStrip(fa + n * 1.0f, fb + n * 1.0f, n, 5.0f,
                                            kRoutesideClear + 1.7f))
                            side.Crop(fa + n * 1.0f, fb + n * 1.0f, n, 5.0f);
                        built = true;
                    }
                } else if (kind == 3) {
                    for (int k = 0; k < 4; ++k) {
                        const float s = 0.8f + 0.7f * Hash(seed, 20 + k);
                        const Vec2 q =
                            c + t * (4.0f * (k - 1.5f)) + n * (3.0f * Hash(seed, 30 + k));
                        if (side.Clear(q, kRoutesideClear + 1.7f * s)) {
                            side.Bush(q, s, seed + k);
                            built = true;
                        }
                    }
                } else if (kind == 4) {
                    for (int k = 0; k < 3; ++k) {
                        const float s = 0.6f + 0.8f * Hash(seed, 40 + k);
                        const Vec2 q = c + n * (kRoutesideSolidClear - off + 1.5f * s + 2.0f * k) +
                                       t * (3.5f * (k - 1.0f));
                        if (side.Clear(q, kRoutesideSolidClear + 1.5f * s)) {
                            side.Rock(root, q, s, seed + k);
                            built = true;
                        }
                    }
                } else {
                    const int count = Hash(seed, 11) < 0.5f ? 1 : 2;
                    for (int k = 0; k < count; ++k) {
                        const float s = 0.9f + 0.35f * Hash(seed, 50 + k);
                        const Vec2 q = c + n * (4.0f + 3.0f * k) + t * (6.0f * k);
                        // The crown spreads about 2.9 m from the trunk at this size.
                        if (side.Clear(q, std::max(kRoutesideSolidClear + 0.5f,
                                                   kRoutesideClear + 3.2f * s))) {
                            side.Tree(root, q, s, seed + k);
                            built = true;
                        }
                    }
                }
                pieces += built ? 1 : 0;
            }
            walked += len;
        }
    }
    side.Finish(root, m);
    return pieces;
}

namespace {

const MaterialPtr& FlatRoof() {
    static const MaterialPtr m =
        Paint("FlatRoof", {0.3f, 0.3f, 0.32f, 1}, 0.2f, hh::ProceduralTextures::Concrete(128, 44));
    return m;
}

const MaterialPtr& ShopWindow() {
    static const MaterialPtr m = Paint("ShopWindow", {0.25f, 0.32f, 0.38f, 1}, 0.95f);
    return m;
}

// The facade tile: one storey high and one bay wide, its window's glass in these fractions.
constexpr float kStorey = 3.5f;
constexpr float kGlassLeft = 0.26f, kGlassRight = 0.74f, kGlassBottom = 0.29f, kGlassTop = 0.81f;

// A pane the size of one bay's glass, facing +z, textured with the facade's own glass so that by
// day it cannot be told from the windows around it.
const hh::Mesh& RoomPane() {
    static const hh::Mesh pane = [] {
        hh::Mesh m;
        const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const Vec2& c : corners)
            m.Vertices.push_back(
                {Vec3(c.x - 0.5f, c.y - 0.5f, 0.0f),
                 {0, 0, 1},
                 {glm::mix(kGlassLeft, kGlassRight, c.x), glm::mix(kGlassBottom, kGlassTop, c.y)}});
        m.Indices = {0, 1, 2, 0, 2, 3};
        m.MarkChanged();
        return m;
    }();
    return pane;
}

// The lit rooms' glass and the colour each glows with after dark.
struct RoomLight {
    MaterialPtr Glass;
    Vec3 Night;
};
const std::vector<RoomLight>& RoomLights() {
    static const std::vector<RoomLight> lights = [] {
        auto glass = [](const char* name) {
            return Paint(name, {0.92f, 0.92f, 0.92f, 1}, 0.3f, FacadeTexture());
        };
        return std::vector<RoomLight>{{glass("RoomWarm"), {0.78f, 0.56f, 0.26f}},
                                      {glass("RoomCool"), {0.22f, 0.3f, 0.44f}},
                                      {glass("RoomDim"), {0.42f, 0.25f, 0.12f}}};
    }();
    return lights;
}

} // namespace

void CityBlocks::Dress(GameObject* building, Vec3 size, int variant, WeatherMaterials& weather) {
    static const std::vector<MaterialPtr> facades = [] {
        const Vec4 tints[] = {{1.0f, 1.0f, 1.0f, 1},
                              {0.85f, 0.9f, 1.0f, 1},
                              {1.0f, 0.92f, 0.8f, 1},
                              {0.8f, 0.8f, 0.8f, 1}};
        std::vector<MaterialPtr> out;
        for (const Vec4& t : tints)
            out.push_back(Paint("Facade", t, 0.3f, FacadeTexture()));
        return out;
    }();
    if (std::find(weather.Roofs.begin(), weather.Roofs.end(), FlatRoof()) == weather.Roofs.end())
        weather.Roofs.push_back(FlatRoof());
    if (std::find(weather.Windows.begin(), weather.Windows.end(), ShopWindow()) ==
        weather.Windows.end())
        weather.Windows.push_back(ShopWindow());
    if (weather.Rooms.empty())
        for (const RoomLight& r : RoomLights())
            weather.Rooms.emplace_back(r.Glass, r.Night);
    // The facade tile is one storey (3.5 m) high and one bay (3.5 m) wide.
    if (auto* r = building->GetComponent<hh::MeshRenderer>()) {
        r->Mesh = hh::Mesh::Box(size, 3.5f);
        r->Material = facades[static_cast<size_t>(variant) % facades.size()];
    }
    const hh::Transform& t = building->GetTransform();
    const Vec3 c = t.Position();
    const float yaw = hh::EulerFromQuat(t.Rotation()).y;
    Block& b = blocks_[{static_cast<int>(std::floor(c.x / blockSize_)),
                        static_cast<int>(std::floor(c.z / blockSize_))}];
    const hh::Quat turn = hh::QuatFromEuler({0, yaw, 0});
    auto world = [&](Vec3 local) { return c + turn * local; };
    b.Roofs.Box({size.x - 0.3f, 0.1f, size.z - 0.3f}, world({0, size.y * 0.5f + 0.02f, 0}),
                {0, yaw, 0});
    b.Cornices.Box({size.x + 0.4f, 0.4f, size.z + 0.4f}, world({0, size.y * 0.5f - 0.2f, 0}),
                   {0, yaw, 0});
    b.Cornices.Box({size.x + 0.2f, 0.25f, size.z + 0.2f}, world({0, -size.y * 0.5f + 3.4f, 0}),
                   {0, yaw, 0});
    // A door and shop windows on every side at street level.
    for (int side = 0; side < 4; ++side) {
        const float faceYaw = 90.0f * side;
        const float half = (side % 2 == 0 ? size.z : size.x) * 0.5f;
        const hh::Quat q = hh::QuatFromEuler({0, faceYaw, 0});
        auto at = [&](float along, float up, float out) {
            return world(q * Vec3(along, -size.y * 0.5f + up, half + out));
        };
        b.Doors.Box({1.6f, 2.6f, 0.12f}, at(0, 1.3f, 0.04f), {0, yaw + faceYaw, 0});
        for (float along : {-5.0f, 5.0f})
            b.Shops.Box({3.4f, 2.2f, 0.1f}, at(along, 1.6f, 0.04f), {0, yaw + faceYaw, 0});
        // Upper floors: a pane over each window whose room is lit. A building has its own share
        // of lit rooms; a flat of two bays is lit or dark as a whole, one room of it at times not.
        const float width = side % 2 == 0 ? size.x : size.z;
        const float occupancy = 0.2f + 0.3f * Hash(variant, 7);
        for (int storey = 1; (storey + kGlassTop) * kStorey < size.y - 0.5f; ++storey)
            for (int bay = 0; (bay + kGlassRight) * kStorey <= width; ++bay) {
                const int flat = (variant * 4 + side) * 64 + storey * 8 + bay / 2;
                if (Hash(flat, 1) >= occupancy || Hash(flat * 8 + bay, 2) < 0.12f)
                    continue;
                const float kind = Hash(flat, 3);
                const int room = kind < 0.6f ? Warm : kind < 0.85f ? Cool : Dim;
                const Vec3 pane((kGlassRight - kGlassLeft) * kStorey,
                                (kGlassTop - kGlassBottom) * kStorey, 1.0f);
                const float along = -width * 0.5f + (bay + 0.5f) * kStorey;
                const float up = (storey + (kGlassBottom + kGlassTop) * 0.5f) * kStorey;
                b.Rooms[room].Add(RoomPane(),
                                  Pose(at(along, up, 0.04f), {0, yaw + faceYaw, 0}, pane));
            }
    }
}

void CityBlocks::Finish(GameObject* root, WeatherMaterials& weather) {
    static const MaterialPtr trim = Paint("Cornice", {0.85f, 0.83f, 0.78f, 1}, 0.3f);
    static const MaterialPtr door = Paint("StreetDoor", {0.2f, 0.14f, 0.1f, 1}, 0.4f);
    // By day a lit room's pane is the facade's own glass over the facade's glass: shown only
    // while the lamps are lit, it costs nothing in daylight. Switched on and off as a whole, it
    // is batched on its own.
    GameObject* rooms = GameObject::Create("LitRoomsAtNight", root);
    for (auto& [key, b] : blocks_) {
        GameObject* block = GameObject::Create("BlockDetails", root);
        Show("Roofs", block, b.Roofs, FlatRoof());
        Show("Cornices", block, b.Cornices, trim);
        Show("Doors", block, b.Doors, door, false);
        Show("ShopWindows", block, b.Shops, ShopWindow(), false);
        for (int room = 0; room < kRoomKinds; ++room)
            Show("LitRooms", rooms, b.Rooms[room], RoomLights()[room].Glass, false);
    }
    rooms->AddComponent<hh::StaticBatch>()->CellSize = blockSize_ * 3.0f;
    rooms->SetActive(false);
    weather.LampGlows.push_back(rooms);
    blocks_.clear();
}

namespace {

// Street lamps: posts with an arm, heads that glow while the weather calls for lamps, and pools of
// light on the ground under them at those times.
class Lamps {
public:
    // A lamp whose post stands at `base` with its head at `head` (both on the ground), 6 m up.
    void Add(Vec3 base, Vec3 head) {
        posts_.Cylinder(0.1f, 6.0f, 6, base + Vec3(0, 3.0f, 0));
        const Vec3 d = head - base;
        posts_.Box({0.1f, 0.1f, glm::length(d) + 0.1f}, (base + head) * 0.5f + Vec3(0, 6.0f, 0),
                   {0, glm::degrees(std::atan2(d.x, d.z)), 0});
        heads_.Box({0.5f, 0.15f, 0.5f}, head + Vec3(0, 5.9f, 0));
        pools_.Cylinder(3.2f, 0.02f, 12, head + Vec3(0, 0.06f, 0));
    }
    void Finish(GameObject* root, WeatherMaterials& weather) {
        static const MaterialPtr post = Paint("LampPost", {0.18f, 0.2f, 0.22f, 1}, 0.6f);
        static const MaterialPtr head = Paint("LampHead", {1.0f, 0.92f, 0.7f, 1}, 0.9f);
        static const MaterialPtr glow = [] {
            auto m = Paint("LampGlow", {1.0f, 0.85f, 0.5f, 0.18f}, 0.0f);
            m->Unlit = true;
            m->Transparent = true;
            return m;
        }();
        if (std::find(weather.Lamps.begin(), weather.Lamps.end(), head) == weather.Lamps.end())
            weather.Lamps.push_back(head);
        Show("LampPosts", root, posts_, post);
        Show("LampHeads", root, heads_, head, false);
        if (GameObject* g = Show("LampGlow", root, pools_, glow, false)) {
            weather.LampGlows.push_back(g);
            g->SetActive(false);
        }
    }

private:
    MeshBuilder posts_, heads_, pools_;
};

} // namespace

void BuildStreets(GameObject* root, const std::vector<float>& lines, Vec2 min, Vec2 max,
                  WeatherMaterials& weather) {
    static const MaterialPtr paint = [] {
        auto m = Paint("RoadPaint", {0.95f, 0.95f, 0.92f, 1}, 0.4f);
        m->Emission = {0.08f, 0.08f, 0.08f};
        return m;
    }();
    MeshBuilder dashes;
    Lamps lamps;
    for (float line : lines) {
        for (int axis = 0; axis < 2; ++axis) {
            const float from = axis == 0 ? min.y : min.x, to = axis == 0 ? max.y : max.x;
            auto place = [&](float along, float across) {
                return axis == 0 ? Vec3(line + across, 0, along) : Vec3(along, 0, line + across);
            };
            for (float t = from + 3.0f; t < to - 3.0f; t += 12.0f) {
                // No dashes across a junction.
                bool junction = false;
                for (float other : lines)
                    junction = junction || std::fabs(t + 3.0f - other) < 12.0f;
                if (junction)
                    continue;
                const Vec3 c = place(t + 3.0f, 0) + Vec3(0, 0.02f, 0);
                dashes.Box(axis == 0 ? Vec3(0.18f, 0.02f, 5.0f) : Vec3(5.0f, 0.02f, 0.18f), c);
            }
            // Lamps on alternate sides every 40 m, on the kerb edge of the pavement.
            int k = 0;
            for (float t = from + 20.0f; t < to - 10.0f; t += 40.0f, ++k) {
                const float side = k % 2 == 0 ? -1.0f : 1.0f;
                bool junction = false;
                for (float other : lines)
                    junction = junction || std::fabs(t - other) < 14.0f;
                if (junction)
                    continue;
                lamps.Add(place(t, side * 8.6f), place(t, side * 7.4f));
            }
        }
    }
    Show("RoadMarkings", root, dashes, paint, false);
    lamps.Finish(root, weather);
}

void BuildLotLamps(GameObject* root, Vec2 min, Vec2 max, WeatherMaterials& weather) {
    Lamps lamps;
    // Posts a metre and a half outside the wall, arms reaching as far over it, about every 30 m.
    auto side = [&](Vec2 a, Vec2 b, Vec2 in) {
        const int n = std::max(1, static_cast<int>(std::round(glm::distance(a, b) / 30.0f)));
        for (int i = 0; i < n; ++i) {
            const Vec2 p = glm::mix(a, b, (i + 0.5f) / n);
            const Vec2 post = p - in * 1.5f, head = p + in * 1.5f;
            lamps.Add({post.x, 0, post.y}, {head.x, 0, head.y});
        }
    };
    side({min.x, min.y}, {max.x, min.y}, {0, 1});
    side({min.x, max.y}, {max.x, max.y}, {0, -1});
    side({min.x, min.y}, {min.x, max.y}, {1, 0});
    side({max.x, min.y}, {max.x, max.y}, {-1, 0});
    lamps.Finish(root, weather);
}

} // namespace art
