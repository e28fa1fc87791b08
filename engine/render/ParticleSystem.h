// SPDX-License-Identifier: GPL-3.0-or-later
// A simple particle emitter simulated on game time (it stands still while the game is paused).
// Stopping ends emission; particles already out live to the end of their lifetime.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <vector>

namespace hh {

enum class ParticleRenderMode {
    Billboard, // camera-facing squares (smoke, dust, sparks)
    Stretched, // streaks along the velocity (rain)
};

struct Particle {
    Vec3 Position{0.0f}; // world space
    Vec3 Velocity{0.0f};
    float Age = 0.0f;
    float Lifetime = 1.0f;
    float Spin = 0.0f; // radians, for billboards
    float SizeScale = 1.0f;
};

class ParticleSystem : public Component {
public:
    // The cap on live particles (the renderer's quality level scales it down).
    int MaxParticles = 200;
    float EmissionRate = 20.0f;           // particles per second while playing
    float Lifetime = 2.0f;                // seconds
    float LifetimeRandom = 0.25f;         // +- fraction of Lifetime
    Vec3 StartVelocity{0.0f, 1.0f, 0.0f}; // in the emitter's local axes
    Vec3 VelocityRandom{0.2f};            // +- per axis, local
    Vec3 Gravity{0.0f};                   // world units/s^2
    float Drag = 0.0f;                    // fraction of velocity lost per second
    Vec3 EmitBox{0.0f}; // half extents of the local box particles start in (0: a point)
    float StartSize = 0.3f;
    float EndSize = 1.0f;
    float SizeRandom = 0.2f; // +- fraction
    Vec4 StartColor{1.0f};
    Vec4 EndColor{1.0f, 1.0f, 1.0f, 0.0f};
    ParticleRenderMode RenderMode = ParticleRenderMode::Billboard;
    float StretchLength = 0.04f; // streak length per unit of speed (Stretched)
    bool Additive = false;
    bool Lit = true;    // shaded by the sun and ambient (smoke); unlit for sparks
    TexturePtr Texture; // empty: a soft round puff
    bool PlayOnAwake = true;

    void Play();
    void Stop(); // emission ends; live particles finish their lives
    bool IsPlaying() const { return playing_; }
    void Clear(); // removes every live particle at once
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    // MaxParticles after the quality level's scale (at least 1 while MaxParticles > 0).
    int EffectiveMaxParticles() const;
    // Runs the simulation by `dt` seconds (Update does this with the frame's game time).
    void Simulate(float dt);

    // Presets, filling the fields above.
    static void ApplySmoke(ParticleSystem& ps); // exhaust smoke: grey puffs rising and spreading
    static void ApplyRain(ParticleSystem& ps);  // rain streaks from a box overhead

    void Awake() override;
    void Update() override;
    void Describe(StateList& out) const override;

private:
    float Random01();
    void Emit(int count);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float emitAccumulator_ = 0.0f;
    uint32_t rng_ = 0x9E3779B9u;
};

} // namespace hh
