// SPDX-License-Identifier: GPL-3.0-or-later
// Exhaust smoke: only while the engine runs, capped by the throttle threshold, stopped in the
// very frame the engine stops (with the smoke already out left to fade).
#include "gameplay/VehicleExhaustKVZ.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/vehicle/VehicleRigs.h"

#include <gtest/gtest.h>

using namespace hh;

namespace {

// Runs a tractor with two smoke emitters and checks how they follow its engine and throttle. The
// fixture builds the rig with silent emitters, hands them to the exhaust component and adds a
// helper that can stop the engine during a frame's updates. Tests set the inputs, step the
// simulation, then read the playing state, the particle cap and the live particle count. Playing
// state and live count are checked separately because smoke already emitted outlives the stop. A
// last test works without the fixture, on an object that has no vehicle.
constexpr int kMin = 8;
constexpr int kMax = 60;

// Stops the engine from inside a frame's updates, as the game's own code would.
struct EngineSwitch : Component {
    VehicleController* Vehicle = nullptr;
    bool StopNow = false;
    void Update() override {
        if (StopNow)
            Vehicle->StopEngine();
        // Clearing the request makes it one-shot; otherwise a later StartEngine would be undone at
        // the next update.
        StopNow = false;
    }
};

class Exhaust : public testing::Test {
protected:
    Exhaust() {
        Log::SetEcho(false);
        GameObject* g = GameObject::Create("Ground");
        // The box is 1 m thick and centred at -0.5, which puts its top at y = 0 under the tractor.
        g->GetTransform().SetPosition(Vec3(0, -0.5f, 0));
        g->AddComponent<BoxCollider>()->Size = Vec3(600, 1, 600);
        TractorRig rig = BuildTractor("Tractor", Vec3(0));
        vehicle_ = rig.Root->GetComponent<VehicleController>();
        for (int i = 0; i < 2; ++i) {
            GameObject* pipe = GameObject::Create("Exhaust" + std::to_string(i), rig.Root);
            auto* ps = pipe->AddComponent<ParticleSystem>();
            ParticleSystem::ApplySmoke(*ps);
            // The emitters begin switched off, so one found playing later was started by the
            // exhaust component.
            ps->PlayOnAwake = false;
            ps->Stop();
            emitters_.push_back(ps);
        }
        exhaust_ = rig.Root->AddComponent<VehicleExhaustKVZ>();
        for (ParticleSystem* ps : emitters_)
            exhaust_->SmokeParticle.emplace_back(ps);
        exhaust_->MinimumParticles = kMin;
        exhaust_->MaximumParticles = kMax;
        switch_ = rig.Root->AddComponent<EngineSwitch>();
        switch_->Vehicle = vehicle_;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_.Step(Engine::kFixedStep);
    }
    int Particles() const {
        int n = 0;
        for (ParticleSystem* ps : emitters_)
            n += ps->ParticleCount();
        return n;
    }

    Engine engine_;
    // Must stay declared after engine_: members are initialised in declaration order and this one
    // needs the engine. Both are ready before the constructor body creates objects.
    PhysicsWorld& installed_ = PhysicsWorld::Install(engine_);
    VehicleController* vehicle_ = nullptr;
    // Plain pointers that don't notice destruction, so a test that destroys an emitter must not
    // read its entry or call Particles() afterwards.
    std::vector<ParticleSystem*> emitters_;
    VehicleExhaustKVZ* exhaust_ = nullptr;
    EngineSwitch* switch_ = nullptr;
};

struct ThrottleCase {
    float Throttle;
    int Cap;
};
class ExhaustThrottle : public Exhaust, public testing::WithParamInterface<ThrottleCase> {};

} // namespace

TEST_F(Exhaust, NoSmokeWhileTheEngineIsOff) {
    // Full throttle with the engine off shows that the throttle alone brings no smoke.
    vehicle_->SetInputs(1.0f, 0.0f, 0.0f);
    Frames(100);
    for (ParticleSystem* ps : emitters_)
        EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(Particles(), 0);
}

