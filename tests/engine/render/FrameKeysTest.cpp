// SPDX-License-Identifier: GPL-3.0-or-later
// The rest key and the shadow keys are hashes of the frame's packet: each input a pass reads,
// changed in turn, changes the key (else a window at rest, or a kept shadow map, shows a stale
// picture); a tremble no pixel shows, or a change no shadow shows, does not.
#include "engine/render/FrameKeys.h"
#include "engine/render/Terrain.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>

using namespace hh;

namespace {

// A packet as the gathering fills it: a box with a textured material, a two-layer terrain, a
// camera, the sun, five lamps (one past the four nearest any point), a sky and a UI quad.
struct PacketFixture {
    // The packet points into this fixture: items hold the addresses of Box and Ground, and the
    // packet holds the address of Ui. A copied or moved fixture would leave its packet pointing at
    // the old one, so each test builds its own in place and the cases take it by reference.
    MeshPtr Box = Mesh::Box({1, 1, 1});
    MaterialPtr Paint = Material::Make("Paint", Vec4(1, 0, 0, 1), Texture::Solid(200, 10, 10));
    std::shared_ptr<TerrainData> Ground =
        TerrainData::FromFunction(9, {16, 16}, [](float, float) { return 0.0f; });
    UiDrawList Ui;
    FramePacket P;

    // Fills each input that the cases below change, so a case only has to alter one value.
    // Anything not set here keeps its type's default, which a case must then differ from to prove
    // anything.
    PacketFixture() {
        Ground->Layers = {TerrainLayer(Texture::Solid(40, 160, 40)),
                          TerrainLayer(Texture::Solid(120, 90, 60), 4.0f)};
        P.Width = 320;
        P.Height = 180;
        DrawItem box;
        box.Model = glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 5));
        // This is the address of the shared pointer, not of the mesh. Assigning a new mesh to Box
        // therefore changes what the item draws without touching the item, and the "another mesh"
        // case relies on that.
        box.MeshRef = &Box;
        // A raw pointer: Paint keeps the material alive, and edits made through Paint are seen by
        // the packet.
        box.Mat = Paint.get();
        // World bounds of the unit cube centred at (0, 0.5, 5): half a unit to each side gives y
        // from 0 to 1 and z from 4.5 to 5.5.
        box.Lo = Vec3(-0.5f, 0, 4.5f);
        box.Hi = Vec3(0.5f, 1, 5.5f);
        // The rest key cases move Model and the caster cases move Place, so the two start equal
        // and are then changed separately.
        box.Place = box.Model;
        DrawItem ground;
        ground.TerrainRef = &Ground;
        ground.Lo = Vec3(0);
        ground.Hi = Vec3(16, 0.1f, 16);
        // Puts the ground among the settled casters. The box keeps the default and counts as
        // moving, which is what the Settled and Moving columns of the caster cases assume.
        ground.Settled = true;
        P.Items = {box, ground};
        CameraItem cam;
        // The fixture's own address serves as an id that stays the same for the whole test, so the
        // id never causes a key to change.
        cam.Id = this;
        cam.View = glm::lookAt(Vec3(0, 2, -5), Vec3(0, 0, 5), Vec3(0, 1, 0));
        cam.World = glm::inverse(cam.View);
        P.Cameras = {cam};
        P.Sun = {true, glm::normalize(Vec3(0.3f, -1, 0.2f)), Vec3(1), 1.0f, LightShadows::Soft,
                 0.8f};
        // Lamps stand at x = 0, 10, 20, 30 and 40, so index 4 is the farthest from the origin.
        for (int i = 0; i < 5; ++i)
            P.Locals.push_back({Vec3(i * 10.0f, 2, 0), Vec3(0, 0, 1), Vec3(1, 0.9f, 0.7f), 2.0f,
                                8.0f, 50.0f, LightType::Spot});
        P.HasLook = true;
        P.Look.Skybox = std::make_shared<SkyMaterial>();
        Ui.Vertices = {{Vec2(0), Vec2(0), Vec4(1)},
                       {Vec2(10, 0), Vec2(1, 0), Vec4(1)},
                       {Vec2(0, 10), Vec2(0, 1), Vec4(1)}};
        Ui.Indices = {0, 1, 2};
        // One command draws all three indices with no texture and no clipping; the "ui texture"
        // and "ui clip" cases switch those on.
        Ui.Commands = {{nullptr, 0, 3, false, Vec4(0)}};
        P.Ui = &Ui;
    }
    // The box must stay first in Items. The reference is into a vector, so it dangles once an item
    // is added and should not be kept across a push_back.
    DrawItem& BoxItem() { return P.Items[0]; }
};

