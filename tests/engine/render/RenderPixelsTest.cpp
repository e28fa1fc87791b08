// SPDX-License-Identifier: GPL-3.0-or-later
// Known scenes drawn offscreen; the pixels that matter are checked, not whole images.
#include "RenderFixture.h"

#include "engine/core/Log.h"

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"

using namespace hh;
using hh::test::RenderFixture;

namespace {

// Compares channel by channel, so one colour far off cannot hide behind two good ones. The bound
// is inclusive: with tol 2/255 a channel may be two 8-bit steps away. A NaN channel fails, since
// its comparison is false. Returning an AssertionResult instead of a bool puts both colours in the
// failure message and works with EXPECT_FALSE too.
testing::AssertionResult Near(Vec3 got, Vec3 want, float tol) {
    const Vec3 d = glm::abs(got - want);
    if (d.r <= tol && d.g <= tol && d.b <= tol)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << ") want (" << want.r << ", "
           << want.g << ", " << want.b << ") within " << tol;
}

// Changes the sky it is given in place, so the caller's own pointer sees the clouds, sun and stars
// go. A null sky becomes the day sky. A sky assigned later does not pass through here, and a test
// that swaps one in has to quiet it itself.
RenderSettings* PlainSettings(SkyMaterialPtr sky = nullptr) {
    auto* s = GameObject::Create("RenderSettings")->AddComponent<RenderSettings>();
    if (!sky) {
        sky = SkyMaterial::Day();
    }
    // No clouds, sun or stars: the gradient alone, which tests can predict.
    sky->Clouds = 0.0f;
    sky->Sun = false;
    sky->StarDensity = 0.0f;
    s->Skybox = sky;
    // Fog would tint objects by distance and spoil comparisons with exact colours. Tests about fog
    // switch it back on through the returned settings.
    s->Fog = FogMode::Off;
    return s;
}

// Angles are in degrees: {0, 0, 0} looks along +Z, x = 90 looks straight down and a negative x
// looks up. The default far plane of 1000 lies well past the scenes here, so a test about clipping
// passes its own.
Camera* MakeCamera(Vec3 position, Vec3 euler, float far = 1000.0f) {
    GameObject* o = GameObject::Create("Camera");
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetEulerAngles(euler);
    auto* c = o->AddComponent<Camera>();
    c->FarClip = far;
    return c;
}

// Without lighting, the pixel should be the colour times the texture, which lets tests ask for
// exact values without a sun in the scene.
MaterialPtr Unlit(Vec4 colour, TexturePtr texture = nullptr) {
    auto m = Material::Make("Unlit", colour, std::move(texture));
    m->Unlit = true;
    return m;
}

// The position is the box's centre, so tests look half a size nearer for the face the camera sees:
// a box 2 deep at z = 10 shows its front at z = 9.
GameObject* Box(Vec3 position, Vec3 size, MaterialPtr m) {
    GameObject* o = GameObject::Create("Box");
    o->GetTransform().SetPosition(position);
    o->AddComponent<MeshRenderer>(Mesh::Box(size), std::move(m));
    return o;
}

// The direction through the centre of pixel (x, y) of a camera.
Vec3 RayThrough(const Camera& cam, int x, int y, int w, int h) {
    // Goes back from the screen to the world: the inverse of projection times view takes one
    // screen point on the near plane and one on the far plane to world space, and the ray runs
    // from the first to the second.
    const Mat4 inv =
        glm::inverse(cam.ProjectionMatrix(static_cast<float>(w) / h) * cam.ViewMatrix());
    // The added half aims at the pixel's centre, and y is flipped because rows count from the top
    // while NDC y points up. With h = 120, row 0 gives 1 - 0.5 / 120 * 2 = 0.992, just under the
    // top edge.
    const Vec2 ndc((x + 0.5f) / w * 2.0f - 1.0f, 1.0f - (y + 0.5f) / h * 2.0f);
    const Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f), b = inv * Vec4(ndc, 1.0f, 1.0f);
    // Both points must be divided by their own w before they are subtracted; the raw homogeneous
    // values would give a wrong direction under perspective.
    return glm::normalize(Vec3(b) / b.w - Vec3(a) / a.w);
}

} // namespace

// --- Sky ---------------------------------------------------------------------------------------

struct SkyCase {
    const char* Name;
    // A function rather than a finished material, so the sky is made inside the running test and
    // not while the parameter list is built.
    SkyMaterialPtr (*Make)();
    int Quality;
    float Contrast; // how far apart top and bottom are at least, so a flat fill fails
};

class SkyTest : public RenderFixture, public testing::WithParamInterface<SkyCase> {};

TEST_P(SkyTest, TopAndBottomShowTheGradient) {
    // The quality level is global and the fixture does not restore it, so each test that changes
    // it has to put 1 back or later tests would render at the wrong level.
    RenderQuality::SetLevel(GetParam().Quality);
    RenderSettings* s = PlainSettings(GetParam().Make());
    Camera* cam = MakeCamera({0, 1, 0}, {0, 0, 0});
    RenderFrame();
    RenderQuality::SetLevel(1);
    // The expected colours come from the material's own gradient on the CPU, evaluated along the
    // rays of the very pixels read below: the middle column of the top row and of the bottom row.
    const Vec3 up = s->Skybox->GradientColor(RayThrough(*cam, kW / 2, 0, kW, kH));
    const Vec3 down = s->Skybox->GradientColor(RayThrough(*cam, kW / 2, kH - 1, kW, kH));
    EXPECT_TRUE(Near(Pixel(kW / 2, 0), up, 3.0f / 255.0f)) << "sky at the top";
    EXPECT_TRUE(Near(Pixel(kW / 2, kH - 1), down, 3.0f / 255.0f)) << "ground colour at the bottom";
    // This looks at the two expected colours, not at the pixels: it guards the choice of case. The
    // night gradient changes far less than the day one, hence a threshold for each case.
    EXPECT_GT(glm::length(up - down), GetParam().Contrast) << "the case must tell top from bottom";
}

