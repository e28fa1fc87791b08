// SPDX-License-Identifier: GPL-3.0-or-later
// Hazard and level element looks. Meshes are shared by every element of a kind (one upload, and
// the renderer can batch them); materials are shared by the run.
#include "scenes/art/HazardArt.h"

#include "engine/render/Light.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTextures.h"
#include "scenes/art/MeshKit.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace art {

using hh::GameObject;
using hh::MaterialPtr;
using hh::Vec2;
using hh::Vec3;
using hh::Vec4;

namespace {

// Builds the visible parts of hurdles, water, mud patches, parking bays, gates and cars as
// children of an object the caller owns. The dressing functions draw their materials from the one
// set behind M() and hang nearly every part through Show, whose position, angles and scale are
// local to the parent. Simple parts are the shared unit box, scaled; compound shapes are merged
// with MeshBuilder so they need one renderer per material. RestOnGround and the two style choosers
// create nothing and only work out a pose or a HurdleStyle for the caller.
GameObject* Show(const std::string& name, GameObject* parent, hh::MeshPtr mesh,
                 MaterialPtr material, Vec3 at = Vec3(0.0f), Vec3 euler = Vec3(0.0f),
                 Vec3 scale = Vec3(1.0f)) {
    GameObject* o = GameObject::Create(name, parent);
    o->GetTransform().SetLocalPosition(at);
    o->GetTransform().SetLocalEulerAngles(euler);
    o->GetTransform().SetLocalScale(scale);
    o->AddComponent<hh::MeshRenderer>(std::move(mesh), std::move(material));
    return o;
}

// A prop's material that gives off a little light of its own, so it reads at night.
MaterialPtr Glowing(const std::string& name, Vec4 colour, float smoothness, Vec3 emission) {
    auto m = Paint(name, colour, smoothness);
    m->Emission = emission;
    return m;
}

// The textures here are generated once, when the set is built, and each part holds a pointer to
// the shared material. Changing a material for one prop would change it on everything else that
// uses it, so copy it first, as DressFailSurface does with Mud.
struct Materials {
    MaterialPtr Stripes =
        Paint("BarrierStripes", Vec4(1.0f), 0.4f, hh::ProceduralTextures::HazardStripes(64));
    MaterialPtr Steel = Paint("BarrierSteel", {0.45f, 0.46f, 0.48f, 1}, 0.6f);
    MaterialPtr Hay = Paint("HurdleHay", Vec4(1.0f), 0.1f, hh::ProceduralTextures::Hay(128, 24));
    MaterialPtr Rock =
        Paint("Boulder", {0.75f, 0.72f, 0.68f, 1}, 0.15f, hh::ProceduralTextures::Rock(128, 25));
    MaterialPtr Cone = Glowing("TrafficCone", {1.0f, 0.42f, 0.04f, 1}, 0.5f,
                               {0.12f, 0.05f, 0.0f}); // a little glow, so cones read at night
    MaterialPtr ConeBand = Glowing("ConeBand", {0.95f, 0.95f, 0.95f, 1}, 0.7f,
                                   {0.25f, 0.25f, 0.25f}); // the retro-reflective band
    MaterialPtr Water = [] {
        auto m = Paint("Water", {0.35f, 0.55f, 0.75f, 0.78f}, 0.95f,
                       hh::ProceduralTextures::Water(128, 26));
        return m;
    }();
    MaterialPtr Bank =
        Paint("Bank", {0.8f, 0.75f, 0.7f, 1}, 0.35f, hh::ProceduralTextures::Mud(128, 27));
    MaterialPtr Mud = Paint("Mud", {1, 1, 1, 1}, 0.55f, hh::ProceduralTextures::Mud(256, 28));
    MaterialPtr Warning =
        Glowing("WarningPost", {0.95f, 0.75f, 0.05f, 1}, 0.5f, {0.18f, 0.13f, 0.0f});
    MaterialPtr BayFill = [] {
        auto m = Paint("BayFill", {1.0f, 0.85f, 0.1f, 0.22f}, 0.2f);
        // Unlit, so the faint fill keeps its colour whatever light falls on the bay.
        m->Unlit = true;
        return m;
    }();
    MaterialPtr BayLine =
        Glowing("BayLine", {1.0f, 0.9f, 0.25f, 1}, 0.3f,
                {0.45f, 0.38f, 0.08f}); // reads under the headlights and by moonlight
    MaterialPtr Sign = Glowing("ParkingSign", {0.1f, 0.3f, 0.8f, 1}, 0.5f, {0.05f, 0.12f, 0.35f});
    MaterialPtr SignLetter = Glowing("ParkingLetter", {1, 1, 1, 1}, 0.5f, {0.6f, 0.6f, 0.6f});
    MaterialPtr GateWood =
        Paint("GateWood", {0.85f, 0.8f, 0.75f, 1}, 0.2f, hh::ProceduralTextures::Wood(128, 29));
    MaterialPtr Galvanised = Paint("Galvanised", {0.72f, 0.74f, 0.76f, 1}, 0.7f);
    MaterialPtr CarGlass = Paint("CarGlass", {0.12f, 0.16f, 0.2f, 1}, 0.95f);
    MaterialPtr Tyre = Paint("CarTyre", {0.05f, 0.05f, 0.05f, 1}, 0.1f);
    MaterialPtr CarLamp = Glowing("CarLamp", {1.0f, 0.95f, 0.8f, 1}, 0.9f, {0.8f, 0.75f, 0.55f});
    MaterialPtr CarTail = Glowing("CarTail", {0.8f, 0.05f, 0.05f, 1}, 0.9f, {0.5f, 0.02f, 0.02f});
    std::vector<MaterialPtr> CarPaint = {
        Paint("CarRed", {0.75f, 0.08f, 0.08f, 1}, 0.8f),
        Paint("CarBlue", {0.12f, 0.3f, 0.7f, 1}, 0.8f),
        Paint("CarWhite", {0.88f, 0.88f, 0.86f, 1}, 0.8f),
        Paint("CarSilver", {0.6f, 0.62f, 0.64f, 1}, 0.85f),
        Paint("CarGreen", {0.1f, 0.4f, 0.25f, 1}, 0.8f),
    };
};

// The set is built on the first call rather than at program start, so no texture work happens
// until something is dressed. The const covers the pointers, not the materials they point to.
const Materials& M() {
    static const Materials m;
    return m;
}

// With sides of length 1, the scale passed to Show is directly the finished box's size.
hh::MeshPtr UnitBox() {
    static const hh::MeshPtr m = hh::Mesh::Box(Vec3(1.0f));
    return m;
}

} // namespace