// One named edit to a fresh fixture. Change runs after the first key is taken, so the edit is the
// only difference between the two packets.
struct KeyCase {
    const char* Name;
    std::function<void(PacketFixture&)> Change;
};

// Turns a readable case name into one GoogleTest accepts, which allows only letters, digits and
// underscores: "sun dimmed (lightning)" becomes "sun_dimmed__lightning_". Names must still differ
// after the replacement, as two equal test names in a suite are refused.
std::string CaseName(const testing::TestParamInfo<KeyCase>& info) {
    std::string n = info.param.Name;
    // The cast below matters because isalnum is undefined for negative values, which a plain char
    // can hold.
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
}

class RestKeyTest : public testing::TestWithParam<KeyCase> {};

} // namespace

// Takes a key, checks that it repeats, applies the case's edit and expects another key. The same
// keyer is used throughout, as it would be from frame to frame.
TEST_P(RestKeyTest, EachInputChangesTheKey) {
    PacketFixture f;
    RestKeyer keyer;
    const uint64_t before = keyer.Key(f.P);
    // Without this check a key that differed on every call would pass all the cases.
    ASSERT_EQ(keyer.Key(f.P), before) << "the same packet, the same key";
    GetParam().Change(f);
    EXPECT_NE(keyer.Key(f.P), before) << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RestKeyTest,
    testing::Values(
        KeyCase{"window size", [](PacketFixture& f) { f.P.Width = 640; }},
        KeyCase{"quality", [](PacketFixture& f) { f.P.QualityLevel = 2; }},
        KeyCase{"box moved a centimetre",
                [](PacketFixture& f) { f.BoxItem().Model[3].x += 0.01f; }},
        KeyCase{"box casts no shadow", [](PacketFixture& f) { f.BoxItem().Cast = false; }},
        KeyCase{"box receives none", [](PacketFixture& f) { f.BoxItem().Receive = false; }},
        KeyCase{"mesh edited", [](PacketFixture& f) { f.Box->MarkChanged(); }},
        KeyCase{"another mesh",
                [](PacketFixture& f) {
                    // The new box has the same size as the old one, so the key has to tell meshes
                    // apart by more than their shape. It is built before the old one is released,
                    // so the two cannot share an address.
                    f.Box = Mesh::Box({1, 1, 1});
                }},
        KeyCase{"colour", [](PacketFixture& f) { f.Paint->Color = Vec4(0, 0, 1, 1); }},
        KeyCase{"emission", [](PacketFixture& f) { f.Paint->Emission = Vec3(1); }},
        KeyCase{"tiling", [](PacketFixture& f) { f.Paint->Tiling = Vec2(2); }},
        KeyCase{"smoothness", [](PacketFixture& f) { f.Paint->Smoothness = 0.9f; }},
        KeyCase{"unlit", [](PacketFixture& f) { f.Paint->Unlit = true; }},
        KeyCase{"texture swapped",
                [](PacketFixture& f) { f.Paint->MainTexture = Texture::Solid(1, 2, 3); }},
        KeyCase{"texture repainted",
                [](PacketFixture& f) {
                    // The material still points at the same texture object and only its pixels
                    // differ, so a key made from the pointer alone would miss this.
                    f.Paint->MainTexture->SetPixels(1, 1, {9, 9, 9, 255});
                }},
        KeyCase{"terrain heights", [](PacketFixture& f) { f.Ground->MarkChanged(); }},
        // The weather swaps and repaints the ground's layers: a picture at rest must follow.
        KeyCase{
            "terrain layer swapped",
            [](PacketFixture& f) { f.Ground->Layers[0].Diffuse = Texture::Solid(250, 250, 250); }},
        KeyCase{"terrain layer repainted",
                [](PacketFixture& f) {
                    f.Ground->Layers[1].Diffuse->SetPixels(1, 1, {250, 250, 250, 255});
                }},
        KeyCase{"terrain layer tile", [](PacketFixture& f) { f.Ground->Layers[1].TileSize = 2; }},
        KeyCase{"terrain layer added",
                [](PacketFixture& f) { f.Ground->Layers.push_back(TerrainLayer()); }},
        KeyCase{"camera moved", [](PacketFixture& f) { f.P.Cameras[0].World[3].y += 0.01f; }},
        KeyCase{"field of view", [](PacketFixture& f) { f.P.Cameras[0].FieldOfView = 40; }},
        KeyCase{"viewport", [](PacketFixture& f) { f.P.Cameras[0].Viewport.z = 0.5f; }},
        KeyCase{"clear", [](PacketFixture& f) { f.P.Cameras[0].Clear = CameraClear::DepthOnly; }},
        KeyCase{"camera fog", [](PacketFixture& f) { f.P.Cameras[0].ApplyFog = false; }},
        KeyCase{"a second camera", [](PacketFixture& f) { f.P.Cameras.push_back(f.P.Cameras[0]); }},
        KeyCase{"sun turned", [](PacketFixture& f) { f.P.Sun.Direction = Vec3(0, -1, 0); }},
        KeyCase{"sun dimmed (lightning)", [](PacketFixture& f) { f.P.Sun.Intensity = 0.3f; }},
        KeyCase{"sun colour", [](PacketFixture& f) { f.P.Sun.Color = Vec3(1, 0.5f, 0.5f); }},
        KeyCase{"hard shadows", [](PacketFixture& f) { f.P.Sun.Shadows = LightShadows::Hard; }},
        KeyCase{"shadow strength", [](PacketFixture& f) { f.P.Sun.ShadowStrength = 0.2f; }},
        KeyCase{"lamp moved", [](PacketFixture& f) { f.P.Locals[0].Position.x += 0.5f; }},
        // The fifth lamp from the origin is past the four any one point lights.
        KeyCase{"fifth lamp's colour",
                [](PacketFixture& f) { f.P.Locals[4].Color = Vec3(1, 0, 0); }},
        KeyCase{"lamp range", [](PacketFixture& f) { f.P.Locals[2].Range = 3; }},
        KeyCase{"lamp cone", [](PacketFixture& f) { f.P.Locals[2].SpotAngle = 20; }},
        KeyCase{"fog", [](PacketFixture& f) { f.P.Look.Fog = FogMode::Exponential; }},
        KeyCase{"fog end", [](PacketFixture& f) { f.P.Look.FogEnd = 120; }},
        KeyCase{"ambient", [](PacketFixture& f) { f.P.Look.AmbientIntensity = 0.5f; }},
        KeyCase{"sky swapped",
                [](PacketFixture& f) { f.P.Look.Skybox = std::make_shared<SkyMaterial>(); }},
        KeyCase{"sky zenith", [](PacketFixture& f) { f.P.Look.Skybox->Zenith = Vec3(0.1f); }},
        KeyCase{"clouds", [](PacketFixture& f) { f.P.Look.Skybox->Clouds = 0.8f; }},
        KeyCase{"stars", [](PacketFixture& f) { f.P.Look.Skybox->StarDensity = 1; }},
        KeyCase{"panorama",
                [](PacketFixture& f) { f.P.Look.Skybox->Panorama = Texture::Solid(1, 1, 1); }},
        KeyCase{"ui vertex", [](PacketFixture& f) { f.Ui.Vertices[1].Position.x = 11; }},
        KeyCase{"ui texture",
                [](PacketFixture& f) { f.Ui.Commands[0].Texture = Texture::Solid(1, 1, 1); }},
        KeyCase{"ui clip", [](PacketFixture& f) { f.Ui.Commands[0].Clip = true; }}),
    CaseName);

