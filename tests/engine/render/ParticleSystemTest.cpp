// SPDX-License-Identifier: GPL-3.0-or-later
// Emitters on the virtual clock: emission rate, caps and quality, stop lets particles finish,
// paused game time freezes them.
#include "engine/render/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderQuality.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {

// Sets the global quality level around each test and gives it a fresh engine, so no emitter or
// clock time carries over from one test to the next.
class ParticleTest : public testing::Test {
protected:
    void SetUp() override { RenderQuality::SetLevel(2); } // scale 1: caps as written
    // The level is shared by the whole test program, so it is put back to 1 for whichever test
    // runs next.
    void TearDown() override { RenderQuality::SetLevel(1); }

    // Lifetimes get no random spread, so the tests can work out how many particles are alive at a
    // given time.
    ParticleSystem* Make(float rate, float lifetime, int cap = 1000) {
        auto* ps = GameObject::Create("Emitter")->AddComponent<ParticleSystem>();
        ps->EmissionRate = rate;
        ps->Lifetime = lifetime;
        ps->LifetimeRandom = 0.0f;
        ps->MaxParticles = cap;
        return ps;
    }
    // Create is not handed an engine, yet advancing this one drives the emitters, so an engine
    // must exist before any object is made. The tests without this fixture declare theirs first
    // for the same reason.
    Engine engine_;
};

} // namespace

// Twenty steps of 0.05 s at 20 a second make 20 particles, and with a life of 10 s none has
// expired. The tolerance of one allows for rounding in the summed steps.
TEST_F(ParticleTest, EmitsAtItsRateOnGameTime) {
    ParticleSystem* ps = Make(20.0f, 10.0f);
    EXPECT_TRUE(ps->IsPlaying()) << "plays on awake";
    engine_.Advance(1.0, 0.05);
    EXPECT_NEAR(ps->ParticleCount(), 20, 1);
    engine_.SetTimeScale(0.0);
    const Vec3 before = ps->Particles().front().Position;
    engine_.Advance(1.0, 0.05);
    EXPECT_NEAR(ps->ParticleCount(), 20, 1) << "a paused game emits nothing";
    EXPECT_EQ(ps->Particles().front().Position, before) << "and moves nothing";
}

// About 25 particles are out after 0.5 s at 50 a second, none yet as old as 0.6 s.
TEST_F(ParticleTest, StopEndsEmissionAndLiveParticlesFinish) {
    ParticleSystem* ps = Make(50.0f, 0.6f);
    engine_.Advance(0.5, 0.02);
    const int live = ps->ParticleCount();
    ASSERT_GT(live, 10);
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), live) << "stopping keeps what is out";
    // The clock is now at 0.8 s, so those born before about 0.2 s are gone and the later ones
    // remain.
    engine_.Advance(0.3, 0.02);
    EXPECT_GT(ps->ParticleCount(), 0);
    EXPECT_LT(ps->ParticleCount(), live) << "no new ones, old ones expire";
    // At 1.6 s even the last ones, born at about 0.5 s, are well past their life.
    engine_.Advance(0.8, 0.02);
    EXPECT_EQ(ps->ParticleCount(), 0);
    ps->Play();
    engine_.Advance(0.2, 0.02);
    EXPECT_GT(ps->ParticleCount(), 0) << "plays again";
}

// Each step would emit 25 particles, so the cap of 30 already bites on the second one.
TEST_F(ParticleTest, NeverExceedsItsCapAndTheCapCanChangeEveryFrame) {
    ParticleSystem* ps = Make(500.0f, 5.0f, 30);
    for (int i = 0; i < 50; ++i) {
        engine_.Step(0.05);
        ASSERT_LE(ps->ParticleCount(), 30);
    }
    EXPECT_EQ(ps->ParticleCount(), 30);
    // The cap is a plain field read as emission goes on, so raising it lets the emitter fill up
    // again with no restart.
    ps->MaxParticles = 60;
    engine_.Advance(0.5, 0.05);
    EXPECT_EQ(ps->ParticleCount(), 60);
    // Only about 3 s have passed and particles live for 5 s, so a drop in the count here could not
    // be blamed on age.
    ps->MaxParticles = 0;
    engine_.Step(0.05);
    EXPECT_EQ(ps->ParticleCount(), 60) << "a lower cap stops emission; live ones stay";
}