// Samples the ground under the four corners, fits a plane and turns its two slopes into pitch and
// roll. For a box 4 long at yaw 0 on ground rising 0.1 per metre along +Z, the front corners read
// 0.2 and the back ones -0.2. riseZ is then (0.4 + 0.4) * 0.5 / 4 = 0.1, which gives an x-angle of
// about -5.7 degrees.
GroundPose RestOnGround(const std::function<float(float, float)>& groundHeight, Vec2 centre,
                        Vec3 size, float yawDegrees, float maxTiltDegrees) {
    const float yaw = glm::radians(yawDegrees);
    // The box's own right and forward axes on the ground plane.
    const Vec2 right(std::cos(yaw), -std::sin(yaw)), forward(std::sin(yaw), std::cos(yaw));
    // Half extents as ground-plane vectors; the second component of a Vec2 here is world z.
    const Vec2 hx = right * (size.x * 0.5f), hz = forward * (size.z * 0.5f);
    auto at = [&](Vec2 p) { return groundHeight(p.x, p.y); };
    const float fl = at(centre - hx + hz), fr = at(centre + hx + hz);
    const float bl = at(centre - hx - hz), br = at(centre + hx - hz);
    // The least-squares plane through four corners of a rectangle: the mean height, and the
    // mean rise along each axis.
    const float mean = (fl + fr + bl + br) * 0.25f;
    // The floor on the size avoids dividing by zero for a box with no depth. Its front and back
    // samples then coincide, so the rise comes out as zero.
    const float riseZ = ((fl + fr) - (bl + br)) * 0.5f / std::max(size.z, 1e-3f);
    const float riseX = ((fr + br) - (fl + bl)) * 0.5f / std::max(size.x, 1e-3f);
    const float limit = glm::radians(maxTiltDegrees);
    // On ground steeper than the limit the box stops tilting but keeps the mean height, so its
    // corners no longer all meet the fitted plane.
    const float pitch = std::clamp(std::atan(riseZ), -limit, limit); // nose up: negative x-angle
    const float roll = std::clamp(std::atan(riseX), -limit, limit);  // right side up: +z-angle
    GroundPose pose;
    pose.Euler = {-glm::degrees(pitch), yawDegrees, glm::degrees(roll)};
    const hh::Quat q = hh::QuatFromEuler(pose.Euler);
    const Vec3 up = q * Vec3(0, 1, 0);
    // The half height is added along the tilted up axis, not world y, so the centre of the bottom
    // face stays exactly on the mean ground point.
    pose.Position = Vec3(centre.x, mean, centre.y) + up * (size.y * 0.5f);
    return pose;
}