// Small moves are ignored one at a time but must not be forgotten: an object creeping along slowly
// has to wake the picture in the end.
TEST(RestKey, ATrembleNoPixelShowsKeepsTheKeyAndIsNotLostAsItAddsUp) {
    PacketFixture f;
    RestKeyer keyer;
    const uint64_t still = keyer.Key(f.P);
    // The box starts at x = 0, so a float holds a step this small without rounding it away.
    f.BoxItem().Model[3].x += 2e-4f;
    EXPECT_EQ(keyer.Key(f.P), still) << "a fifth of a millimetre";
    // Ten more steps bring the total to 0.0022. No key is asked for inside the loop, so the next
    // call sees the ten steps as one move of 0.002.
    for (int i = 0; i < 10; ++i)
        f.BoxItem().Model[3].x += 2e-4f;
    EXPECT_NE(keyer.Key(f.P), still) << "trembles that add up to two millimetres are a move";
}

namespace {

// Both flags are checked in both directions: false means that the map's key must stay as it was,
// not that the result does not matter.
struct CasterCase {
    const char* Name;
    std::function<void(PacketFixture&)> Change;
    bool Settled, Moving; // which map's key changes (the terrain is settled, the box moves)
};

class CasterKeyTest : public testing::TestWithParam<CasterCase> {};

// Hashes the packet's casters for a fixed light looking straight down from y = 50 over the middle
// of the ground. Up is +Z because the usual +Y would be parallel to the view direction and give
// lookAt no sideways axis.
CasterKeys Casters(const FramePacket& p, const Mat4& shadowMat = Mat4(1.0f)) {
    const Mat4 view = glm::lookAt(Vec3(8, 50, 8), Vec3(8, 0, 8), Vec3(0, 0, 1));
    // The box of light is 80 units wide around (8, 8), so it covers -32 to 48 on both X and Z. The
    // ground and the box lie well inside it, and anything shifted by 500 lies outside.
    const Mat4 proj = glm::ortho(-40.0f, 40.0f, -40.0f, 40.0f, 0.0f, 100.0f);
    return HashCasters(p, FrustumPlanes(proj * view), view, shadowMat, 2048);
}

} // namespace

