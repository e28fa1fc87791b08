// SPDX-License-Identifier: GPL-3.0-or-later
// Scene look settings, cameras by depth, the main light, material texture properties.
#include "engine/render/RenderSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace hh;

// These tests pin down what a frame is drawn with: fog and ambient resolved for a far plane,
// cameras in depth order, the main and local lights, and a material's main texture. FogCase feeds
// the parameterized fog test; the other tests stand alone, and those that create objects first
// make an Engine of their own. Cameras and lights are reached through static queries, so a test
// changes objects and asks again. Switching an object off must show at once, while destruction
// finishes only in Engine::Step.
struct FogCase {
    FogMode Mode;
    float Far;
    // Read only by the linear case; the exponential rows pass 0 as a filler.
    float WantEndAtMost;
};

class FogResolveTest : public testing::TestWithParam<FogCase> {};

TEST_P(FogResolveTest, FogIsThickBeforeTheFarPlane) {
    RenderSettings s;
    s.Fog = GetParam().Mode;
    s.FogStart = 100.0f;
    s.FogEnd = 500.0f;
    // Far too thin on purpose: at a far plane of 150 this gives d = 0.015, leaving about 98% of
    // the colour. Resolve has to raise the density to about 0.02 before less than 5% is left.
    s.FogDensity = 0.0001f;
    const auto r = s.Resolve(GetParam().Far);
    if (s.Fog == FogMode::Linear) {
        EXPECT_LE(r.FogEnd, GetParam().WantEndAtMost);
        // Pulling the end in must not let it reach the start. With a far plane of 150 the end
        // drops from 500 to at most 150, while the requested start is 100.
        EXPECT_LT(r.FogStart, r.FogEnd);
    } else {
        // What is left of an object's colour at the far plane.
        const float d = r.FogDensity * GetParam().Far;
        const float left = s.Fog == FogMode::Exponential ? std::exp(-d) : std::exp(-d * d);
        EXPECT_LT(left, 0.05f);
    }
}

// The first linear row has its far plane inside the requested fog end of 500, so the far plane is
// the limit; the second has it well beyond, so the requested end stays the limit.
INSTANTIATE_TEST_SUITE_P(Modes, FogResolveTest,
                         testing::Values(FogCase{FogMode::Linear, 150.0f, 150.0f},
                                         FogCase{FogMode::Linear, 1000.0f, 500.0f},
                                         FogCase{FogMode::Exponential, 150.0f, 0.0f},
                                         FogCase{FogMode::ExponentialSquared, 300.0f, 0.0f}));

TEST(RenderSettings, FogAndAmbientFollowTheSkyboxWhenAsked) {
    RenderSettings s;
    s.Skybox = SkyMaterial::Night();
    const auto night = s.Resolve(1000.0f);
    s.Skybox = SkyMaterial::Day();
    const auto day = s.Resolve(1000.0f);
    EXPECT_LT(glm::length(night.AmbientSky), glm::length(day.AmbientSky) * 0.3f);
    EXPECT_LT(glm::length(night.FogColor), glm::length(day.FogColor) * 0.3f);
    // With the switch off the colour must come through exactly as set, though the day sky is still
    // assigned.
    s.FogColorFromSky = false;
    s.FogColor = Vec3(1, 0, 0);
    EXPECT_EQ(s.Resolve(1000.0f).FogColor, Vec3(1, 0, 0));
}

TEST(Camera, AllActiveIsOrderedByDepthAndSkipsInactive) {
    Engine engine;
    // Creation order differs from depth order, so a list in creation order would fail the test.
    auto make = [](const char* name, int depth) {
        auto* c = GameObject::Create(name)->AddComponent<Camera>();
        c->Depth = depth;
        return c;
    };
    Camera* top = make("Top", 5);
    Camera* main = make("Main", 0);
    Camera* off = make("Off", 9);
    Camera* disabled = make("Disabled", 7);
    // Both cameras left out have greater depths than Top, 9 and 7 against 5, so failing to skip
    // either would also change what Main returns.
    off->Owner().SetActive(false);
    disabled->SetEnabled(false);
    EXPECT_EQ(Camera::AllActive(), (std::vector<Camera*>{main, top}));
    // Main goes by the greatest active depth, not by the object's name.
    EXPECT_EQ(Camera::Main(), top);
}

TEST(Camera, TheUnorderedListHoldsTheSameCamerasAsTheWalkOfTheScene) {
    Engine engine;
    auto sorted = [](std::vector<Camera*> v) {
        // Order by address means nothing in itself; it lets two lists be compared without regard
        // to order, and a camera listed twice still shows as a difference.
        std::sort(v.begin(), v.end());
        return v;
    };
    auto unordered = [] {
        std::vector<Camera*> out;
        Camera::AllActiveUnordered(out);
        return out;
    };
    GameObject* parent = GameObject::Create("Parent");
    auto* child = GameObject::Create("Child", parent)->AddComponent<Camera>();
    auto* plain = GameObject::Create("Plain")->AddComponent<Camera>();
    GameObject* late = GameObject::Create("Late");
    // Switched off before the camera is added, so that camera has had no active moment when the
    // lists are first compared.
    late->SetActive(false);
    auto* waiting = late->AddComponent<Camera>(); // never active yet
    auto* disabled = GameObject::Create("Disabled")->AddComponent<Camera>();
    disabled->SetEnabled(false);
    EXPECT_EQ(sorted(unordered()), sorted(Camera::AllActive()));
    // Comparing the two lists alone would pass if both made the same mistake, so the expected
    // count is checked too.
    EXPECT_EQ(unordered().size(), 2u);

    parent->SetActive(false); // a camera under an inactive parent drops out
    late->SetActive(true);    // one that comes to life joins
    EXPECT_EQ(sorted(unordered()), sorted(Camera::AllActive()));
    EXPECT_EQ(sorted(unordered()), sorted({plain, waiting}));

    parent->SetActive(true);
    GameObject::Destroy(&plain->Owner()); // gone at the end of the frame, left out at once
    EXPECT_EQ(sorted(unordered()), sorted({child, waiting}));
    // Runs the frame to its end so that the destroyed camera is really gone; the list must neither
    // lose another camera nor bring that one back.
    engine.Step(0.02);
    EXPECT_EQ(sorted(unordered()), sorted(Camera::AllActive()));
    EXPECT_EQ(unordered().size(), 2u);
}