// The order of the tests matters: a 3 x 0.5 x 1 volume is low enough for cones but is already
// taken as a barrier, since 3 >= 2.5 * 1. A 2 x 0.6 x 2 volume fails that test and gets cones, and
// a 2 x 1.2 x 2 one falls through to the variant, even for bales and odd for rock.
HurdleStyle StyleFor(Vec3 size, int variant) {
    const float longSide = std::max(size.x, size.z), shortSide = std::min(size.x, size.z);
    if (size.y <= 1.4f && longSide >= 2.5f * shortSide)
        return HurdleStyle::Barrier;
    if (size.y < 0.9f)
        return HurdleStyle::Cones;
    return variant % 2 == 0 ? HurdleStyle::HayBales : HurdleStyle::Rock;
}

// The match is exact and case-sensitive, so "Barrier" gives an empty result just as an unknown
// word does.
std::optional<HurdleStyle> StyleNamed(std::string_view name) {
    if (name == "barrier")
        return HurdleStyle::Barrier;
    if (name == "bales")
        return HurdleStyle::HayBales;
    if (name == "rock")
        return HurdleStyle::Rock;
    if (name == "cones")
        return HurdleStyle::Cones;
    return std::nullopt;
}

// The volume's origin is its centre, so parts that stand on the ground are measured up from
// `bottom`, half the height below it.
void DressHurdle(GameObject* volume, Vec3 size, HurdleStyle style) {
    const Materials& m = M();
    const float bottom = -size.y * 0.5f;
    switch (style) {
    case HurdleStyle::Barrier: {
        // A striped board across the long side on two steel feet.
        const bool alongX = size.x >= size.z;
        // The board, legs and feet are laid out along whichever horizontal side is longer; equal
        // sides count as along x.
        const float length = alongX ? size.x : size.z;
        const Vec3 boardSize =
            alongX ? Vec3(length, size.y * 0.45f, 0.12f) : Vec3(0.12f, size.y * 0.45f, length);
        Show("Board", volume, UnitBox(), m.Stripes, {0, bottom + size.y * 0.7f, 0}, Vec3(0.0f),
             boardSize);
        // Legs stand at 40% of the length either side of the middle. They reach 0.7 of the height,
        // which is the board's centre line, so the board overlaps their tops.
        for (float s : {-0.4f, 0.4f}) {
            const Vec3 at = alongX ? Vec3(s * length, 0, 0) : Vec3(0, 0, s * length);
            Show("Leg", volume, UnitBox(), m.Steel, at + Vec3(0, bottom + size.y * 0.35f, 0),
                 Vec3(0.0f), {0.08f, size.y * 0.7f, 0.08f});
            // Feet run across the board and are at least 0.6 long, so under a thin barrier they
            // stick out beyond the volume.
            Show("Foot", volume, UnitBox(), m.Steel, at + Vec3(0, bottom + 0.04f, 0), Vec3(0.0f),
                 alongX ? Vec3(0.12f, 0.08f, std::max(size.z, 0.6f))
                        : Vec3(std::max(size.x, 0.6f), 0.08f, 0.12f));
        }
        break;
    }
    case HurdleStyle::HayBales: {
        // Square bales stacked in a bond that fills the volume, merged into one mesh.
        static const hh::MeshPtr bale = hh::Mesh::Box({1.0f, 0.45f, 0.5f}, 0.5f);
        // Each axis takes the nearest whole number of bales, at least one, and the cells then
        // stretch to fill the volume exactly. A size of 2.2 x 1.0 x 1.0 gives 2 across, 2 high and
        // 2 deep, with cells of 1.1 x 0.5 x 0.5.
        const int across = std::max(1, static_cast<int>(std::round(size.x / 1.0f)));
        const int deep = std::max(1, static_cast<int>(std::round(size.z / 0.5f)));
        const int high = std::max(1, static_cast<int>(std::round(size.y / 0.45f)));
        const Vec3 cell(size.x / across, size.y / high, size.z / deep);
        MeshBuilder stack;
        for (int y = 0; y < high; ++y)
            for (int z = 0; z < deep; ++z)
                for (int x = 0; x < across; ++x) {
                    const Vec3 at(-size.x * 0.5f + cell.x * (x + 0.5f),
                                  bottom + cell.y * (y + 0.5f),
                                  -size.z * 0.5f + cell.z * (z + 0.5f));
                    // Dividing the cell by the bale's own size turns it into a scale, and 0.97
                    // leaves a narrow gap between bales. The parity of x + y + z flips the
                    // two-degree twist from each bale to its neighbours, so the stack looks hand
                    // laid.
                    stack.Add(*bale, Pose(at, {0, (x + y + z) % 2 ? 2.0f : -2.0f, 0},
                                          {cell.x / 1.0f * 0.97f, cell.y / 0.45f * 0.97f,
                                           cell.z / 0.5f * 0.97f}));
                }
        Show("Bales", volume, stack.Build("HurdleBales"), m.Hay);
        break;
    }
    case HurdleStyle::Rock: {
        // A boulder, lumpy: a squashed sphere with a smaller one leaning on it.
        static const hh::MeshPtr rock = [] {
            // The bump depends only on a vertex's position, so vertices that share a point move
            // together and the surface does not split. It ranges from 0.85 to 1.15, with the
            // vertical factor held to at least 0.9. The normals must be recalculated afterwards
            // because the vertices have moved.
            auto r = hh::Mesh::Sphere(0.5f, 7, 9);
            for (auto& v : r->Vertices) {
                const float bump = 0.85f + 0.3f * std::fabs(std::sin(v.Position.x * 9.0f) *
                                                            std::cos(v.Position.z * 7.0f));
                v.Position *= Vec3(bump, std::max(bump, 0.9f), bump);
            }
            r->RecalculateNormals();
            return r;
        }();
        Show("Boulder", volume, rock, m.Rock, {0, 0.05f, 0}, {0, 37, 0},
             {size.x * 1.05f, size.y * 1.1f, size.z * 1.05f});
        // At 0.4 of the size, the stone's half height is about 0.2 of the volume's, so this centre
        // rests it roughly on the bottom.
        Show("Stone", volume, rock, m.Rock, {size.x * 0.45f, bottom + size.y * 0.2f, size.z * 0.3f},
             {20, 0, 0}, size * 0.4f);
        break;
    }
    case HurdleStyle::Cones: {
        static const hh::MeshPtr cone = hh::Mesh::Cone(0.22f, 0.75f, 12);
        static const hh::MeshPtr band = hh::Mesh::Cylinder(0.15f, 0.12f, 12);
        const bool alongX = size.x >= size.z;
        const float length = alongX ? size.x : size.z;
        // About one cone per 0.9 of length, never fewer than two, each in the middle of an equal
        // share. A length of 4 gives 4 cones at -1.5, -0.5, 0.5 and 1.5.
        const int count = std::max(2, static_cast<int>(length / 0.9f));
        for (int i = 0; i < count; ++i) {
            const float t = -length * 0.5f + length * (i + 0.5f) / count;
            const Vec3 at = alongX ? Vec3(t, bottom, 0) : Vec3(0, bottom, t);
            // Only the height stretches to fit the volume, up to 1.3 times; the cone's footprint
            // stays the same. The band keeps its own size but its height is multiplied by h, so it
            // stays at the same fraction of the cone: at size.y 0.6, h is 0.8 and the band sits at
            // 0.336.
            const float h = std::min(size.y / 0.75f, 1.3f);
            Show("Cone", volume, cone, m.Cone, at, Vec3(0.0f), Vec3(1, h, 1));
            Show("Band", volume, band, m.ConeBand, at + Vec3(0, 0.42f * h, 0));
        }
        break;
    }
    }
}