// Compares the keys of the two maps before and after one edit. A key that changes too rarely
// leaves a stale shadow, and one that changes too often redraws a map for nothing, so both faults
// fail here.
TEST_P(CasterKeyTest, AMapsKeyChangesWithItsCastersOnly) {
    PacketFixture f;
    const CasterKeys before = Casters(f.P);
    // Bounds with the low end above the high end would hold no caster, and then the cases that
    // expect the moving key to change would be testing nothing.
    ASSERT_LE(before.MovingLo.x, before.MovingHi.x) << "the box moves in the light's view";
    GetParam().Change(f);
    const CasterKeys after = Casters(f.P);
    EXPECT_EQ(after.Settled.Value != before.Settled.Value, GetParam().Settled) << "settled";
    EXPECT_EQ(after.Moving.Value != before.Moving.Value, GetParam().Moving) << "moving";
}

// "box settled" is the one case that changes both keys: the box leaves the moving casters and
// joins the settled ones.
INSTANTIATE_TEST_SUITE_P(
    Casters, CasterKeyTest,
    testing::Values(
        CasterCase{"box moved", [](PacketFixture& f) { f.BoxItem().Place[3].x += 0.5f; }, false,
                   true},
        CasterCase{"box mesh edited", [](PacketFixture& f) { f.Box->MarkChanged(); }, false, true},
        CasterCase{"box casts no more", [](PacketFixture& f) { f.BoxItem().Cast = false; }, false,
                   true},
        CasterCase{"box settled", [](PacketFixture& f) { f.BoxItem().Settled = true; }, true, true},
        CasterCase{"terrain heights", [](PacketFixture& f) { f.Ground->MarkChanged(); }, true,
                   false},
        CasterCase{"a new terrain",
                   [](PacketFixture& f) {
                       // Same size and same flat heights as before, so only the terrain's identity
                       // can change the key. The ground item holds the address of Ground and
                       // follows the assignment.
                       f.Ground = TerrainData::FromFunction(9, {16, 16},
                                                            [](float, float) { return 0.0f; });
                   },
                   true, false},
        // What shadows do not show keeps both maps.
        CasterCase{"colour", [](PacketFixture& f) { f.Paint->Color = Vec4(0, 1, 0, 1); }, false,
                   false},
        CasterCase{"terrain layer swapped",
                   [](PacketFixture& f) { f.Ground->Layers[0].Diffuse = Texture::Solid(1, 1, 1); },
                   false, false},
        CasterCase{"a caster out of the light's view",
                   [](PacketFixture& f) {
                       // A copy rather than a reference, since the push_back below may move the
                       // items. Only the bounds are shifted, to x = 499.5 and beyond, while Place
                       // stays put, so it is the bounds that must keep it out of the hash.
                       DrawItem far = f.BoxItem();
                       far.Lo += Vec3(500, 0, 0);
                       far.Hi += Vec3(500, 0, 0);
                       f.P.Items.push_back(far);
                   },
                   false, false}),
    [](const auto& info) {
        // The same replacement as CaseName, which cannot be used here because it takes the
        // parameter info of a KeyCase.
        std::string n = info.param.Name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

// Only the shadow matrix differs between the two calls; packet, view and frustum planes are the
// same. Both keys must change even though no caster did, since each kept map was drawn with the
// old matrix.
TEST(CasterKeys, BothMapsFollowTheLight) {
    PacketFixture f;
    const CasterKeys a = Casters(f.P);
    const CasterKeys b = Casters(f.P, glm::scale(Mat4(1.0f), Vec3(2.0f)));
    EXPECT_NE(a.Settled.Value, b.Settled.Value);
    EXPECT_NE(a.Moving.Value, b.Moving.Value);
}
