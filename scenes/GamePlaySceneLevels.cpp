// SPDX-License-Identifier: GPL-3.0-or-later
// Level roots of every mode with their start markers, and the played level's volumes: hurdles,
// water, landslides with their stones, gates, cargo fail surfaces, the get-in zone, the parking
// volume and the traffic loops, read from the level files.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/tween/Animator.h"
#include "engine/vehicle/VehicleRigs.h"
#include "gameplay/GateBarrierKVZ.h"
#include "gameplay/LevelFailKVZ.h"
#include "gameplay/LevelHandlerKVZ.h"
#include "gameplay/PlayUIKVZ.h"
#include "gameplay/TrafficCarPatrol.h"
#include "scenes/GamePlaySceneParts.h"
#include "scenes/art/HazardArt.h"
#include "scenes/levels/LevelGeometry.h"
#include "state/GameManager.h"
#include "state/GameTags.h"
#include "state/MachineTable.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace gameplay_scene {

using namespace hh;

namespace {

// Stands in for a level that cannot be played: back to the menu at once, so the player never
// finds an empty level.
class BackToMenuKVZ : public Component {
public:
    std::string Reason;

    void Start() override {
        hh::Log::Error(Reason);
        SceneManager::LoadScene("MainMenuKVZ");
    }
};

const char* ModePrefix(LevelMode mode) {
    switch (mode) {
    case LevelMode::Hill:
        return "Level";
    case LevelMode::Offroad:
        return "OffLevel";
    case LevelMode::City:
        return "CityLevel";
    case LevelMode::Bumpy:
        return "BumpyLevel";
    case LevelMode::Parking:
        return "ParkingLevel";
    }
    return "Level";
}

// A start marker; vehicles' markers are lifted by their ride height, since the handler puts the
// object's origin on the marker.
GameObject* Marker(const std::string& name, GameObject* parent, const LevelEnvironment& env,
                   const LevelPlacement& placement, float lift) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetPosition(env.Resolve(placement.Position) + Vec3(0.0f, lift, 0.0f));
    o->GetTransform().SetEulerAngles({0.0f, placement.YawDegrees, 0.0f});
    return o;
}

// A box volume resting where the level file puts it; a trigger, or solid with a mesh.
GameObject* Volume(const std::string& name, const std::string& tag, GameObject* parent,
                   const LevelEnvironment& env, const LevelBox& box, bool trigger,
                   MaterialPtr look = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->Tag = tag;
    o->GetTransform().SetPosition(env.BoxCenter(box));
    o->GetTransform().SetEulerAngles({0.0f, box.YawDegrees, 0.0f});
    auto* collider = o->AddComponent<BoxCollider>();
    collider->Size = box.Size;
    collider->IsTrigger = trigger;
    if (look)
        o->AddComponent<MeshRenderer>(Mesh::Box(box.Size, 2.0f), std::move(look));
    return o;
}

// A solid box that lies on the ground (the level gives no height) follows the ground's slope,
// so a long slab neither floats over a hollow nor sinks into a rise.
void RestOnGround(GameObject& o, const LevelEnvironment& env, const LevelBox& box) {
    if (box.Center.Y)
        return;
    const art::GroundPose pose =
        art::RestOnGround([&env](float x, float z) { return env.GroundHeight(x, z); },
                          {box.Center.X, box.Center.Z}, box.Size, box.YawDegrees);
    o.GetTransform().SetPosition(pose.Position);
    o.GetTransform().SetEulerAngles(pose.Euler);
}

// A slab of `size` at `o`'s pose sinks until only a skin of it stands above the highest ground
// under it.
void SinkToASkin(Transform& t, const LevelEnvironment& env, Vec3 size) {
    constexpr float kSkin = 0.08f;
    constexpr int kSamples = 9; // each way, half a metre or so apart
    float bulge = 0.0f;         // how far the ground rises over the plane the slab rests on
    for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
            const Vec3 local((i / float(kSamples - 1) - 0.5f) * size.x, -size.y * 0.5f,
                             (j / float(kSamples - 1) - 0.5f) * size.z);
            const Vec3 onPlane = t.TransformPoint(local);
            bulge = std::max(bulge, env.GroundHeight(onPlane.x, onPlane.z) - onPlane.y);
        }
    }
    const float top = std::min(size.y, bulge + kSkin); // over the plane
    t.SetPosition(t.Position() - t.Up() * (size.y - top));
}