void DressWater(GameObject* volume, Vec3 size, float surfaceY) {
    const Materials& m = M();
    GameObject* surface =
        Show("Surface", volume, hh::Mesh::Plane({size.x, size.z}, 1, std::max(size.x, size.z) / 8),
             m.Water, {0, surfaceY, 0});
    surface->GetComponent<hh::MeshRenderer>()->CastShadows = false;
    // Banks: low mud rims just inside the edge, so the pond has a shore.
    for (float s : {-1.0f, 1.0f}) {
        // The tilt's sign follows s so that the outer edge of each bank is the raised one: the rim
        // stands out of the water outside and dips below the surface inside. The banks along z
        // need the opposite sign because a negative x-angle lifts the +Z side.
        Show("Bank", volume, UnitBox(), m.Bank, {s * (size.x * 0.5f - 0.4f), surfaceY - 0.1f, 0},
             {0, 0, s * 12.0f}, {1.4f, 0.3f, size.z});
        Show("Bank", volume, UnitBox(), m.Bank, {0, surfaceY - 0.1f, s * (size.z * 0.5f - 0.4f)},
             {-s * 12.0f, 0, 0}, {size.x, 0.3f, 1.4f});
    }
}

// When tiles are given, the mud hangs on them and `volume` carries just the posts. `size` must
// still span the whole patch, since the posts stand 0.3 outside its corners. Each post runs from
// the volume's mid height to 1 + size.y above it.
void DressFailSurface(GameObject* volume, Vec3 size, const std::vector<FailTile>& tiles) {
    const Materials& m = M();
    // The mud over the whole patch, or laid piece by piece where the patch follows the ground.
    const Vec3 piece = tiles.empty() ? size : tiles.front().Size;
    // Tiling belongs to the material, so this patch needs its own copy; setting it on the shared
    // Mud would alter the other patches. All tiles use this one copy, fitted to the first tile's
    // size.
    auto mud = std::make_shared<hh::Material>(*m.Mud);
    // One repeat per 6 units, and at least one: an 18 x 3 piece gets 3 by 1.
    mud->Tiling = {std::max(1.0f, piece.x / 6.0f), std::max(1.0f, piece.z / 6.0f)};
    if (tiles.empty())
        Show("Mud", volume, UnitBox(), mud, Vec3(0.0f), Vec3(0.0f), size + Vec3(0.02f));
    // The extra 0.02 puts each face 1 cm outside the tile, so the mud does not flicker against a
    // surface at exactly the tile's size.
    for (const FailTile& t : tiles)
        Show("Mud", t.Tile, UnitBox(), mud, Vec3(0.0f), Vec3(0.0f), t.Size + Vec3(0.02f));
    // Yellow posts at the corners say "keep the load off this".
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            Show("WarningPost", volume, UnitBox(), m.Warning,
                 {sx * (size.x * 0.5f + 0.3f), size.y * 0.5f + 0.5f, sz * (size.z * 0.5f + 0.3f)},
                 Vec3(0.0f), {0.12f, 1.0f + size.y, 0.12f});
}