// Five seconds at 100 a second would owe 500 particles; the single long step must still leave no
// more than the cap.
TEST_F(ParticleTest, LongFrameDoesNotBankABurst) {
    ParticleSystem* ps = Make(100.0f, 0.1f, 20);
    engine_.Step(5.0); // a stall
    EXPECT_LE(ps->ParticleCount(), 20);
}

struct QualityCase {
    int Level;
    int Cap;
};

class ParticleQualityTest : public testing::TestWithParam<QualityCase> {};

// The cap of 100 is scaled by the level: 40 at level 0, 70 at level 1 and the full 100 at level 2.
TEST_P(ParticleQualityTest, QualityLevelScalesTheCap) {
    Engine engine;
    auto* ps = GameObject::Create("Emitter")->AddComponent<ParticleSystem>();
    ps->MaxParticles = 100;
    ASSERT_TRUE(RenderQuality::SetLevel(GetParam().Level));
    EXPECT_EQ(ps->EffectiveMaxParticles(), GetParam().Cap);
    // At level 0 the scale would turn 1 into 0.4, which as a whole number could become none and
    // silence the emitter.
    ps->MaxParticles = 1;
    EXPECT_EQ(ps->EffectiveMaxParticles(), 1) << "a cap of one is never scaled to none";
    RenderQuality::SetLevel(1);
}

INSTANTIATE_TEST_SUITE_P(Levels, ParticleQualityTest,
                         testing::Values(QualityCase{0, 40}, QualityCase{1, 70},
                                         QualityCase{2, 100}));

// A refused level must return false and also leave the current one alone, so the level is set to 2
// first and read back after each bad value.
TEST(RenderQuality, OutOfRangeLevelsAreRefused) {
    ASSERT_TRUE(RenderQuality::SetLevel(2));
    for (int bad : {-1, 3, 99}) {
        EXPECT_FALSE(RenderQuality::SetLevel(bad));
        EXPECT_EQ(RenderQuality::Level(), 2);
    }
    RenderQuality::SetLevel(1);
    // Higher levels never spend less.
    for (int l = 1; l < RenderQuality::kLevels; ++l) {
        EXPECT_GE(RenderQuality::ForLevel(l).ShadowMapSize,
                  RenderQuality::ForLevel(l - 1).ShadowMapSize);
        EXPECT_GE(RenderQuality::ForLevel(l).RenderScale,
                  RenderQuality::ForLevel(l - 1).RenderScale);
        EXPECT_GE(RenderQuality::ForLevel(l).SoftwareRenderScale,
                  RenderQuality::ForLevel(l - 1).SoftwareRenderScale);
        EXPECT_GE(RenderQuality::ForLevel(l).ParticleScale,
                  RenderQuality::ForLevel(l - 1).ParticleScale);
    }
}