// A surface the cargo must not touch is ground the rig drives over, not a kerb it sticks
// against: on the open ground it is laid in pieces of a few metres, each resting on the ground
// under it and sunk to a skin, so the patch follows the rise and fall of a hillside and a wheel
// rolls onto it as onto mud. A kinematic body gathers the pieces' contacts for the surface's
// own components. A surface the level places at a height of its own stays one slab.
GameObject* BuildFailSurface(GameObject* parent, const LevelEnvironment& env, const LevelBox& box) {
    if (box.Center.Y) {
        GameObject* f = Volume("FailSurface", "Untagged", parent, env, box, false);
        art::DressFailSurface(f, box.Size);
        return f;
    }
    constexpr float kPiece = 4.0f;
    auto ground = [&env](float x, float z) { return env.GroundHeight(x, z); };
    GameObject* f = GameObject::Create("FailSurface", parent);
    f->Tag = "Untagged";
    const art::GroundPose pose =
        art::RestOnGround(ground, {box.Center.X, box.Center.Z}, box.Size, box.YawDegrees);
    Transform& ft = f->GetTransform();
    ft.SetEulerAngles(pose.Euler);
    ft.SetPosition(pose.Position);
    const int across = std::max(1, static_cast<int>(std::ceil(box.Size.x / kPiece)));
    const int along = std::max(1, static_cast<int>(std::ceil(box.Size.z / kPiece)));
    const Vec3 piece(box.Size.x / across, box.Size.y, box.Size.z / along);
    std::vector<art::FailTile> tiles;
    for (int i = 0; i < across; ++i) {
        for (int j = 0; j < along; ++j) {
            const Vec3 at = ft.TransformPoint({((i + 0.5f) / across - 0.5f) * box.Size.x, 0.0f,
                                               ((j + 0.5f) / along - 0.5f) * box.Size.z});
            const art::GroundPose p =
                art::RestOnGround(ground, {at.x, at.z}, piece, box.YawDegrees);
            GameObject* tile = GameObject::Create("FailSurfacePiece", f);
            Transform& t = tile->GetTransform();
            t.SetEulerAngles(p.Euler);
            t.SetPosition(p.Position);
            SinkToASkin(t, env, piece);
            tile->AddComponent<BoxCollider>()->Size = piece;
            tiles.push_back({tile, piece});
        }
    }
    f->AddComponent<Rigidbody>()->SetIsKinematic(true);
    art::DressFailSurface(f, box.Size, tiles);
    return f;
}

struct Looks {
    MaterialPtr Stone = Material::Make(
        "Stone", Vec4(0.5f, 0.48f, 0.45f, 1.0f),
        CachedTexture("Rock(128, 83)", [] { return ProceduralTextures::Rock(128, 83); }));
};

void BuildGate(GameObject* parent, const LevelEnvironment& env, const LevelBox& box) {
    constexpr Vec3 kPost{0.4f, 2.2f, 0.4f};
    constexpr float kPostGap = 0.3f;   // from the volume's side to the post's centre
    constexpr float kBarHeight = 1.2f; // of the pivot above the ground
    constexpr float kBarCollider = 0.3f;
    GameObject* gate = Volume("Gate", tags::Gate, parent, env, box, true);
    gate->AddComponent<Animator>()->SetBool("GateOpen", false);
    const float half = box.Size.x * 0.5f, bottom = -box.Size.y * 0.5f;
    const float across = box.Size.z * 0.25f; // the far half of the volume
    // Posts either side, and a bar across the far half of the volume pivoting on the left post.
    for (float side : {-1.0f, 1.0f}) {
        GameObject* post = GameObject::Create("GatePost", gate);
        post->GetTransform().SetLocalPosition(
            {side * (half + kPostGap), bottom + kPost.y * 0.5f, across});
        art::DressGatePost(post);
        post->AddComponent<BoxCollider>()->Size = kPost;
    }
    GameObject* pivot = GameObject::Create("GateBar", gate);
    pivot->GetTransform().SetLocalPosition({-half, bottom + kBarHeight, across});
    art::DressGateLeaf(pivot, box.Size.x);
    auto* barCollider = pivot->AddComponent<BoxCollider>();
    barCollider->Size = {box.Size.x, kBarCollider, kBarCollider};
    barCollider->Center = {half, 0.0f, 0.0f};
    auto* barrier = gate->AddComponent<GateBarrierKVZ>();
    barrier->Bar = pivot;
    barrier->Span = box.Size.x;
}