// The bay's local frame has the ground at y = 0, the far end at +Z and the way in at -Z.
// Everything is a child of the returned object, so moving or destroying that takes the paint, sign
// and lamps along.
GameObject* BuildParkingBay(GameObject* parent, Vec3 centre, Vec3 size, float yawDegrees) {
    const Materials& m = M();
    GameObject* bay = GameObject::Create("ParkingMark", parent);
    bay->GetTransform().SetLocalPosition(centre);
    bay->GetTransform().SetLocalEulerAngles({0, yawDegrees, 0});
    // The fill's top is at 0.09 and the lines' top at 0.115, so the lines show over the fill
    // without the two fighting for the same depth.
    auto fill =
        Show("Fill", bay, UnitBox(), m.BayFill, {0, 0.08f, 0}, Vec3(0.0f), {size.x, 0.02f, size.z});
    fill->GetComponent<hh::MeshRenderer>()->CastShadows = false;
    const float line = 0.3f; // wide enough to read from the seat through rain
    MeshBuilder lines;
    for (float s : {-1.0f, 1.0f}) {
        // Lines are moved in by half their width so their outer edges meet the bay's size. For a
        // bay 3 wide they centre on x = ±1.35 and cover 1.2 to 1.5.
        lines.Box({line, 0.03f, size.z}, {s * (size.x - line) * 0.5f, 0.1f, 0});
        lines.Box({size.x, 0.03f, line}, {0, 0.1f, s * (size.z - line) * 0.5f});
    }
    // A stop bar across the far end, and the chevrons of the way in.
    lines.Box({size.x * 0.8f, 0.03f, line * 2.0f}, {0, 0.1f, size.z * 0.5f - line * 3.0f});
    // The two bars turn opposite ways and their inner ends nearly meet at the centre line, further
    // in than their outer ends, so together they make an arrow pointing into the bay.
    for (float s : {-1.0f, 1.0f})
        lines.Box({size.x * 0.35f, 0.03f, line}, {s * size.x * 0.14f, 0.1f, -size.z * 0.3f},
                  {0, s * 40.0f, 0});
    GameObject* painted = Show("Lines", bay, lines.Build("BayLines"), m.BayLine);
    painted->GetComponent<hh::MeshRenderer>()->CastShadows = false;
    // A "P" board on a post at the far end, to the left.
    const Vec3 post(-size.x * 0.5f - 0.6f, 0, size.z * 0.5f);
    Show("SignPost", bay, UnitBox(), m.Galvanised, post + Vec3(0, 1.2f, 0), Vec3(0.0f),
         {0.1f, 2.4f, 0.1f});
    // The board's back touches the post's front face: both lie 0.05 towards the way in from the
    // post's centre.
    Show("Sign", bay, UnitBox(), m.Sign, post + Vec3(0, 2.3f, -0.08f), Vec3(0.0f),
         {0.8f, 0.8f, 0.06f});
    // Two lamps over the far corners light the bay: its paint reads at night and in the rain.
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 foot(s * (size.x * 0.5f + 0.8f), 0, size.z * 0.5f + 0.8f);
        Show("BayLampPost", bay, UnitBox(), m.Galvanised, foot + Vec3(0, 3.0f, 0), Vec3(0.0f),
             {0.14f, 6.0f, 0.14f});
        // The lamp head borrows the sign letter's glowing material, so it looks lit itself.
        Show("BayLampHead", bay, UnitBox(), m.SignLetter, foot + Vec3(-s * 0.3f, 6.0f, -0.3f),
             Vec3(0.0f), {0.5f, 0.14f, 0.5f});
        GameObject* lamp = GameObject::Create("BayLamp", bay);
        // The light sits 3 cm below the underside of the head, so the head's own box does not
        // enclose it.
        lamp->GetTransform().SetLocalPosition(foot + Vec3(-s * 0.3f, 5.9f, -0.3f));
        // The target is turned into a world point through the bay's transform, so the bay must
        // already have its position and yaw, and the lamp its position, before this call. Each
        // lamp aims at its own side of the bay's middle, 20% of the width out.
        lamp->GetTransform().LookAt(bay->GetTransform().TransformPoint({s * size.x * 0.2f, 0, 0}));
        auto* spot = lamp->AddComponent<hh::Light>();
        spot->Type = hh::LightType::Spot;
        spot->Intensity = 1.6f;
        spot->Color = Vec3(1.0f, 0.93f, 0.78f);
        // The range grows with the bay but has a floor: a bay 10 long gets 14, one 20 long gets
        // 24.
        spot->Range = std::max(14.0f, size.z * 1.2f);
        spot->SpotAngle = 80.0f;
    }
    MeshBuilder letter; // the letter P, from bars, on the side facing the way in
    letter.Box({0.1f, 0.55f, 0.02f}, {-0.14f, 0, 0});
    letter.Box({0.3f, 0.09f, 0.02f}, {0.0f, 0.23f, 0});
    letter.Box({0.3f, 0.09f, 0.02f}, {0.0f, 0.01f, 0});
    letter.Box({0.09f, 0.3f, 0.02f}, {0.14f, 0.12f, 0});
    Show("Letter", bay, letter.Build("LetterP"), m.SignLetter, post + Vec3(0, 2.3f, -0.12f),
         {0, 180, 0});
    return bay;
}

