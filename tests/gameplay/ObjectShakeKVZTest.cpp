// SPDX-License-Identifier: GPL-3.0-or-later
// The attention shake: along x only, within its strength, back home at the end of each cycle,
// restarting for ever, and gone with its object.
#include "gameplay/ObjectShakeKVZ.h"

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace hh;

namespace {

class Shake : public testing::Test {
protected:
    Shake() { TweenSystem::Install(engine); }
    // Frames of 1/64 s: exactly representable, so cycle ends fall on frame boundaries.
    static constexpr double kFrame = 1.0 / 64.0;
    Engine engine;
};

// The shake path is drawn from the seeded generator: whatever the draw, the swing is along x at
// close to its full strength.
class ShakeSeeds : public Shake, public testing::WithParamInterface<uint32_t> {};

} // namespace

TEST_P(ShakeSeeds, ShakesAlongXOnlyAtFullStrengthAndComesHomeEveryCycleForEver) {
    Random::Seed(GetParam());
    GameObject* o = GameObject::Create("Arrow");
    const Vec3 home(3.0f, 4.0f, 5.0f);
    o->GetTransform().SetLocalPosition(home);
    auto* shake = o->AddComponent<ObjectShakeKVZ>();
    ASSERT_TRUE(shake->Shake().IsActive());

    for (int cycle = 0; cycle < 4; ++cycle) {
        float peak = 0.0f, early = 0.0f;
        for (int f = 0; f < 96; ++f) { // 96 frames of 1/64 s = one 1.5 s cycle
            engine.Step(kFrame);
            const Vec3 p = o->GetTransform().LocalPosition();
            ASSERT_FLOAT_EQ(p.y, home.y);
            ASSERT_FLOAT_EQ(p.z, home.z);
            peak = std::max(peak, std::abs(p.x - home.x));
            if (f < 16) // the first quarter second: in-cubic has barely begun
                early = std::max(early, std::abs(p.x - home.x));
        }
        EXPECT_NEAR(o->GetTransform().LocalPosition().x, home.x, 1e-3f) << "cycle " << cycle;
        EXPECT_LE(peak, 20.0f + 1e-3f);
        EXPECT_GT(peak, 15.0f) << "the first swings are nearly the full 20";
        EXPECT_LT(early, peak * 0.2f) << "eased in, not at full swing from the start";
    }
    EXPECT_TRUE(shake->Shake().IsActive());
    EXPECT_GE(shake->Shake().CompletedLoops(), 4);
}

INSTANTIATE_TEST_SUITE_P(Draws, ShakeSeeds, testing::Values(1u, 9u, 18u, 12345u));

TEST_F(Shake, EndsWithItsObject) {
    GameObject* o = GameObject::Create("Arrow");
    o->AddComponent<ObjectShakeKVZ>();
    engine.Advance(0.5, kFrame);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    GameObject::Destroy(o);
    engine.Advance(0.5, kFrame);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(Shake, StandsStillWhileTheGameIsPaused) {
    GameObject* o = GameObject::Create("Arrow");
    o->AddComponent<ObjectShakeKVZ>();
    engine.Advance(0.75, kFrame);
    const Vec3 at = o->GetTransform().LocalPosition();
    engine.SetTimeScale(0.0);
    engine.Advance(0.5, kFrame);
    EXPECT_EQ(o->GetTransform().LocalPosition(), at);
}