void BuildTraffic(GameObject* parent, const LevelEnvironment& env, const LevelData& level) {
    GameObject* traffic = GameObject::Create("Traffic", parent);
    // The streets the cars find their way on: the ground round each loop, the buildings cut
    // out. Only round the loops, since baking the whole city's mesh costs most of a second.
    for (const LevelTrafficLoop& loop : level.Traffic) {
        Vec2 lo{1e9f}, hi{-1e9f};
        for (const LevelPoint& p : loop.Waypoints) {
            lo = glm::min(lo, Ground(p) - Vec2(14.0f));
            hi = glm::max(hi, Ground(p) + Vec2(14.0f));
        }
        lo = glm::max(lo, env.Min);
        hi = glm::min(hi, env.Max);
        auto* surface = GameObject::Create("Streets", traffic)->AddComponent<NavMeshSurface>();
        surface->Vertices = {{lo.x, 0, lo.y}, {hi.x, 0, lo.y}, {hi.x, 0, hi.y}, {lo.x, 0, hi.y}};
        surface->Indices = {0, 2, 1, 0, 3, 2};
        const Footprint area = FootprintOf((lo + hi) * 0.5f, hi - lo, 0.0f);
        for (const EnvironmentSolid& s : env.Solids) {
            if (Overlaps(area,
                         FootprintOf({s.Center.x, s.Center.z}, {s.Size.x, s.Size.z}, s.YawDegrees)))
                surface->Boxes.push_back({s.Center, s.Size});
        }
    }
    int loopIndex = 0;
    for (const LevelTrafficLoop& loop : level.Traffic) {
        GameObject* points =
            GameObject::Create("TrafficLoop" + std::to_string(++loopIndex), traffic);
        std::vector<Ref<GameObject>> waypoints;
        for (const LevelPoint& p : loop.Waypoints) {
            GameObject* w = GameObject::Create("Waypoint", points);
            w->GetTransform().SetPosition(env.Resolve(p));
            waypoints.push_back(w);
        }
        for (int c = 0; c < loop.Cars; ++c) {
            // Cars spread round the loop, each starting towards the waypoint after its own.
            const size_t at = (c * loop.Waypoints.size()) / loop.Cars;
            GameObject* car = GameObject::Create("TrafficCar", traffic);
            car->GetTransform().SetPosition(env.Resolve(loop.Waypoints[at]));
            art::DressCar(car, loopIndex * 3 + c);
            auto* body = car->AddComponent<Rigidbody>();
            body->SetIsKinematic(true);
            auto* collider = car->AddComponent<BoxCollider>();
            collider->Size = {1.9f, 1.6f, 4.2f};
            collider->Center = {0, 0.8f, 0};
            auto* agent = car->AddComponent<NavMeshAgent>();
            agent->Speed = 6.0f;
            agent->Radius = 1.2f;
            auto* patrol = car->AddComponent<TrafficCarPatrol>();
            for (size_t k = 0; k < waypoints.size(); ++k)
                patrol->points.push_back(waypoints[(at + 1 + k) % waypoints.size()]);
        }
    }
}