void DressGateLeaf(GameObject* pivot, float width) {
    const Materials& m = M();
    MeshBuilder leaf;
    // Five bars 0.27 apart, from -0.55 to 0.53. Their middle is -0.01, which is why the two
    // uprights and the brace are centred there too.
    for (int i = 0; i < 5; ++i)
        leaf.Box({width, 0.07f, 0.05f}, {width * 0.5f, -0.55f + i * 0.27f, 0});
    leaf.Box({0.08f, 1.2f, 0.06f}, {0.04f, -0.01f, 0});
    leaf.Box({0.08f, 1.2f, 0.06f}, {width - 0.04f, -0.01f, 0});
    // The diagonal brace from the bottom of the hinge end to the top of the middle.
    const float run = width * 0.5f, rise = 1.08f;
    // The brace's length and angle come from the same run and rise, where 1.08 is the distance
    // between the bottom and top bars. For a leaf 4 wide the run is 2, giving a length of about
    // 2.27 at about 28 degrees. Change the bar spacing and the rise must change with it.
    leaf.Box({std::hypot(run, rise), 0.07f, 0.05f}, {run * 0.5f, -0.01f, 0.0f},
             {0, 0, glm::degrees(std::atan2(rise, run))});
    // Shifts the whole leaf down from the pivot; the bar heights above are relative to this
    // offset.
    Show("Leaf", pivot, leaf.Build("GateLeaf"), m.Galvanised, {0, -0.45f, 0});
}

