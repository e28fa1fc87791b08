// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderQuality.h"

#include <algorithm>
#include <cmath>

namespace hh {
namespace {
// Particles are simulated on the CPU in world space, one vector per emitter. Update passes the
// frame time to Simulate, which ages and moves the particles, removes the expired ones and, while
// playing, emits new ones up to the scaled cap. Emission carries fractions of a particle from step
// to step, and the random values come from a per-emitter generator seeded in Awake from this
// shared counter.
uint32_t gNextSeed = 12345u;
}

void ParticleSystem::Awake() {
    // Each emitter gets its own deterministic sequence, so two exhausts do not puff in lockstep.
    rng_ = (gNextSeed += 0x6D2B79F5u);
    if (PlayOnAwake)
        Play();
}

// Calling this while already playing keeps the fraction of a particle built up so far.
void ParticleSystem::Play() {
    if (!playing_)
        emitAccumulator_ = 0.0f;
    playing_ = true;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

void ParticleSystem::Clear() {
    particles_.clear();
    emitAccumulator_ = 0.0f;
}

int ParticleSystem::EffectiveMaxParticles() const {
    if (MaxParticles <= 0)
        return 0;
    const float scaled = static_cast<float>(MaxParticles) * RenderQuality::Current().ParticleScale;
    // The floor of 1 keeps a small emitter visible: a cap of 1 at scale 0.25 rounds to 0 and is
    // raised to 1.
    return std::max(1, static_cast<int>(std::lround(scaled)));
}

float ParticleSystem::Random01() {
    // xorshift32: cheap and the same on every platform.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// No cap is checked here; Simulate limits the count first. Particles start in world space, so they
// do not follow the emitter afterwards.
void ParticleSystem::Emit(int count) {
    const Transform& t = GetTransform();
    const Mat4 m = t.LocalToWorld();
    const Quat rot = t.Rotation();
    for (int i = 0; i < count; ++i) {
        Particle p;
        const Vec3 r(Random01() * 2.0f - 1.0f, Random01() * 2.0f - 1.0f, Random01() * 2.0f - 1.0f);
        p.Position = Vec3(m * Vec4(EmitBox * r, 1.0f));
        const Vec3 v(Random01() * 2.0f - 1.0f, Random01() * 2.0f - 1.0f, Random01() * 2.0f - 1.0f);
        // Only the rotation is applied, so scaling the emitter widens the box but not the speed.
        p.Velocity = rot * (StartVelocity + VelocityRandom * v);
        // The lower bound keeps Lifetime above zero, as the renderer divides Age by it.
        p.Lifetime =
            std::max(0.01f, Lifetime * (1.0f + LifetimeRandom * (Random01() * 2.0f - 1.0f)));
        p.Spin = Random01() * 6.2831853f;
        p.SizeScale = 1.0f + SizeRandom * (Random01() * 2.0f - 1.0f);
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f)
        return;
    // Age and move what is alive; the dead go.
    const float dragFactor = std::max(0.0f, 1.0f - Drag * dt);
    for (Particle& p : particles_) {
        p.Age += dt;
        p.Velocity = (p.Velocity + Gravity * dt) * dragFactor;
        p.Position += p.Velocity * dt;
    }
    // Expired particles go before the room is counted, so their places can be filled in the same
    // step.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.Age >= p.Lifetime; }),
                     particles_.end());
    if (!playing_)
        return;
    // At 24 per second and steps of 1/60 s this adds 0.4 a step: the third reaches 1.2, emits one
    // and keeps 0.2.
    emitAccumulator_ += EmissionRate * dt;
    const int cap = EffectiveMaxParticles();
    int want = static_cast<int>(emitAccumulator_);
    emitAccumulator_ -= static_cast<float>(want);
    // The live count can exceed the cap after the quality scale drops, so the room is held at zero
    // or more.
    const int room = std::max(0, cap - ParticleCount());
    if (want > room) {
        want = room;
        emitAccumulator_ = 0.0f; // at the cap the backlog is dropped, not saved up
    }
    Emit(want);
}

void ParticleSystem::Update() {
    Simulate(static_cast<float>(Time::DeltaTime()));
}

void ParticleSystem::Describe(StateList& out) const {
    out.push_back({"IsPlaying", playing_});
    out.push_back({"MaxParticles", MaxParticles});
    out.push_back({"ParticleCount", ParticleCount()});
}

// About 24 * 2.2 = 53 puffs are alive at once, under the cap of 60. Fields not set here, such as
// SizeRandom, keep their values.
void ParticleSystem::ApplySmoke(ParticleSystem& ps) {
    ps.MaxParticles = 60;
    ps.EmissionRate = 24.0f;
    ps.Lifetime = 2.2f;
    ps.LifetimeRandom = 0.3f;
    ps.StartVelocity = Vec3(0.0f, 1.6f, 0.0f);
    ps.VelocityRandom = Vec3(0.35f, 0.3f, 0.35f);
    ps.Gravity = Vec3(0.0f, 0.35f, 0.0f); // warm smoke rises
    ps.Drag = 0.6f;
    ps.EmitBox = Vec3(0.03f);
    ps.StartSize = 0.25f;
    ps.EndSize = 1.6f;
    ps.StartColor = Vec4(0.22f, 0.22f, 0.23f, 0.55f);
    ps.EndColor = Vec4(0.55f, 0.55f, 0.57f, 0.0f);
    ps.RenderMode = ParticleRenderMode::Billboard;
    ps.Additive = false;
    ps.Lit = true;
}

// About 1200 * 1.1 = 1320 drops are alive at once, under the cap of 1500, and each falls roughly
// 18 * 1.1 = 20 units.
void ParticleSystem::ApplyRain(ParticleSystem& ps) {
    ps.MaxParticles = 1500;
    ps.EmissionRate = 1200.0f;
    ps.Lifetime = 1.1f;
    ps.LifetimeRandom = 0.1f;
    ps.StartVelocity = Vec3(0.0f, -18.0f, 0.0f);
    ps.VelocityRandom = Vec3(0.6f, 2.0f, 0.6f);
    ps.Gravity = Vec3(0.0f);
    ps.Drag = 0.0f;
    ps.EmitBox = Vec3(18.0f, 0.5f, 18.0f);
    ps.StartSize = 0.025f;
    ps.EndSize = 0.025f;
    ps.SizeRandom = 0.2f;
    ps.StartColor = Vec4(0.75f, 0.80f, 0.88f, 0.45f);
    ps.EndColor = Vec4(0.75f, 0.80f, 0.88f, 0.45f);
    ps.RenderMode = ParticleRenderMode::Stretched;
    ps.StretchLength = 0.045f;
    ps.Lit = false;
}

} // namespace hh