// Everything of the level being played, under its root.
void BuildContent(GameObject* root, const LevelData& level, const LevelEnvironment& env,
                  PlayUIKVZ& hud) {
    const Looks looks;
    GameObject* zone = Volume("GetInZone", "Player", root, env, level.GetInZone, true);
    (void)zone;
    Volume("ParkingVolume", tags::Parking, root, env, level.Parking, true);
    // The painted bay, and the point the guidance arrow aims at.
    art::BuildParkingBay(root, env.Resolve(level.Parking.Center), level.Parking.Size,
                         level.Parking.YawDegrees);
    GameObject* point = GameObject::Create("ParkingPoint", root);
    point->GetTransform().SetPosition(env.Resolve(level.Parking.Center));

    int hurdleIndex = 0;
    for (const LevelBox& b : level.Hurdles) {
        GameObject* h = Volume("Hurdle", tags::Hurdle, root, env, b, false);
        RestOnGround(*h, env, b);
        // The level may name the look; otherwise the shape chooses it.
        const std::optional<art::HurdleStyle> named = art::StyleNamed(b.Look);
        art::DressHurdle(h, b.Size, named ? *named : art::StyleFor(b.Size, hurdleIndex));
        ++hurdleIndex;
    }
    for (const LevelBox& b : level.Water) {
        GameObject* w = Volume("Water", tags::Water, root, env, b, true);
        art::DressWater(w, b.Size, b.Size.y * 0.5f - 0.4f);
    }
    for (const LevelBox& b : level.FailSurfaces) {
        GameObject* f = BuildFailSurface(root, env, b);
        auto* fail = f->AddComponent<LevelFailKVZ>();
        fail->PlayPanel = hud.PlayPanel;
        fail->Temp = &hud;
    }
    for (const LevelBox& b : level.Gates)
        BuildGate(root, env, b);
    if (!level.Landslides.empty()) {
        // One top-level "LandSlidingThings" per scene: its "Stones" hold every landslide's
        // stones and come out at the first trigger.
        GameObject* things = GameObject::Create("LandSlidingThings");
        GameObject* stones = GameObject::Create("Stones", things);
        auto stoneMesh = Mesh::Sphere(0.75f, 8, 10);
        for (const LevelLandslide& slide : level.Landslides) {
            Volume("LandSliding", tags::LandSliding, root, env, slide.Trigger, true);
            for (const LevelPoint& p : slide.Stones) {
                GameObject* s = AddMesh("Stone", stones, stoneMesh, looks.Stone,
                                        env.Resolve(p) + Vec3(0, 0.6f, 0));
                s->Tag = tags::Hurdle;
                s->AddComponent<SphereCollider>()->Radius = 0.75f;
            }
        }
        stones->SetActive(false);
    }
    if (!level.Traffic.empty())
        BuildTraffic(root, env, level);
}

} // namespace

Selection CurrentSelection() {
    Selection s;
    GameManager* gm = GameManager::Instance();
    if (!gm)
        return s;
    // Only owned machines are driven, whatever way the menu was left.
    if (gm->KeepSelectionOwned())
        hh::Log::Warning("Driving scene: the selected tractor or trailer is not owned; using an "
                         "owned one");
    if (const auto mode = gm->CurrentMode()) {
        s.Mode = *mode;
        if (const auto level = gm->CurrentLevel())
            s.Level = Clamp(level->Id, 1, kLevelsPerMode);
    }
    if (gm->SelectedTractor)
        s.Tractor = Clamp(gm->SelectedTractor->Id - 1, 0, kTractorCount - 1);
    if (gm->SelectedTrailer)
        s.Trailer = Clamp(gm->SelectedTrailer->Id - 1, 0, kTrailerCount - 1);
    return s;
}

bool SelectedLevelPlayable(const Selection& selection) {
    if (LevelPlayable(selection.Mode, selection.Level))
        return true;
    GameObject* o = GameObject::Create("LevelUnavailable");
    o->AddComponent<BackToMenuKVZ>()->Reason =
        "Level " + std::string(LevelModeName(selection.Mode)) + " " +
        std::to_string(selection.Level) + " cannot be played: its file is missing or broken";
    return false;
}

void BuildLevels(LevelHandlerKVZ& handler, const Selection& selection, PlayUIKVZ& hud) {
    for (LevelMode mode : kAllLevelModes) {
        const LevelEnvironment& env = SharedEnvironment(EnvironmentFor(mode));
        LevelHandlerKVZ::ModeObjects& objects = handler.ForMode(mode);
        for (int n = 1; n <= kLevelsPerMode; ++n) {
            GameObject* root = GameObject::Create(ModePrefix(mode) + std::to_string(n));
            const LevelData* level = PlayedLevel(mode, n);
            const LevelData fallback;
            const LevelData& data = level ? *level : fallback;
            objects.TractorStarts.push_back(
                Marker("TractorStartPosition", root, env, data.Tractor, TractorRig::kRideHeight));
            objects.TrailerStarts.push_back(
                Marker("TrailerStartPosition", root, env, data.Trailer, TrailerRig::kRideHeight));
            objects.DriverStarts.push_back(Marker("FPStartPosition", root, env, data.Driver, 0.0f));
            if (level && mode == selection.Mode && n == selection.Level)
                BuildContent(root, *level, env, hud);
            else if (mode == LevelMode::City)
                GameObject::Create("ParkingPoint", root)
                    ->GetTransform()
                    .SetPosition(env.Resolve(data.Parking.Center));
            root->SetActive(false);
            objects.Levels.push_back(root);
        }
    }
}

} // namespace gameplay_scene