// A renderer that shades on the CPU is known by its name and renders at most at the level's own
// scale.
TEST(RenderQuality, SoftwareRenderersAreKnownByName) {
    // The Radeon name contains "LLVM" just as the llvmpipe one does, so that word alone cannot
    // mark a software renderer. An empty or null name counts as hardware.
    const struct {
        const char* Name;
        bool Software;
    } cases[] = {{"llvmpipe (LLVM 15.0.7, 256 bits)", true},
                 {"softpipe", true},
                 {"Google SwiftShader", true},
                 {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                 {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.7)", false},
                 {"", false},
                 {nullptr, false}};
    // The message swaps a null name for text, because streaming a null char pointer is undefined.
    for (const auto& c : cases)
        EXPECT_EQ(IsSoftwareRenderer(c.Name), c.Software) << (c.Name ? c.Name : "(null)");
    for (int l = 0; l < RenderQuality::kLevels; ++l)
        EXPECT_LE(RenderQuality::ForLevel(l).SoftwareRenderScale,
                  RenderQuality::ForLevel(l).RenderScale);
}

// What each level spends where: only Fast on a software renderer gives up shadows, cuts the
// view short and lights meshes per vertex; a GPU keeps all three at every level.
TEST(RenderQuality, FastOnASoftwareRendererDropsShadowsAndShortensTheView) {
    // Covers each level with and without a software renderer, so a change to one profile shows up
    // if it leaks into another.
    const struct {
        int Level;
        bool Software;
        bool Shadows;
        bool LimitedView;
        bool VertexLit;
    } cases[] = {{0, true, false, true, true},   {1, true, true, false, false},
                 {2, true, true, false, false},  {0, false, true, false, false},
                 {1, false, true, false, false}, {2, false, true, false, false}};
    for (const auto& c : cases) {
        const QualityProfile& p = RenderQuality::ForLevel(c.Level);
        // At this window size no level's scale is reduced further, so the result can be compared
        // with the profile's own scale below.
        const QualityChoice q = ChooseQuality(p, c.Software, 1280, 720);
        SCOPED_TRACE("level " + std::to_string(c.Level) + (c.Software ? " software" : " gpu"));
        EXPECT_EQ(q.Shadows, c.Shadows);
        // A view distance of zero stands for no limit.
        EXPECT_EQ(q.ViewDistance > 0.0f, c.LimitedView);
        EXPECT_EQ(q.VertexLighting, c.VertexLit);
        EXPECT_FLOAT_EQ(q.RenderScale, c.Software ? p.SoftwareRenderScale : p.RenderScale);
    }
}

// On a software renderer Fast shades no more scene pixels in a large window than at 1280 x 720,
// and Good no more than at 1920 x 1080 at 0.6 (the window is upscaled more instead); Beautiful
// and a GPU keep their scale.
TEST(RenderQuality, LargeWindowsOnASoftwareRendererKeepTheScenesPixels) {
    // Good's limit is 1920 x 0.6 = 1152 pixels across at 16:9, so 3840 wide gives 0.3 and 1600
    // wide gives 0.72. Small windows stop at the level's own 0.75 instead of going higher. Fast
    // allows 1280 x 0.5 = 640 across, which is a third of 1920.
    const struct {
        int Level;
        bool Software;
        int Width, Height;
        float Scale;
    } cases[] = {{1, true, 1280, 720, 0.75f}, {1, true, 1920, 1080, 0.6f},
                 {1, true, 3840, 2160, 0.3f}, {1, true, 800, 600, 0.75f},
                 {1, true, 1600, 900, 0.72f}, {1, false, 1920, 1080, 1.0f},
                 {0, true, 1280, 720, 0.5f},  {0, true, 1920, 1080, 1.0f / 3},
                 {2, true, 1920, 1080, 1.0f}, {2, false, 3840, 2160, 1.0f}};
    for (const auto& c : cases) {
        const QualityChoice q =
            ChooseQuality(RenderQuality::ForLevel(c.Level), c.Software, c.Width, c.Height);
        EXPECT_NEAR(q.RenderScale, c.Scale, 1e-3f)
            << "level " << c.Level << (c.Software ? " software " : " gpu ") << c.Width << "x"
            << c.Height;
    }
}

// Both presets run on one engine for the same half second, and each particle's vertical speed is
// then checked.
TEST(ParticlePresets, SmokeRisesAndRainFalls) {
    Engine engine;
    RenderQuality::SetLevel(2);
    auto* smoke = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
    ParticleSystem::ApplySmoke(*smoke);
    auto* rain = GameObject::Create("Rain")->AddComponent<ParticleSystem>();
    ParticleSystem::ApplyRain(*rain);
    engine.Advance(0.5, 0.02);
    // With no particles the loops below would check nothing and the test would pass, so both
    // counts are asserted first.
    ASSERT_GT(smoke->ParticleCount(), 0);
    ASSERT_GT(rain->ParticleCount(), 0);
    for (const Particle& p : smoke->Particles())
        EXPECT_GT(p.Velocity.y, 0.0f);
    for (const Particle& p : rain->Particles())
        EXPECT_LT(p.Velocity.y, -10.0f);
    RenderQuality::SetLevel(1);
}