// The timber is centred on the origin of `post`, so it reaches 1.1 below and 1.1 above it.
void DressGatePost(GameObject* post) {
    const Materials& m = M();
    Show("Timber", post, UnitBox(), m.GateWood, Vec3(0.0f), Vec3(0.0f), {0.4f, 2.2f, 0.4f});
    // Four sides make the cone a pyramid, and the 45-degree turn lines its edges up with the
    // square timber.
    Show("Cap", post, hh::Mesh::Cone(0.3f, 0.25f, 4), m.GateWood, {0, 1.1f, 0}, {0, 45, 0});
}

// The meshes are function statics shared by all cars, so only the body paint differs between them.
// They are split by material, and the origin is at ground level: wheels of radius 0.34 are centred
// at y = 0.34.
void DressCar(GameObject* car, int colour) {
    const Materials& m = M();
    static const hh::MeshPtr body = [] {
        MeshBuilder b;
        b.Box({1.8f, 0.55f, 4.2f}, {0, 0.62f, 0});                             // lower body
        b.Taper({1.7f, 2.3f}, {1.45f, 1.6f}, 0.6f, -0.15f, {0, 1.18f, -0.2f}); // cabin
        b.Box({1.84f, 0.12f, 0.25f}, {0, 0.45f, 2.08f});                       // bumpers
        b.Box({1.84f, 0.12f, 0.25f}, {0, 0.45f, -2.08f});
        return b.Build("CarBody");
    }();
    // Shorter than the cabin, 0.46 against 0.6, so painted roof and sill stay visible above and
    // below the glass.
    static const hh::MeshPtr glass = [] {
        MeshBuilder b;
        b.Taper({1.72f, 2.25f}, {1.5f, 1.68f}, 0.46f, -0.15f, {0, 1.2f, -0.2f});
        return b.Build("CarGlass");
    }();
    static const hh::MeshPtr wheels = [] {
        MeshBuilder b;
        for (float x : {-0.82f, 0.82f})
            for (float z : {-1.35f, 1.35f})
                b.CylinderX(0.34f, 0.24f, 14, {x, 0.34f, z});
        return b.Build("CarWheels");
    }();
    // Centred on the body's front face at z = 2.1, so half of the 0.04 depth stands proud and
    // shows; the tail lamps do the same at the back.
    static const hh::MeshPtr lamps = [] {
        MeshBuilder b;
        for (float x : {-0.62f, 0.62f})
            b.Box({0.4f, 0.14f, 0.04f}, {x, 0.75f, 2.1f});
        return b.Build("CarLamps");
    }();
    static const hh::MeshPtr tails = [] {
        MeshBuilder b;
        for (float x : {-0.65f, 0.65f})
            b.Box({0.35f, 0.14f, 0.04f}, {x, 0.78f, -2.1f});
        return b.Build("CarTails");
    }();
    const auto& paints = m.CarPaint;
    // The colour wraps round the list, so 7 with five paints picks index 2. A negative value
    // converts to a large unsigned number and still lands inside the list.
    Show("Body", car, body, paints[static_cast<size_t>(colour) % paints.size()]);
    // The glass sits a hair proud of the cabin, so it shows as windows all round.
    Show("Windows", car, glass, m.CarGlass, Vec3(0.0f), Vec3(0.0f), {1.03f, 1.0f, 1.03f});
    Show("Wheels", car, wheels, m.Tyre);
    Show("Headlamps", car, lamps, m.CarLamp);
    Show("TailLamps", car, tails, m.CarTail);
}

} // namespace art
