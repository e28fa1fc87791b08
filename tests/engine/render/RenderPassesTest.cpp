// SPDX-License-Identifier: GPL-3.0-or-later
// What the passes of a frame leave out without changing the picture: a shadow map kept while
// nothing it shows has moved, and terrain chunks out of view.
#include "RenderFixture.h"

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"

using namespace hh;
using hh::test::RenderFixture;

namespace {

Camera* MakeCamera(Vec3 position, Vec3 euler) {
    GameObject* o = GameObject::Create("Camera");
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetEulerAngles(euler);
    auto* c = o->AddComponent<Camera>();
    c->FarClip = 1000.0f;
    return c;
}

void PlainSettings() {
    auto* s = GameObject::Create("RenderSettings")->AddComponent<RenderSettings>();
    s->Fog = FogMode::Off;
}

// A box over a plane under a sun slanted towards +Z, seen from straight above (the scene of the
// shadow pixel tests): the shadow falls just past the box on +Z.
class ShadowReuseTest : public RenderFixture {
protected:
    void Build() {
        PlainSettings();
        sun_ = GameObject::Create("Sun");
        sun_->GetTransform().SetEulerAngles({60, 0, 0});
        auto* light = sun_->AddComponent<Light>();
        light->ShadowStrength = 1.0f;
        auto ground = Material::Make("Ground", Vec4(0.8f, 0.8f, 0.8f, 1.0f));
        ground->Smoothness = 0.0f;
        GameObject::Create("Plane")->AddComponent<MeshRenderer>(Mesh::Plane({40, 40}), ground);
        box_ = GameObject::Create("Box");
        box_->GetTransform().SetPosition({0, 1, 0});
        box_->AddComponent<MeshRenderer>(Mesh::Box({2, 2, 2}),
                                         Material::Make("Box", Vec4(0.5f, 0.2f, 0.2f, 1.0f)));
        cam_ = MakeCamera({0, 14, 0}, {90, 0, 0});
    }
    bool Shadowed(Vec3 ground) const {
        return Luma(PixelAt(*cam_, ground)) < Luma(PixelAt(*cam_, {0, 0, -8.0f})) * 0.6f;
    }
    GameObject* sun_ = nullptr;
    GameObject* box_ = nullptr;
    Camera* cam_ = nullptr;
};

} // namespace

TEST_F(ShadowReuseTest, TheShadowMapIsRedrawnOnlyWhenWhatItShowsMoves) {
    Build();
    RenderFrame();
    EXPECT_GT(renderer_->Stats().ShadowCasters, 0) << "the first frame draws the map";
    ASSERT_TRUE(Shadowed({0, 0, 1.6f}));

    RenderFrame();
    EXPECT_EQ(renderer_->Stats().ShadowCasters, 0) << "nothing moved: the map is kept";
    EXPECT_TRUE(Shadowed({0, 0, 1.6f})) << "and the kept map still shadows the ground";

    box_->GetTransform().SetPosition({-6, 1, 0});
    RenderFrame();
    EXPECT_GT(renderer_->Stats().ShadowCasters, 0) << "a caster moved";
    EXPECT_FALSE(Shadowed({0, 0, 1.6f})) << "the old shadow is gone";
    EXPECT_TRUE(Shadowed({-6, 0, 1.6f})) << "the shadow follows the box";

    sun_->GetTransform().SetEulerAngles({60, 180, 0}); // now slanted towards -Z
    RenderFrame();
    EXPECT_GT(renderer_->Stats().ShadowCasters, 0) << "the light turned";
    EXPECT_TRUE(Shadowed({-6, 0, -1.6f}));
    EXPECT_FALSE(Shadowed({-6, 0, 1.6f}));
}

// A minimap over a corner of the window, far above, draws with the view's shadow maps: fitted to
// each camera in turn, the kept map was drawn again twice in every frame of a level.
TEST_F(ShadowReuseTest, AMinimapOverTheViewKeepsTheViewsShadowMaps) {
    Build();
    Camera* minimap = MakeCamera({20, 120, 20}, {90, 0, 0});
    minimap->Viewport = Vec4(0.7f, 0.7f, 0.3f, 0.3f);
    minimap->Depth = 2;
    RenderFrame();
    EXPECT_GT(renderer_->Stats().ShadowCasters, 0) << "the first frame draws the map";
    for (int i = 0; i < 3; ++i) {
        RenderFrame();
        EXPECT_EQ(renderer_->Stats().ShadowCasters, 0) << "frame " << i + 2;
    }
    EXPECT_TRUE(Shadowed({0, 0, 1.6f})) << "the view still shows the box's shadow";
}