TEST_P(ExhaustThrottle, TheCapSwitchesAtTheThresholdWithoutBlending) {
    vehicle_->StartEngine();
    vehicle_->SetInputs(GetParam().Throttle, 0.0f, 0.0f);
    Frames(10);
    for (ParticleSystem* ps : emitters_) {
        EXPECT_TRUE(ps->IsPlaying());
        EXPECT_EQ(ps->MaxParticles, GetParam().Cap);
    }
}

// 0.34 and 0.35 sit on either side of the switch, and 0.35 itself already gets the high cap.
// Blending between 8 and 60 would give about 26 at 0.34, so expecting exactly 8 there rules it
// out.
INSTANTIATE_TEST_SUITE_P(Throttles, ExhaustThrottle,
                         testing::Values(ThrottleCase{0.0f, kMin}, ThrottleCase{0.34f, kMin},
                                         ThrottleCase{0.35f, kMax}, ThrottleCase{1.0f, kMax}));

TEST_F(Exhaust, EngineStoppingStopsTheSmokeInTheSameFrame) {
    vehicle_->StartEngine();
    vehicle_->SetInputs(0.2f, 0.0f, 0.0f);
    // One second of smoke, so that live particles exist for the checks after the stop.
    Frames(50);
    ASSERT_GT(Particles(), 0);
    // Throttle up and back down: the cap follows both ways.
    vehicle_->SetInputs(0.9f, 0.0f, 0.0f);
    Frames(5);
    EXPECT_EQ(emitters_[0]->MaxParticles, kMax);
    vehicle_->SetInputs(0.1f, 0.0f, 0.0f);
    Frames(5);
    EXPECT_EQ(emitters_[0]->MaxParticles, kMin);

    // The stop happens inside the next frame's updates rather than between frames, so the single
    // step below must both stop the engine and silence the emitters.
    switch_->StopNow = true;
    Frames(1);
    for (ParticleSystem* ps : emitters_)
        EXPECT_FALSE(ps->IsPlaying()) << "stopped in the frame the engine stopped";
    EXPECT_GT(Particles(), 0) << "smoke already out lives on";
    Frames(250); // five seconds: past every puff's lifetime
    EXPECT_EQ(Particles(), 0);

    // Restarting after the smoke has faded shows that the stop is not permanent.
    vehicle_->StartEngine();
    Frames(1);
    EXPECT_TRUE(emitters_[0]->IsPlaying()) << "and starts again with the engine";
}

TEST_F(Exhaust, AnEmitterDestroyedWithItsObjectIsSkipped) {
    vehicle_->StartEngine();
    // Destroys the whole pipe object while the exhaust's list still has its entry. The dead entry
    // comes first, so both the start and the stop have to get past it to reach the second emitter.
    GameObject::Destroy(&emitters_[0]->Owner());
    Frames(5);
    EXPECT_TRUE(emitters_[1]->IsPlaying());
    vehicle_->StopEngine();
    Frames(1);
    EXPECT_FALSE(emitters_[1]->IsPlaying());
}

TEST(ExhaustWithoutController, StaysOffAndSaysWhy) {
    Log::SetEcho(false);
    // The log is shared between tests, so a warning left by an earlier one could otherwise satisfy
    // the check at the end.
    Log::Clear();
    Engine engine;
    PhysicsWorld::Install(engine);
    GameObject* o = GameObject::Create("Cart");
    auto* ps = GameObject::Create("Pipe", o)->AddComponent<ParticleSystem>();
    ps->PlayOnAwake = true; // playing already: the exhaust switches it off
    auto* exhaust = o->AddComponent<VehicleExhaustKVZ>();
    exhaust->SmokeParticle.emplace_back(ps);
    engine.Step(0.02);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(Log::Contains(
        "Warning: VehicleExhaustKVZ 'Cart' has no VehicleController; its smoke stays off"));
}