INSTANTIATE_TEST_SUITE_P(Skies, SkyTest,
                         testing::Values(SkyCase{"Day", &SkyMaterial::Day, 1, 0.1f},
                                         SkyCase{"Night", &SkyMaterial::Night, 1, 0.005f},
                                         SkyCase{"Rain", &SkyMaterial::Rain, 2, 0.015f},
                                         SkyCase{"DayScaledDown", &SkyMaterial::Day, 0, 0.1f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RenderFixture, SwappingTheSkyboxChangesTheSkyNextFrame) {
    RenderSettings* s = PlainSettings(SkyMaterial::Day());
    // Pitched 30 degrees up, so the centre pixel looks at sky and not at the horizon or the ground
    // colour.
    MakeCamera({0, 1, 0}, {-30, 0, 0});
    RenderFrame();
    const Vec3 day = Pixel(kW / 2, kH / 2);
    auto night = SkyMaterial::Night();
    // PlainSettings quieted the day sky alone; a star on the centre pixel could lift its
    // brightness over the limit below.
    night->StarDensity = 0.0f;
    s->Skybox = night;
    RenderFrame();
    EXPECT_LT(Luma(Pixel(kW / 2, kH / 2)), Luma(day) * 0.3f);
}

TEST_F(RenderFixture, PanoramaSkyShowsItsTextureAboveTheHorizon) {
    RenderSettings* s = PlainSettings(SkyMaterial::Day());
    // Rows from the zenith (top) to the horizon (bottom): green above, red lower down.
    std::vector<uint8_t> px;
    // Rows 0 and 1 are green and rows 2 to 7 red, so a panorama sampled upside down would show red
    // at the zenith.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            px.insert(px.end(), {static_cast<uint8_t>(y < 2 ? 0 : 255),
                                 static_cast<uint8_t>(y < 2 ? 255 : 0), 0, 255});
    auto pano = Texture::FromRgba(4, 8, px);
    // A smaller mip level would average the red rows into the green ones, and the pixel would no
    // longer be pure green.
    pano->Mipmaps = false;
    s->Skybox->Panorama = pano;
    MakeCamera({0, 1, 0}, {-89, 0, 0}); // straight up
    RenderFrame();
    EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), {0, 1, 0}, 2.0f / 255.0f)) << "the zenith row";
}

// --- Light and shadows ---------------------------------------------------------------------------

struct ShadowCase {
    const char* Name;
    LightShadows Shadows;
    // The sun's intensity. At 0 there is no sunlight for the box to block, so no shadow is
    // expected even with soft shadows on.
    float Intensity;
    bool ExpectShadow;
};

class ShadowTest : public RenderFixture, public testing::WithParamInterface<ShadowCase> {};