// The minimap is drawn into a picture of its own every few frames and shown from it between:
// what it shows is what drawing it would show, and a move reaches it within a few frames.
TEST_F(ShadowReuseTest, AMinimapIsShownFromItsPictureAndFollowsWithinAFewFrames) {
    Build();
    Camera* minimap = MakeCamera({0, 30, 0}, {90, 0, 0});
    minimap->Viewport = Vec4(0.5f, 0.5f, 0.5f, 0.5f); // the top right quarter
    minimap->Depth = 2;
    auto boxInMinimap = [&](Vec3 at) {
        const glm::ivec2 p = PixelOf(*minimap, at);
        const Vec3 c = Pixel(kW / 2 + p.x / 2, p.y / 2);
        return c.r > c.g + 0.1f;
    };
    RenderFrame();
    ASSERT_TRUE(boxInMinimap({0, 1, 0}));
    const std::vector<uint8_t> drawn = pixels_;
    RenderFrame();
    EXPECT_EQ(pixels_, drawn) << "shown from its picture, the same as drawn";

    box_->GetTransform().SetPosition({-6, 1, 0});
    int frames = 0;
    while (frames < 8 && !boxInMinimap({-6, 1, 0})) {
        RenderFrame();
        ++frames;
        const Vec3 view = PixelAt(*cam_, {-6, 2, 0});
        EXPECT_GT(view.r, view.g + 0.1f) << "the view follows at once";
    }
    EXPECT_TRUE(boxInMinimap({-6, 1, 0})) << "the minimap follows within a few frames";
    EXPECT_FALSE(boxInMinimap({0, 1, 0}));
    EXPECT_GE(frames, 1);
}

TEST_F(ShadowReuseTest, ShadowsComeBackAfterTheGpuCopiesWereReleased) {
    // Release frees the shadow map; the next frame must make a new one, not draw into the
    // freed one's name.
    Build();
    RenderFrame();
    ASSERT_TRUE(Shadowed({0, 0, 1.6f}));
    renderer_->ReleaseGpu();
    RenderFrame();
    EXPECT_GT(renderer_->Stats().ShadowCasters, 0);
    EXPECT_TRUE(Shadowed({0, 0, 1.6f}));
}

namespace {

struct TerrainViewCase {
    const char* Name;
    Vec3 Position, Euler;
    bool Whole; // every chunk is in view (from far off: drawn at every other vertex)
};

class TerrainCullingTest : public RenderFixture,
                           public testing::WithParamInterface<TerrainViewCase> {};

} // namespace

TEST_P(TerrainCullingTest, OnlyChunksInViewAreDrawnAndWhatIsSeenIsTheTerrain) {
    PlainSettings();
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({90, 0, 0});
    sun->AddComponent<Light>()->Shadows = LightShadows::None;
    constexpr int kRes = 129; // 128 x 128 quads: 16 chunks
    auto data = TerrainData::FromFunction(kRes, {256, 256}, [](float, float) { return 0.0f; });
    data->Layers.push_back({Texture::Solid(200, 30, 30)});
    GameObject* t = GameObject::Create("Terrain");
    t->GetTransform().SetPosition({-128, 0, -128});
    t->AddComponent<Terrain>()->Data = data;
    const TerrainViewCase& c = GetParam();
    Camera* cam = MakeCamera(c.Position, c.Euler);
    RenderFrame();
    constexpr int kAll = (kRes - 1) * (kRes - 1) * 2;
    if (c.Whole) {
        EXPECT_LT(renderer_->Stats().Triangles, kAll / 2) << "far chunks drawn coarse";
        EXPECT_GT(renderer_->Stats().Triangles, kAll / 4) << "every chunk is drawn";
    } else
        EXPECT_LT(renderer_->Stats().Triangles, kAll / 2) << "chunks out of view are left out";
    EXPECT_GT(renderer_->Stats().Triangles, 0);
    // Whatever was left out, the ground under the middle of the view is drawn.
    const Vec3 centre = Pixel(kW / 2, kH - 10);
    EXPECT_GT(centre.r, centre.b + 0.3f) << "the terrain fills the lower middle of the view";
    (void)cam;
}

