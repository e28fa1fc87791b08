// SPDX-License-Identifier: GPL-3.0-or-later
// The gate's bar: lifts at its speed while "GateOpen" is set and stops at the top, comes down
// again when it is cleared, and blocks the rig exactly while it is low.
#include "gameplay/GateBarrierKVZ.h"

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/Animator.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {

constexpr double kFrame = 1.0 / 64.0;

class GateBarrierTest : public testing::Test {
protected:
    GateBarrierTest() {
        gate_ = GameObject::Create("Gate");
        animator_ = gate_->AddComponent<Animator>();
        animator_->SetBool("GateOpen", false);
        bar_ = GameObject::Create("GateBar", gate_);
        collider_ = bar_->AddComponent<BoxCollider>();
        barrier_ = gate_->AddComponent<GateBarrierKVZ>();
        barrier_->Bar = bar_;
    }
    float BarAngle() const { return bar_->GetTransform().LocalEulerAngles().z; }
    // The bar moves on the fixed steps: frames of one step each, `n` of them.
    void Steps(int n) {
        for (int i = 0; i < n; ++i)
            engine_.Step(Engine::kFixedStep);
    }

    Engine engine_;
    PhysicsWorld& installed_ = PhysicsWorld::Install(engine_);
    GameObject* gate_ = nullptr;
    Animator* animator_ = nullptr;
    GameObject* bar_ = nullptr;
    BoxCollider* collider_ = nullptr;
    GateBarrierKVZ* barrier_ = nullptr;
};

} // namespace

TEST_F(GateBarrierTest, LiftsAtItsSpeedBlocksWhileLowAndComesDownAgain) {
    engine_.Advance(1.0, kFrame);
    EXPECT_EQ(barrier_->Angle(), 0.0f) << "closed until opened";
    EXPECT_TRUE(collider_->Enabled());

    animator_->SetBool("GateOpen", true);
    Steps(12); // 21.6 degrees: still in the way
    EXPECT_NEAR(barrier_->Angle(), 21.6f, 0.01f);
    EXPECT_NEAR(BarAngle(), 21.6f, 0.1f);
    EXPECT_TRUE(collider_->Enabled());
    Steps(13); // 45 degrees: the rig passes under
    EXPECT_NEAR(barrier_->Angle(), 45.0f, 0.01f);
    EXPECT_FALSE(collider_->Enabled());
    engine_.Advance(2.0, kFrame);
    EXPECT_FLOAT_EQ(barrier_->Angle(), GateBarrierKVZ::kOpenAngle) << "stops at the top";
    EXPECT_NEAR(BarAngle(), GateBarrierKVZ::kOpenAngle, 0.1f);

    animator_->SetBool("GateOpen", false);
    Steps(25);
    EXPECT_NEAR(barrier_->Angle(), 40.0f, 0.01f);
    EXPECT_FALSE(collider_->Enabled());
    Steps(12);
    EXPECT_NEAR(barrier_->Angle(), 18.4f, 0.01f);
    EXPECT_TRUE(collider_->Enabled()) << "low again: it stops the rig";
    engine_.Advance(2.0, kFrame);
    EXPECT_FLOAT_EQ(barrier_->Angle(), 0.0f) << "stops at the bottom, no overshoot";
}

// Game time moves it: while the game is paused the bar stays where it is.
TEST_F(GateBarrierTest, StandsStillWhileTimeIsStopped) {
    animator_->SetBool("GateOpen", true);
    engine_.Advance(0.25, kFrame);
    const float angle = barrier_->Angle();
    Time::SetTimeScale(0.0);
    engine_.Advance(1.0, kFrame);
    EXPECT_EQ(barrier_->Angle(), angle);
}

// A gate whose bar is gone, or that has no animator, is left alone rather than dereferenced.
TEST_F(GateBarrierTest, AGateWithoutBarOrAnimatorDoesNothing) {
    animator_->SetBool("GateOpen", true);
    GameObject::Destroy(bar_); // gone at the end of this frame
    engine_.Step(kFrame);
    const float left = barrier_->Angle();
    engine_.Advance(0.5, kFrame);
    EXPECT_EQ(barrier_->Angle(), left);

    GameObject* bare = GameObject::Create("Gate");
    GameObject* bar = GameObject::Create("GateBar", bare);
    auto* loose = bare->AddComponent<GateBarrierKVZ>();
    loose->Bar = bar;
    engine_.Advance(0.5, kFrame);
    EXPECT_EQ(loose->Angle(), 0.0f);
}

// The tractor leaves the gate's volume while its trailer and load still pass under the bar: the
// bar waits up until the way is clear instead of coming down on them, then closes.
TEST_F(GateBarrierTest, WaitsUpWhileSomethingStandsUnderItAndClosesOnceClear) {
    barrier_->Span = 6.0f;
    GameObject* load = GameObject::Create("Load");
    load->GetTransform().SetPosition({3.0f, 0.5f, 0.0f}); // under the bar's middle
    load->AddComponent<BoxCollider>()->Size = Vec3(1.5f);
    animator_->SetBool("GateOpen", true);
    engine_.Advance(2.0, kFrame);
    animator_->SetBool("GateOpen", false);
    engine_.Advance(2.0, kFrame);
    EXPECT_GE(barrier_->Angle(), GateBarrierKVZ::kBlockingAngle) << "held clear of the load";
    EXPECT_FALSE(collider_->Enabled());
    GameObject::Destroy(load); // gone through
    engine_.Advance(2.0, kFrame);
    EXPECT_FLOAT_EQ(barrier_->Angle(), 0.0f);
    EXPECT_TRUE(collider_->Enabled());
}