// A box on a plane under a slanted sun, seen from straight above: the patch the box hides from
// the sun is darker than open ground, only when shadows are on.
TEST_P(ShadowTest, BoxShadowsThePlaneOnlyWhenShadowsAreOn) {
    PlainSettings();
    GameObject* sun = GameObject::Create("Sun");
    // With x = 60 the light sinks steeply and drifts along +Z, which puts the shadow on the side
    // of the box where z is positive.
    sun->GetTransform().SetEulerAngles({60, 0, 0}); // down and towards +Z
    auto* light = sun->AddComponent<Light>();
    light->Shadows = GetParam().Shadows;
    light->Intensity = GetParam().Intensity;
    // Full strength gives the widest gap between shadow and open ground, which the factor of 0.6
    // below relies on.
    light->ShadowStrength = 1.0f;
    auto ground = Material::Make("Ground", Vec4(0.8f, 0.8f, 0.8f, 1.0f));
    // A glossy plane could show a highlight under the camera, and the two open spots compared
    // below would then differ.
    ground->Smoothness = 0.0f;
    GameObject* plane = GameObject::Create("Plane");
    plane->AddComponent<MeshRenderer>(Mesh::Plane({40, 40}), ground);
    Box({0, 1, 0}, {2, 2, 2}, Material::Make("Box", Vec4(0.5f, 0.2f, 0.2f, 1.0f)));
    // From 14 up, the line of sight past the box's top edge (y = 2, z = 1) meets the ground at z =
    // 14 / 12 = 1.17. The probe at z = 1.6 is therefore visible beside the box.
    Camera* cam = MakeCamera({0, 14, 0}, {90, 0, 0});
    RenderFrame();
    // Box top at y = 2; the sun falls 30 degrees from vertical, so the shadow reaches z ~ 2.15.
    const Vec3 shadowed = PixelAt(*cam, {0, 0, 1.6f});
    // Two open references: one on the side away from the shadow, and one at the shadow's own z but
    // 4 to the side, clear of a box that ends at x = 1. Their agreement shows that position alone
    // does not darken the ground.
    const Vec3 open = PixelAt(*cam, {0, 0, -4.0f});
    const Vec3 side = PixelAt(*cam, {4.0f, 0, 1.6f});
    EXPECT_TRUE(Near(open, side, 2.0f / 255.0f)) << "open ground is evenly lit";
    if (GetParam().ExpectShadow) {
        EXPECT_LT(Luma(shadowed), Luma(open) * 0.6f);
    } else {
        EXPECT_TRUE(Near(shadowed, open, 2.0f / 255.0f));
    }
    // Skipped for the light at 0, where open ground is dark by design.
    if (GetParam().Intensity > 0.0f) {
        EXPECT_GT(Luma(open), 0.6f) << "the sun lights open ground";
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ShadowTest,
                         testing::Values(ShadowCase{"Soft", LightShadows::Soft, 1.0f, true},
                                         ShadowCase{"Hard", LightShadows::Hard, 1.0f, true},
                                         ShadowCase{"None", LightShadows::None, 1.0f, false},
                                         ShadowCase{"NightLight", LightShadows::Soft, 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RenderFixture, LightIntensityChangesTakeEffectEveryFrame) {
    PlainSettings();
    auto* light = GameObject::Create("Sun")->AddComponent<Light>();
    light->GetTransform().SetEulerAngles({90, 0, 0});
    GameObject* plane = GameObject::Create("Plane");
    plane->AddComponent<MeshRenderer>(Mesh::Plane({40, 40}),
                                      Material::Make("G", Vec4(0.6f, 0.6f, 0.6f, 1)));
    Camera* cam = MakeCamera({0, 10, 0}, {90, 0, 0});
    // Starts below any brightness, so the first step passes against it and each later one must
    // beat the step before by more than 0.05. The last step, 1.0 to 1.5, also fails if intensity
    // is capped at 1.
    float previous = -1.0f;
    for (float intensity : {0.1f, 0.5f, 1.0f, 1.5f}) {
        light->Intensity = intensity;
        RenderFrame();
        const float l = Luma(PixelAt(*cam, {0, 0, 0}));
        EXPECT_GT(l, previous + 0.05f) << "intensity " << intensity;
        previous = l;
    }
}

// What the light falls on: a mesh lit per pixel, a mesh lit per vertex (Fast on this software
// renderer), or the ground (always lit per vertex): a headlight lights each within its reach.
enum class LitSurface { Mesh, FastMesh, Ground };

// Each case pairs a point that must be lit with one that must stay dark, so a light that brightens
// the whole plane fails as surely as one that does nothing.
struct LocalLightCase {
    const char* Name;
    LightType Type;
    Vec3 LitPoint;  // on the plane, inside the light
    Vec3 DarkPoint; // on the plane, outside it
    LitSurface Surface = LitSurface::Mesh;
};

class LocalLightTest : public RenderFixture, public testing::WithParamInterface<LocalLightCase> {};

// At night (sun at 0) a headlight-like light brightens what it reaches and nothing else.
TEST_P(LocalLightTest, LightsOnlyWhatItReaches) {
    // The night sky and a sun at 0 leave little but the lamp's own light, which lets one limit of
    // 0.12 serve for both the dark point and the lamp switched off.
    PlainSettings(SkyMaterial::Night());
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->Intensity = 0.0f;
    if (GetParam().Surface == LitSurface::Ground) {
        auto data = TerrainData::FromFunction(33, {60, 60}, [](float, float) { return 0.0f; });
        // 204 / 255 = 0.8, the same grey as the plane in the other branch, so both surfaces can
        // share the brightness limits.
        data->Layers.push_back({Texture::Solid(204, 204, 204)});
        GameObject* ground = GameObject::Create("Ground");
        // The terrain extends from its corner, not its centre; moving it by half its 60 puts its
        // middle under the lamp, as with the plane.
        ground->GetTransform().SetPosition({-30, 0, -30});
        ground->AddComponent<Terrain>()->Data = data;
    } else {
        GameObject* plane = GameObject::Create("Plane");
        plane->AddComponent<MeshRenderer>(Mesh::Plane({60, 60}),
                                          Material::Make("G", Vec4(0.8f, 0.8f, 0.8f, 1)));
    }
    // Set for each case, not just the fast one. It must stay in force for both frames below, so
    // that the lamp is lit and then switched off on the same drawing path.
    RenderQuality::SetLevel(GetParam().Surface == LitSurface::FastMesh ? 0 : 1);
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->GetTransform().SetPosition({0, 3, 0});
    lamp->GetTransform().SetEulerAngles({90, 0, 0}); // pointing down
    auto* l = lamp->AddComponent<Light>();
    l->Type = GetParam().Type;
    // For the point light the range decides: (1, 0, 1) is sqrt(11) = 3.3 from the lamp and lit,
    // (9, 0, 0) is sqrt(90) = 9.5 away and beyond 8.
    l->Range = 8.0f;
    // For the spot the cone decides: even measured from the axis, 40 degrees at height 3 reaches 3
    // * tan(40) = 2.5. The dark point at x = 4 is outside it, though at a distance of 5 it is well
    // within the range.
    l->SpotAngle = 40.0f;
    l->Intensity = 2.0f;
    Camera* cam = MakeCamera({0, 20, 0}, {90, 0, 0});
    RenderFrame();
    const float lit = Luma(PixelAt(*cam, GetParam().LitPoint));
    const float dark = Luma(PixelAt(*cam, GetParam().DarkPoint));
    EXPECT_GT(lit, 0.4f);
    EXPECT_LT(dark, 0.12f);
    // The lamp's object is switched off rather than the light changed, so the second frame checks
    // that the renderer does not keep a light from the frame before.
    lamp->SetActive(false);
    RenderFrame();
    RenderQuality::SetLevel(1);
    EXPECT_LT(Luma(PixelAt(*cam, GetParam().LitPoint)), 0.12f) << "switched off";
}

INSTANTIATE_TEST_SUITE_P(
    Types, LocalLightTest,
    testing::Values(
        LocalLightCase{"Spot", LightType::Spot, {0, 0, 0}, {4, 0, 0}},
        LocalLightCase{"Point", LightType::Point, {1, 0, 1}, {9, 0, 0}},
        LocalLightCase{
            "SpotOnFastMesh", LightType::Spot, {0, 0, 0}, {4, 0, 0}, LitSurface::FastMesh},
        LocalLightCase{"SpotOnGround", LightType::Spot, {0, 0, 0}, {4, 0, 0}, LitSurface::Ground},
        LocalLightCase{
            "PointOnGround", LightType::Point, {1, 0, 1}, {9, 0, 0}, LitSurface::Ground}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- Cameras
// ---------------------------------------------------------------------------------------

struct FarCase {
    // The box's near face is at z = 79. A far plane of 78 ends just before it, and 150 leaves the
    // whole box inside.
    float Far;
    bool Drawn;
};

class FarClipTest : public RenderFixture, public testing::WithParamInterface<FarCase> {};

TEST_P(FarClipTest, ObjectsBeyondTheFarPlaneAreNotDrawn) {
    PlainSettings();
    Box({0, 1, 80}, {10, 10, 2}, Unlit({1, 0, 0, 1}));
    MakeCamera({0, 1, 0}, {0, 0, 0}, GetParam().Far);
    RenderFrame();
    const Vec3 c = Pixel(kW / 2, kH / 2);
    if (GetParam().Drawn)
        EXPECT_TRUE(Near(c, {1, 0, 0}, 2.0f / 255.0f));
    else
        EXPECT_LT(c.r, 0.9f) << "the box at 80 must not show with far " << GetParam().Far;
}

INSTANTIATE_TEST_SUITE_P(Distances, FarClipTest,
                         testing::Values(FarCase{50.0f, false}, FarCase{78.0f, false},
                                         FarCase{150.0f, true}, FarCase{300.0f, true}));

// Fast on a software renderer (as here) sees 160 m at most, whatever the camera's far plane;
// a map from above (orthographic) keeps its own depth.
struct ViewDistanceCase {
    const char* Name;
    int Quality;
    bool Orthographic;
    bool Drawn;
};

class ViewDistanceTest : public RenderFixture,
                         public testing::WithParamInterface<ViewDistanceCase> {};

TEST_P(ViewDistanceTest, FastEndsThePerspectiveViewSooner) {
    PlainSettings();
    // Its near face at 199 is past the 160 of the fast view but well inside the camera's far plane
    // of 300, so a missing box can be blamed on the quality level.
    Box({0, 1, 200}, {10, 10, 2}, Unlit({1, 0, 0, 1}));
    Camera* cam = MakeCamera({0, 1, 0}, {0, 0, 0}, 300.0f);
    cam->Orthographic = GetParam().Orthographic;
    // Matters in the orthographic case alone. There the box's 10 by 10 face still covers the
    // centre of the view.
    cam->OrthographicSize = 20.0f;
    RenderQuality::SetLevel(GetParam().Quality);
    RenderFrame();
    RenderQuality::SetLevel(1);
    const Vec3 c = Pixel(kW / 2, kH / 2);
    if (GetParam().Drawn)
        EXPECT_TRUE(Near(c, {1, 0, 0}, 2.0f / 255.0f));
    else
        EXPECT_LT(c.r, 0.9f) << "the box at 200 m must not show";
}

INSTANTIATE_TEST_SUITE_P(Qualities, ViewDistanceTest,
                         testing::Values(ViewDistanceCase{"FastPerspective", 0, false, false},
                                         ViewDistanceCase{"GoodPerspective", 1, false, true},
                                         ViewDistanceCase{"BeautifulPerspective", 2, false, true},
                                         ViewDistanceCase{"FastOrthographic", 0, true, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RenderFixture, LinearFogFadesObjectsBeforeTheFarPlane) {
    RenderSettings* s = PlainSettings();
    s->Fog = FogMode::Linear;
    // Taken literally, fog from 1000 to 2000 would leave the box, whose near face is at 94,
    // perfectly clear. The test passes only if the range is fitted to the far plane of 100.
    s->FogStart = 1000.0f; // the far plane pulls it in
    s->FogEnd = 2000.0f;
    Box({0, 1, 95}, {10, 10, 2}, Unlit({1, 0, 0, 1}));
    MakeCamera({0, 1, 0}, {0, 0, 0}, 100.0f);
    RenderFrame();
    // Resolve gets the same far distance as the camera, so this is the fog colour that frame
    // should have used. The tolerance is wide because at 94 of 100 a little of the red is still
    // left.
    const Vec3 fog = s->Resolve(100.0f).FogColor;
    EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), fog, 0.08f)) << "almost all fog just inside far";
}

TEST_F(RenderFixture, CamerasWithoutFogSeeFarObjectsClearly) {
    RenderSettings* s = PlainSettings();
    // Fog is on in the settings, so the clear red can come only from the camera opting out; with
    // fog off the test would prove nothing.
    s->Fog = FogMode::Linear;
    Box({0, 1, 95}, {10, 10, 2}, Unlit({1, 0, 0, 1}));
    Camera* cam = MakeCamera({0, 1, 0}, {0, 0, 0}, 100.0f);
    cam->ApplyFog = false; // a minimap high above the level
    RenderFrame();
    EXPECT_TRUE(Near(Pixel(kW / 2, kH / 2), {1, 0, 0}, 2.0f / 255.0f));
}

TEST_F(RenderFixture, HigherDepthCameraDrawsOverItsViewport) {
    PlainSettings();
    MakeCamera({0, 1, 0}, {0, 0, 0});
    Camera* overlay = MakeCamera({0, 1, 0}, {0, 0, 0});
    // The higher depth makes this camera draw after the first, over what is already in its part of
    // the window.
    overlay->Depth = 1;
    overlay->Viewport = Vec4(0.5f, 0.0f, 0.5f, 1.0f); // the right half
    // Both cameras stand in the same place and would show the same sky; the magenta clear tells
    // them apart and shows that a clear stays inside its viewport.
    overlay->Clear = CameraClear::SolidColor;
    overlay->BackgroundColor = Vec4(1, 0, 1, 1);
    RenderFrame();
    EXPECT_TRUE(Near(Pixel(kW * 3 / 4, kH / 2), {1, 0, 1}, 1.0f / 255.0f));
    EXPECT_FALSE(Near(Pixel(kW / 4, kH / 2), {1, 0, 1}, 0.2f)) << "left half keeps the sky";
    overlay->Owner().SetActive(false);
    RenderFrame();
    // In the negated checks a large tolerance is the stricter one: some channel must be more than
    // 0.2 away from magenta.
    EXPECT_FALSE(Near(Pixel(kW * 3 / 4, kH / 2), {1, 0, 1}, 0.2f))
        << "inactive cameras draw nothing";
}

// --- Materials and terrain
// ------------------------------------------------------------------------

TEST_F(RenderFixture, SwappingASharedMaterialsTextureChangesEveryUser) {
    PlainSettings();
    // Both boxes hold this one material, and its white colour lets the texture through untinted.
    // The swap below touches the material once and neither renderer.
    auto shared = Unlit({1, 1, 1, 1}, Texture::Solid(255, 0, 0));
    Box({-2, 1, 10}, {2, 2, 2}, shared);
    Box({2, 1, 10}, {2, 2, 2}, shared);
    Camera* cam = MakeCamera({0, 1, 0}, {0, 0, 0});
    RenderFrame();
    EXPECT_TRUE(Near(PixelAt(*cam, {-2, 1, 9}), {1, 0, 0}, 2.0f / 255.0f));
    shared->SetTexture("_MainTex", Texture::Solid(0, 0, 255));
    RenderFrame();
    EXPECT_TRUE(Near(PixelAt(*cam, {-2, 1, 9}), {0, 0, 1}, 2.0f / 255.0f));
    EXPECT_TRUE(Near(PixelAt(*cam, {2, 1, 9}), {0, 0, 1}, 2.0f / 255.0f));
}

TEST_F(RenderFixture, TerrainLayerTexturesCanBeReplacedAtRunTime) {
    PlainSettings();
    auto* light = GameObject::Create("Sun")->AddComponent<Light>();
    light->GetTransform().SetEulerAngles({90, 0, 0});
    // Nine samples along each side are enough, as the ground is flat and its colour alone matters.
    auto data = TerrainData::FromFunction(9, {40, 40}, [](float, float) { return 0.0f; });
    data->Layers.push_back({Texture::Solid(200, 30, 30)});
    GameObject* t = GameObject::Create("Terrain");
    t->GetTransform().SetPosition({-20, 0, -20});
    t->AddComponent<Terrain>()->Data = data;
    Camera* cam = MakeCamera({0, 10, 0}, {90, 0, 0});
    RenderFrame();
    const Vec3 red = PixelAt(*cam, {0, 0, 0});
    EXPECT_GT(red.r, red.b + 0.3f);
    // The layer is edited in place with no MarkChanged call, so the new texture has to be picked
    // up from the layer itself on the next frame.
    data->Layers[0].Diffuse = Texture::Solid(30, 30, 200);
    RenderFrame();
    const Vec3 blue = PixelAt(*cam, {0, 0, 0});
    EXPECT_GT(blue.b, blue.r + 0.3f);
}

TEST_F(RenderFixture, TexturePixelEditsReachTheScreen) {
    PlainSettings();
    auto tex = Texture::Solid(0, 255, 0);
    Box({0, 1, 10}, {4, 4, 2}, Unlit({1, 1, 1, 1}, tex));
    Camera* cam = MakeCamera({0, 1, 0}, {0, 0, 0});
    RenderFrame();
    EXPECT_TRUE(Near(PixelAt(*cam, {0, 1, 9}), {0, 1, 0}, 2.0f / 255.0f));
    // The same texture object gets new bytes while the material still points to it; the edit has
    // to reach the GPU copy made for the first frame.
    tex->SetPixels(1, 1, {255, 255, 0, 255});
    RenderFrame();
    EXPECT_TRUE(Near(PixelAt(*cam, {0, 1, 9}), {1, 1, 0}, 2.0f / 255.0f));
}

TEST_F(RenderFixture, MeshWithIndicesPastItsVerticesIsSkippedNotDrawn) {
    PlainSettings();
    auto broken = Mesh::Box({4, 4, 1});
    // One extra triangle after the box's 36 good indices, naming vertex 100000 where there are 24.
    // The first 36 could still be drawn, yet the whole mesh is expected to be left out.
    broken->Indices.push_back(0);
    broken->Indices.push_back(1);
    broken->Indices.push_back(100000);
    broken->MarkChanged();
    GameObject* o = GameObject::Create("Broken");
    o->GetTransform().SetPosition({0, 1, 8});
    o->AddComponent<MeshRenderer>(broken, Unlit({1, 0, 0, 1}));
    Box({3, 1, 8}, {2, 2, 1}, Unlit({0, 1, 0, 1}));
    Camera* cam = MakeCamera({0, 1, 0}, {0, 0, 0});
    // Emptied just before the frame, so the count below covers messages from this one render.
    Log::Clear();
    RenderFrame();
    EXPECT_LT(PixelAt(*cam, {0, 1, 7.5f}).r, 0.9f) << "the broken mesh is not drawn";
    EXPECT_TRUE(Near(PixelAt(*cam, {3, 1, 7.5f}), {0, 1, 0}, 2.0f / 255.0f)) << "the rest is";
    // The message names the mesh, 'Box', and not the object, 'Broken'. Its text is matched here,
    // so a change of wording in the renderer needs one here as well.
    EXPECT_EQ(Log::Count("Error: mesh 'Box' has indices past its 24 vertices; not drawn"), 1);
    // Six faces of two triangles make 36 indices, so this cuts off just the three added ones.
    // MarkChanged then has the mesh looked at again; an earlier rejection must not stick.
    broken->Indices.resize(36);
    broken->MarkChanged();
    RenderFrame();
    EXPECT_TRUE(Near(PixelAt(*cam, {0, 1, 7.5f}), {1, 0, 0}, 2.0f / 255.0f)) << "drawn once mended";
}

// --- Particles ---------------------------------------------------------------------------------

TEST_F(RenderFixture, LiveParticlesAreDrawnAndFinishedOnesAreNot) {
    PlainSettings();
    GameObject* e = GameObject::Create("Emitter");
    e->GetTransform().SetPosition({0, 1, 6});
    auto* ps = e->AddComponent<ParticleSystem>();
    ps->StartVelocity = Vec3(0.0f);
    ps->VelocityRandom = Vec3(0.0f);
    ps->StartSize = ps->EndSize = 3.0f;
    ps->SizeRandom = 0.0f;
    // The particles lie on top of each other; with one opaque colour from start to end, neither
    // their number nor their age alters the pixel.
    ps->StartColor = ps->EndColor = Vec4(1, 0, 0, 1);
    ps->Texture = Texture::Solid(255, 255, 255);
    ps->Lit = false;
    ps->EmissionRate = 60.0f;
    ps->Lifetime = 0.5f;
    ps->LifetimeRandom = 0.0f;
    Camera* cam = MakeCamera({0, 1, 0}, {0, 0, 0});
    RenderFrame(0.1);
    // Without a live particle the colour check would be looking at the sky, so the test stops here
    // instead.
    ASSERT_GT(ps->ParticleCount(), 0);
    EXPECT_TRUE(Near(PixelAt(*cam, {0, 1, 6}), {1, 0, 0}, 2.0f / 255.0f));
    // Ends emission but leaves the live particles to run out. Ten steps of 0.1 s make 1 s, twice
    // the lifetime of 0.5 s, so none can remain.
    ps->Stop();
    for (int i = 0; i < 10; ++i)
        RenderFrame(0.1);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_LT(PixelAt(*cam, {0, 1, 6}).r, 0.9f);
}

namespace {

// An emitter that keeps a few unmoving, unspinning particles of one colour alive at `at`.
ParticleSystem* StillEmitter(Vec3 at, Vec4 colour, float size, TexturePtr texture) {
    GameObject* e = GameObject::Create("Emitter");
    e->GetTransform().SetPosition(at);
    auto* ps = e->AddComponent<ParticleSystem>();
    // A streak along a slow upward drift: its axes are the screen's right and up, whatever the
    // random spin a billboard would take.
    ps->RenderMode = ParticleRenderMode::Stretched;
    // Too slow to matter, 1 mm in a step of 0.1 s, but not zero: a streak needs a direction to lie
    // along.
    ps->StartVelocity = Vec3(0.0f, 0.01f, 0.0f);
    ps->VelocityRandom = Vec3(0.0f);
    ps->StartSize = ps->EndSize = size;
    ps->SizeRandom = 0.0f;
    ps->StartColor = ps->EndColor = colour;
    ps->Texture = std::move(texture);
    ps->Lit = false;
    ps->EmissionRate = 30.0f;
    // Far longer than a test runs, so none dies and the count only grows from frame to frame.
    ps->Lifetime = 100.0f;
    ps->LifetimeRandom = 0.0f;
    return ps;
}

} // namespace

TEST_F(RenderFixture, AParticleShowsItsTextureUprightFacingTheCamera) {
    PlainSettings();
    // Texels: red, green along the bottom row (v = 0), blue, white along the top.
    auto quarters = Texture::FromRgba(
        2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    // With mipmaps a reduced level would blend the four colours into one.
    quarters->Mipmaps = false;
    // A size of 3 around y = 1 spans x from -1.5 to 1.5 and y from -0.5 to 2.5.
    StillEmitter({0, 1, 6}, Vec4(1.0f), 3.0f, quarters);
    Camera* cam = MakeCamera({0, 1, 0}, {0, 0, 0});
    RenderFrame(0.1);
    const float q = 0.75f; // a quarter of the quad across: the middle of each texel
    EXPECT_TRUE(Near(PixelAt(*cam, {-q, 1 - q, 6}), {1, 0, 0}, 0.05f)) << "bottom left";
    EXPECT_TRUE(Near(PixelAt(*cam, {q, 1 - q, 6}), {0, 1, 0}, 0.05f)) << "bottom right";
    EXPECT_TRUE(Near(PixelAt(*cam, {-q, 1 + q, 6}), {0, 0, 1}, 0.05f)) << "top left";
    EXPECT_TRUE(Near(PixelAt(*cam, {q, 1 + q, 6}), {1, 1, 1}, 0.05f)) << "top right";
    // y = 3 is half a unit above the quad's top edge, so white here would mean a quad drawn too
    // large or stretched too far.
    EXPECT_FALSE(Near(PixelAt(*cam, {0, 1 + 2.0f, 6}), {1, 1, 1}, 0.3f)) << "and no further";
}

// Every emitter is one draw per camera, nearer ones over farther ones, for each camera of the
// frame: a second camera looking back the other way sees the other emitter in front.
TEST_F(RenderFixture, EachEmitterIsOneDrawPerCameraNearerOverFarther) {
    PlainSettings();
    auto white = Texture::Solid(255, 255, 255);
    ParticleSystem* red = StillEmitter({0, 1, 5}, Vec4(1, 0, 0, 1), 2.0f, white);
    ParticleSystem* blue = StillEmitter({0, 1, 9}, Vec4(0, 0, 1, 1), 2.0f, white);
    Camera* ahead = MakeCamera({0, 1, 0}, {0, 0, 0});
    ahead->Viewport = {0.0f, 0.0f, 0.5f, 1.0f};
    // At z = 14 and turned round, this camera has blue 5 away and red 9 away, the mirror image of
    // the first one's view. An order worked out once per frame would be wrong for one of them.
    Camera* back = MakeCamera({0, 1, 14}, {0, 180, 0});
    back->Viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    back->Depth = 1;
    // The second frame shows that the counters start afresh and that the draws do not grow in
    // number as particles are added.
    for (int frame = 0; frame < 2; ++frame) {
        RenderFrame(0.1);
        const int live = red->ParticleCount() + blue->ParticleCount();
        ASSERT_GT(red->ParticleCount(), 0);
        // Each camera draws all the live particles of both emitters, hence twice the live count.
        EXPECT_EQ(renderer_->Stats().Particles, 2 * live);
        EXPECT_EQ(renderer_->Stats().DrawCalls, 2 * (1 + 2)) << "a sky and two emitters, twice";
        EXPECT_TRUE(Near(Pixel(kW / 4, kH / 2), {1, 0, 0}, 0.02f)) << "red nearer ahead";
        EXPECT_TRUE(Near(Pixel(kW / 2 + kW / 4, kH / 2), {0, 0, 1}, 0.02f))
            << "blue nearer looking back";
    }
}

// --- UI ------------------------------------------------------------------------------------------

namespace {

// Rectangles are x, y, width and height in pixels from the top left, and the clip rectangle has
// the same form. Quads are appended, so later ones cover earlier ones.
void Quad(UiDrawList& list, Vec4 rect, Vec4 colour, TexturePtr tex = nullptr, bool clip = false,
          Vec4 clipRect = Vec4(0.0f)) {
    // Taken before the vertices are pushed, because indices count from the start of the shared
    // list. A second quad gets base 4 and the indices 4, 5, 6 and 4, 6, 7.
    const uint32_t base = static_cast<uint32_t>(list.Vertices.size());
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.z, y1 = rect.y + rect.w;
    list.Vertices.push_back({{x0, y0}, {0, 0}, colour});
    list.Vertices.push_back({{x1, y0}, {1, 0}, colour});
    list.Vertices.push_back({{x1, y1}, {1, 1}, colour});
    list.Vertices.push_back({{x0, y1}, {0, 1}, colour});
    UiDrawCommand cmd;
    cmd.Texture = std::move(tex);
    // Likewise read before this quad's indices go in, so it names the first of them: 0 for the
    // first quad, 6 for the second.
    cmd.FirstIndex = static_cast<uint32_t>(list.Indices.size());
    cmd.IndexCount = 6;
    cmd.Clip = clip;
    cmd.ClipRect = clipRect;
    list.Indices.insert(list.Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    list.Commands.push_back(cmd);
}

} // namespace

TEST_F(RenderFixture, UiHalfFilledBarShowsFillLeftAndBackgroundRight) {
    PlainSettings();
    MakeCamera({0, 1, 0}, {0, 0, 0});
    UiDrawList& ui = renderer_->UiList();
    Quad(ui, {20, 50, 120, 20}, {0.2f, 0.2f, 0.2f, 1.0f}); // background
    // The bar runs from x = 20 to 140 and the fill ends at 80, so the probes at 50 and 110 fall in
    // the middle of either half. The fill must come second or the background would hide it.
    Quad(ui, {20, 50, 60, 20}, {0.0f, 0.8f, 0.0f, 1.0f});  // fill, half
    RenderFrame();
    EXPECT_TRUE(Near(Pixel(50, 60), {0.0f, 0.8f, 0.0f}, 2.0f / 255.0f)) << "fill on the left";
    EXPECT_TRUE(Near(Pixel(110, 60), {0.2f, 0.2f, 0.2f}, 2.0f / 255.0f))
        << "background on the right";
    EXPECT_FALSE(Near(Pixel(50, 40), {0.2f, 0.2f, 0.2f}, 0.05f)) << "nothing above the bar";
}

TEST_F(RenderFixture, UiBlendsClipsAndSamplesClampedTextures) {
    PlainSettings();
    MakeCamera({0, 1, 0}, {0, 0, 0});
    UiDrawList& ui = renderer_->UiList();
    // A known black under everything makes the blend predictable: half-transparent white gives 0.5
    // * 1 + 0.5 * 0 = 0.5.
    Quad(ui, {0, 0, kW, kH}, {0, 0, 0, 1});    // black backdrop
    Quad(ui, {0, 0, 40, 40}, {1, 1, 1, 0.5f}); // half-transparent white
    // The quad covers the window, so what limits the red is the clip alone: x from 100 to 120 and
    // y from 80 to 90.
    Quad(ui, {0, 0, kW, kH}, {1, 0, 0, 1}, nullptr, true, {100, 80, 20, 10}); // clipped to a box
    auto two = Texture::FromRgba(2, 1, {0, 0, 255, 255, 255, 255, 0, 255});
    // The probe at x = 62 has u = 2.5 / 40 = 0.0625, left of the first texel's centre at 0.25. A
    // repeating texture would filter in yellow from the far side there; a clamped one stays pure
    // blue.
    two->Repeat = false;
    two->Mipmaps = false;
    Quad(ui, {60, 0, 40, 20}, {1, 1, 1, 1}, two);
    RenderFrame();
    EXPECT_TRUE(Near(Pixel(20, 20), {0.5f, 0.5f, 0.5f}, 3.0f / 255.0f)) << "alpha blended";
    EXPECT_TRUE(Near(Pixel(110, 85), {1, 0, 0}, 1.0f / 255.0f)) << "inside the clip";
    EXPECT_TRUE(Near(Pixel(90, 85), {0, 0, 0}, 1.0f / 255.0f)) << "left of the clip";
    EXPECT_TRUE(Near(Pixel(110, 70), {0, 0, 0}, 1.0f / 255.0f)) << "above the clip";
    EXPECT_TRUE(Near(Pixel(62, 10), {0, 0, 1}, 2.0f / 255.0f)) << "left texel";
    EXPECT_TRUE(Near(Pixel(98, 10), {1, 1, 0}, 2.0f / 255.0f)) << "right texel";
}

// A coverage texture (a font's glyphs) draws as white at its coverage, tinted by the vertex
// colour; given RGBA pixels later, the same GPU texture shows those colours, not one channel.
TEST_F(RenderFixture, CoverageTexturesDrawWhiteAtTheirCoverageUntilGivenColours) {
    PlainSettings();
    MakeCamera({0, 1, 0}, {0, 0, 0});
    // One byte per texel, full and about half (128 / 255 = 0.502). Over black, the half texel
    // turns the tint (1, 0.5, 0) into about (0.5, 0.25, 0).
    auto glyphs = Texture::FromCoverage(2, 1, {255, 128});
    glyphs->Repeat = false;
    glyphs->Mipmaps = false;
    UiDrawList& ui = renderer_->UiList();
    auto draw = [&](Vec4 tint) {
        // The list is rebuilt for each draw; otherwise the quads of the first would still be in it
        // under the second.
        ui.Clear();
        Quad(ui, {0, 0, kW, kH}, {0, 0, 0, 1});
        Quad(ui, {60, 0, 40, 20}, tint, glyphs);
        RenderFrame();
    };
    draw({1.0f, 0.5f, 0.0f, 1.0f});
    EXPECT_TRUE(Near(Pixel(62, 10), {1.0f, 0.5f, 0.0f}, 2.0f / 255.0f)) << "full coverage";
    EXPECT_TRUE(Near(Pixel(98, 10), {0.5f, 0.25f, 0.0f}, 3.0f / 255.0f)) << "half over black";
    // Eight bytes for the same two texels, now four channels each. The size stays the same and the
    // format changes, so comparing sizes alone would miss that the GPU texture needs a new layout.
    glyphs->SetPixels(2, 1, {0, 0, 255, 255, 0, 255, 0, 255});
    draw({1, 1, 1, 1});
    EXPECT_TRUE(Near(Pixel(62, 10), {0, 0, 1}, 2.0f / 255.0f)) << "left texel, in colour";
    EXPECT_TRUE(Near(Pixel(98, 10), {0, 1, 0}, 2.0f / 255.0f)) << "right texel, in colour";
}

TEST_F(RenderFixture, MalformedUiCommandsAreSkipped) {
    PlainSettings();
    MakeCamera({0, 1, 0}, {0, 0, 0});
    UiDrawList& ui = renderer_->UiList();
    Quad(ui, {0, 0, 40, 40}, {0, 0, 1, 1});
    UiDrawCommand bad;
    // The quad before it left 6 indices, and 3 + 600 runs far past them: the command's range
    // itself is bad.
    bad.FirstIndex = 3;
    bad.IndexCount = 600; // past the end of the indices
    ui.Commands.push_back(bad);
    UiDrawCommand wild;
    // This range is valid, as its three indices are added below. The fault lies in a value, vertex
    // 4000000 in a list of 4, so checking ranges alone would let it through.
    wild.FirstIndex = static_cast<uint32_t>(ui.Indices.size());
    wild.IndexCount = 3;
    ui.Indices.insert(ui.Indices.end(), {0, 1, 4000000}); // a vertex that is not there
    ui.Commands.push_back(wild);
    RenderFrame();
    // The good quad in the same list still shows, so bad commands are dropped one by one and do
    // not cost the whole UI.
    EXPECT_TRUE(Near(Pixel(20, 20), {0, 0, 1}, 1.0f / 255.0f));
}