TEST(Camera, ViewMatrixLooksAlongForward) {
    Engine engine;
    auto* c = GameObject::Create("Cam")->AddComponent<Camera>();
    c->GetTransform().SetPosition({1, 2, 3});
    c->GetTransform().SetEulerAngles({0, 90, 0}); // facing +X
    // The point is 10 units along +X from the camera at (1, 2, 3), so it must land in the middle
    // of the picture after the divide by w.
    const Vec4 ahead = c->ProjectionMatrix(1.0f) * c->ViewMatrix() * Vec4(11, 2, 3, 1);
    EXPECT_NEAR(ahead.x / ahead.w, 0.0f, 1e-4f);
    EXPECT_NEAR(ahead.y / ahead.w, 0.0f, 1e-4f);
    // A point straight behind would also divide to 0, 0; the sign of w tells the two apart.
    EXPECT_GT(ahead.w, 0.0f) << "in front of the camera";
    const Vec4 right = c->ProjectionMatrix(1.0f) * c->ViewMatrix() * Vec4(11, 2, 1, 1);
    EXPECT_GT(right.x / right.w, 0.0f) << "-Z is to the right when facing +X";
}

TEST(Camera, OrthographicSeesItsSizeWhateverTheDistance) {
    Engine engine;
    auto* c = GameObject::Create("Minimap")->AddComponent<Camera>();
    c->Orthographic = true;
    // Half the height of the view: the point at z = 20 lands on the top edge, and at aspect 2 the
    // right edge is at x = 40.
    c->OrthographicSize = 20.0f;
    c->GetTransform().SetPosition({0, 500, 0});
    c->GetTransform().SetEulerAngles({90, 0, 0}); // looking down, +Z up the screen
    const Mat4 vp = c->ProjectionMatrix(2.0f) * c->ViewMatrix();
    // These heights are 500 and 200 units below the camera; a perspective view would place the two
    // points differently.
    for (float y : {0.0f, 300.0f}) {
        const Vec4 top = vp * Vec4(0, y, 20, 1);
        const Vec4 right = vp * Vec4(40, y, 0, 1);
        EXPECT_NEAR(top.y / top.w, 1.0f, 1e-4f) << "height " << y;
        EXPECT_NEAR(right.x / right.w, 1.0f, 1e-4f) << "twice as wide at aspect 2";
    }
}

TEST(Light, MainIsTheBrightestActiveLight) {
    Engine engine;
    EXPECT_EQ(Light::Main(), nullptr);
    auto* a = GameObject::Create("A")->AddComponent<Light>();
    auto* b = GameObject::Create("B")->AddComponent<Light>();
    a->Intensity = 0.3f;
    b->Intensity = 1.0f;
    EXPECT_EQ(Light::Main(), b);
    b->Owner().SetActive(false);
    EXPECT_EQ(Light::Main(), a);
}

TEST(Light, LocalLightsAreTheNearestThatReach) {
    Engine engine;
    auto make = [](float x, float range) {
        auto* l = GameObject::Create("Lamp")->AddComponent<Light>();
        l->Type = LightType::Point;
        l->Range = range;
        l->GetTransform().SetPosition({x, 0, 0});
        return l;
    };
    auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->Intensity = 5.0f;
    // Its light ends at x = 95, while the wide lamp at the same place reaches back to x = 40,
    // inside the radius of 50.
    Light* far = make(100.0f, 5.0f);   // out of reach of a 50 radius
    Light* wide = make(100.0f, 60.0f); // reaches in
    Light* near = make(2.0f, 5.0f);
    std::vector<Light*> many;
    for (int i = 0; i < 6; ++i)
        many.push_back(make(10.0f + i, 5.0f));
    // Near, wide and the six lamps at x = 10 to 15 all reach in, more than the limit allows, so
    // distance decides: near comes first and wide, the farthest, is dropped.
    const auto found = Light::LocalLightsNear(Vec3(0.0f), 50.0f);
    ASSERT_EQ(found.size(), static_cast<size_t>(Light::kMaxLocalLights));
    EXPECT_EQ(found[0], near);
    EXPECT_EQ(std::count(found.begin(), found.end(), far), 0);
    EXPECT_EQ(std::count(found.begin(), found.end(), wide), 0) << "four nearer lights come first";
    EXPECT_EQ(Light::Main(), sun) << "local lights are never the sun";
}

TEST(Material, MainTexturePropertyIsTheSharedMainTexture) {
    auto m = Material::Make("RoadMat");
    auto tex = Texture::Solid(1, 2, 3);
    m->SetTexture("_MainTex", tex);
    EXPECT_EQ(m->MainTexture, tex);
    EXPECT_EQ(m->GetTexture("_MainTex"), tex);
    // Emptied here so that the count below covers only the unknown property.
    Log::Clear();
    m->SetTexture("_BumpMap", Texture::Solid(0, 0, 0));
    EXPECT_EQ(m->MainTexture, tex) << "an unknown property changes nothing";
    EXPECT_EQ(Log::Lines().size(), 1u);
}