INSTANTIATE_TEST_SUITE_P(
    Views, TerrainCullingTest,
    testing::Values(TerrainViewCase{"FromHighAbove", {0, 200, 0}, {90, 0, 0}, true},
                    TerrainViewCase{"LowInACornerLookingOut", {-120, 3, -120}, {20, 225, 0}, false},
                    TerrainViewCase{"LowLookingAlongAnEdge", {0, 3, -126}, {15, 90, 0}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ShadowReuseTest, ScenerySettledIsKeptWhileOnlyWhatMovesIsDrawnAgain) {
    Build();
    GameObject* rig = GameObject::Create("Rig");
    rig->GetTransform().SetPosition({6, 1, 0});
    rig->AddComponent<MeshRenderer>(Mesh::Box({2, 2, 2}),
                                    Material::Make("Rig", Vec4(0.2f, 0.2f, 0.5f, 1.0f)));
    for (int i = 0; i < 40; ++i)
        RenderFrame(); // plane, box and rig come to rest, and wait in the small map
    EXPECT_EQ(renderer_->Stats().ShadowCasters, 0) << "coming to rest costs no map of its own";
    // The light turns a little: the kept layer is drawn again anyway, and takes all three.
    sun_->GetTransform().SetEulerAngles({61, 0, 0});
    RenderFrame();
    EXPECT_EQ(renderer_->Stats().ShadowCasters, 3) << "the kept layer with plane, box and rig";
    RenderFrame();
    EXPECT_EQ(renderer_->Stats().ShadowCasters, 0);
    // The rig drives on along -Z each frame; the box and the plane stand still. Its first move
    // takes it out of the kept layer (which is drawn again once); after that only it is drawn.
    for (int i = 1; i <= 4; ++i) {
        rig->GetTransform().SetPosition({6, 1, -1.0f * i});
        RenderFrame();
        if (i == 1)
            EXPECT_EQ(renderer_->Stats().ShadowCasters, 3) << "the kept layer without the rig";
        else
            EXPECT_EQ(renderer_->Stats().ShadowCasters, 1) << "only the rig is drawn again";
        EXPECT_TRUE(Shadowed({0, 0, 1.6f})) << "the kept layer still holds the box's shadow";
        EXPECT_TRUE(Shadowed({6, 0, 1.6f - i})) << "the rig's shadow follows it";
        EXPECT_FALSE(Shadowed({6, 0, 1.6f - i + 3.0f})) << "and is not left behind";
    }
}

TEST_F(ShadowReuseTest, ACasterTremblingAtRestSettlesAndKeepsItsShadow) {
    // A body at rest in the physics shifts by a fraction of a millimetre every step: that is
    // no reason to draw a shadow map again, frame after frame.
    Build();
    GameObject* rig = GameObject::Create("Rig");
    rig->AddComponent<MeshRenderer>(Mesh::Box({2, 2, 2}),
                                    Material::Make("Rig", Vec4(0.2f, 0.2f, 0.5f, 1.0f)));
    int drawnLate = 0;
    for (int i = 0; i < 60; ++i) {
        rig->GetTransform().SetPosition({6, 1, 0.0002f * (i % 3)});
        RenderFrame();
        if (i >= 45)
            drawnLate += renderer_->Stats().ShadowCasters;
    }
    EXPECT_EQ(drawnLate, 0) << "neither map is drawn again for a trembling caster";
    EXPECT_TRUE(Shadowed({6, 0, 1.6f})) << "its shadow is kept";
    // A real move still counts at once.
    rig->GetTransform().SetPosition({6, 1, -3.0f});
    RenderFrame();
    EXPECT_GT(renderer_->Stats().ShadowCasters, 0);
    EXPECT_TRUE(Shadowed({6, 0, -1.4f})) << "the shadow follows the move";
}

namespace {

struct StreakCase {
    const char* Name;
    float Distance; // from the camera, straight ahead
    bool Drawn;
};

class RainStreakTest : public RenderFixture, public testing::WithParamInterface<StreakCase> {};

} // namespace

TEST_P(RainStreakTest, StreaksJustBeforeTheLensAreLeftOut) {
    PlainSettings();
    GameObject* e = GameObject::Create("Rain");
    e->GetTransform().SetPosition({0, 1, GetParam().Distance});
    auto* ps = e->AddComponent<ParticleSystem>();
    ps->RenderMode = ParticleRenderMode::Stretched;
    ps->StartVelocity = Vec3(0.0f, -10.0f, 0.0f);
    ps->VelocityRandom = Vec3(0.0f);
    ps->Gravity = Vec3(0.0f);
    ps->StartSize = ps->EndSize = 0.05f;
    ps->SizeRandom = 0.0f;
    ps->EmissionRate = 200.0f;
    ps->Lifetime = 0.02f; // they barely move from where they start
    ps->LifetimeRandom = 0.0f;
    MakeCamera({0, 1, 0}, {0, 0, 0});
    RenderFrame(0.01);
    ASSERT_GT(ps->ParticleCount(), 0);
    EXPECT_EQ(renderer_->Stats().Particles > 0, GetParam().Drawn)
        << renderer_->Stats().Particles << " drawn at " << GetParam().Distance << " m";
}

INSTANTIATE_TEST_SUITE_P(Distances, RainStreakTest,
                         testing::Values(StreakCase{"AtTheLens", 0.4f, false},
                                         StreakCase{"AnArmAway", 1.2f, false},
                                         StreakCase{"Ahead", 4.0f, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The scene key a window at rest compares: the same while nothing shows a change (a body
// trembling by a fraction of a millimetre included), another after any change that shows.
TEST_F(RenderFixture, TheSceneKeyChangesWithWhatShowsOnly) {
    struct Case {
        const char* Name;
        void (*Change)(GameObject& box, Renderer& r);
        bool Changes;
    };
    const Case cases[] = {
        {"nothing", [](GameObject&, Renderer&) {}, false},
        {"a tremble",
         [](GameObject& b, Renderer&) {
             b.GetTransform().Translate({2e-4f, 0, 0});
         },
         false},
        {"a move",
         [](GameObject& b, Renderer&) {
             b.GetTransform().Translate({0.01f, 0, 0});
         },
         true},
        {"a turn",
         [](GameObject& b, Renderer&) {
             b.GetTransform().SetEulerAngles({0.0f, 5.0f, 0.0f});
         },
         true},
        {"a colour",
         [](GameObject& b, Renderer&) {
             b.GetComponent<MeshRenderer>()->Material->Color = Vec4(0, 0, 1, 1);
         },
         true},
        {"the UI",
         [](GameObject&, Renderer& r) {
             r.UiList().Vertices.push_back({Vec2(1, 2), Vec2(0), Vec4(1)});
         },
         true},
    };
    for (const Case& c : cases) {
        PlainSettings();
        GameObject* box = GameObject::Create("Box");
        box->GetTransform().SetPosition({0, 0, 5});
        box->AddComponent<MeshRenderer>(Mesh::Box({1, 1, 1}),
                                        Material::Make("Red", Vec4(1, 0, 0, 1)));
        MakeCamera({0, 0, 0}, {0, 0, 0});
        RenderFrame();
        const uint64_t before = renderer_->SceneKey(kW, kH);
        renderer_->Render(kW, kH);
        EXPECT_EQ(renderer_->SceneKey(kW, kH), before) << c.Name << ": an unchanged frame";
        c.Change(*box, *renderer_);
        EXPECT_EQ(renderer_->SceneKey(kW, kH) != before, c.Changes) << c.Name;
        renderer_->UiList().Clear();
        const auto roots = Engine::Current().RootObjects();
        for (GameObject* root : roots)
            GameObject::Destroy(root);
        engine_->Step(0.01);
    }
}

// Opaque draws go near to far by bands of distance, and by material within a band: props of
// two materials standing in turn along the view cost one material change per material and band,
// not one per prop.
TEST_F(RenderFixture, OpaqueDrawsOfAMaterialFollowEachOtherWithinADistanceBand) {
    PlainSettings();
    auto red = Material::Make("Red", Vec4(1, 0, 0, 1));
    auto blue = Material::Make("Blue", Vec4(0, 0, 1, 1));
    red->Unlit = blue->Unlit = true;
    auto box = Mesh::Box({0.5f, 0.5f, 0.5f});
    // Ten in the band from 28 m to 60 m, alternating; two nearer than 4 m.
    for (int i = 0; i < 10; ++i) {
        GameObject* o = GameObject::Create("Prop");
        o->GetTransform().SetPosition({(i % 5) * 0.8f - 1.6f, 0, 32.0f + 2.0f * i});
        o->AddComponent<MeshRenderer>(box, i % 2 ? red : blue);
    }
    for (float x : {-0.6f, 0.6f}) {
        GameObject* o = GameObject::Create("Near");
        o->GetTransform().SetPosition({x, 0, 2.5f});
        o->AddComponent<MeshRenderer>(box, x < 0 ? red : blue);
    }
    MakeCamera({0, 0, 0}, {0, 0, 0});
    RenderFrame();
    EXPECT_EQ(renderer_->Stats().DrawCalls, 12 + 1) << "every prop and the sky";
    EXPECT_EQ(renderer_->Stats().MaterialChanges, 2 + 2) << "two materials in each of two bands";
}

namespace {

// Rolling ground over 1 km seen from above through a wide lens, on magenta: chunks near the
// camera are drawn whole and those further than the quality's distance coarse, and any crack
// between the two would show the magenta through.
class CoarseTerrainTest : public RenderFixture {
protected:
    int RenderAtQuality(int level) {
        EXPECT_TRUE(RenderQuality::SetLevel(level));
        RenderFrame();
        return renderer_->Stats().Triangles;
    }
    void TearDown() override {
        RenderQuality::SetLevel(1);
        RenderFixture::TearDown();
    }
};

} // namespace

TEST_F(CoarseTerrainTest, FarChunksDrawCoarseWithoutCracks) {
    PlainSettings();
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({60, 30, 0});
    sun->AddComponent<Light>()->Shadows = LightShadows::None;
    auto data = TerrainData::FromFunction(513, {1024, 1024}, [](float x, float z) {
        return 6.0f * std::sin(x * 0.05f) * std::cos(z * 0.07f) +
               2.5f * std::sin(x * 0.9f + z * 0.7f);
    });
    data->Layers.push_back({Texture::Solid(40, 160, 40)});
    GameObject* t = GameObject::Create("Terrain");
    t->GetTransform().SetPosition({-512, 0, -512});
    t->AddComponent<Terrain>()->Data = data;
    Camera* cam = MakeCamera({16, 90, 16}, {90, 0, 0});
    cam->FieldOfView = 120.0f;
    cam->Clear = CameraClear::SolidColor;
    cam->BackgroundColor = Vec4(1, 0, 1, 1);

    const int good = RenderAtQuality(1);
    int magenta = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Vec3 p = Pixel(x, y);
            magenta += p.r > 0.8f && p.b > 0.8f && p.g < 0.2f;
        }
    EXPECT_EQ(magenta, 0) << "no crack where a coarse chunk meets a whole one";
    // Beautiful keeps whole chunks further out, so the same view has more triangles.
    const int beautiful = RenderAtQuality(2);
    EXPECT_GT(beautiful, good);
}

TEST_F(RenderFixture, EachTerrainChunkShowsTheLayersPaintedOnIt) {
    // Painted halves, red on -X and blue on +X, blended over a few metres in the middle: the
    // chunks of one colour sample only their layer, the middle ones both.
    PlainSettings();
    GameObject* sun = GameObject::Create("Sun");
    sun->GetTransform().SetEulerAngles({90, 0, 0});
    sun->AddComponent<Light>()->Shadows = LightShadows::None;
    constexpr int kRes = 129;
    auto data = TerrainData::FromFunction(kRes, {256, 256}, [](float, float) { return 0.0f; });
    data->Layers.push_back({Texture::Solid(220, 30, 30)});
    data->Layers.push_back({Texture::Solid(30, 30, 220)});
    data->Layers[1].Weights.resize(kRes * kRes);
    for (int j = 0; j < kRes; ++j)
        for (int i = 0; i < kRes; ++i)
            data->Layers[1].Weights[j * kRes + i] = std::clamp((i - 62) / 4.0f, 0.0f, 1.0f);
    data->MarkChanged();
    GameObject* t = GameObject::Create("Terrain");
    t->GetTransform().SetPosition({-128, 0, -128});
    t->AddComponent<Terrain>()->Data = data;
    Camera* cam = MakeCamera({0, 60, 0}, {90, 0, 0});
    RenderFrame();
    const Vec3 west = PixelAt(*cam, {-30, 0, 5}), east = PixelAt(*cam, {30, 0, 5});
    const Vec3 middle = PixelAt(*cam, {0, 0, 5}); // i = 64: half each
    EXPECT_GT(west.r, west.b + 0.4f);
    EXPECT_GT(east.b, east.r + 0.4f);
    EXPECT_GT(middle.r, 0.25f) << "both layers show where they blend";
    EXPECT_GT(middle.b, 0.25f);
}

TEST_F(ShadowReuseTest, FixedSceneryIsKeptFromTheFirstFrameAndARigComingToRestCostsNoRedraw) {
    Build();
    for (const char* name : {"Plane", "Box"})
        GameObject::Find(name)->GetComponent<MeshRenderer>()->Fixed = true;
    GameObject* rig = GameObject::Create("Rig");
    rig->AddComponent<MeshRenderer>(Mesh::Box({2, 2, 2}),
                                    Material::Make("Rig", Vec4(0.2f, 0.2f, 0.5f, 1.0f)));
    for (int i = 0; i <= 10; ++i) {
        rig->GetTransform().SetPosition({6, 1, -0.5f * i});
        RenderFrame();
        if (i > 0) {
            EXPECT_EQ(renderer_->Stats().ShadowCasters, 1) << "frame " << i << ": only the rig";
        }
    }
    // At rest from now on: neither map is drawn again, however long it stands.
    int drawn = 0;
    for (int i = 0; i < 80; ++i) {
        RenderFrame();
        drawn += renderer_->Stats().ShadowCasters;
    }
    EXPECT_EQ(drawn, 0);
    EXPECT_TRUE(Shadowed({0, 0, 1.6f})) << "the box's shadow";
    EXPECT_TRUE(Shadowed({6, 0, 1.6f - 5.0f})) << "the rig's shadow where it stopped";
}

namespace {

struct UploadCase {
    const char* Name;
    bool OwnMesh; // the box's own mesh changes (else another mesh, casting nothing, appears)
    bool Redrawn;
};

class ShadowUploadTest : public ShadowReuseTest, public testing::WithParamInterface<UploadCase> {};

} // namespace

TEST_P(ShadowUploadTest, OnlyAnUploadOfACasterInTheMapDrawsItAgain) {
    Build();
    box_->GetComponent<MeshRenderer>()->Fixed = true;
    RenderFrame();
    RenderFrame();
    ASSERT_EQ(renderer_->Stats().ShadowCasters, 0);
    const UploadCase& c = GetParam();
    if (c.OwnMesh) {
        Mesh& m = *box_->GetComponent<MeshRenderer>()->Mesh;
        for (MeshVertex& v : m.Vertices)
            v.Position.x -= 6.0f; // the same object, its box now 6 m to the side
        m.MarkChanged();
    } else {
        GameObject* glow = GameObject::Create("Glow");
        glow->GetTransform().SetPosition({-10, 3, 0});
        glow->AddComponent<MeshRenderer>(Mesh::Sphere(0.5f, 6, 8),
                                         Material::Make("Glow", Vec4(1.0f)))
            ->CastShadows = false;
    }
    RenderFrame();
    EXPECT_EQ(renderer_->Stats().ShadowCasters > 0, c.Redrawn);
    EXPECT_EQ(Shadowed({0, 0, 1.6f}), !c.OwnMesh) << "the shadow is where the box is";
    EXPECT_EQ(Shadowed({-6, 0, 1.6f}), c.OwnMesh);
}

INSTANTIATE_TEST_SUITE_P(Uploads, ShadowUploadTest,
                         testing::Values(UploadCase{"AnotherMeshAppears", false, false},
                                         UploadCase{"TheCastersMeshChanges", true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });
