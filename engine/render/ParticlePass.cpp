// SPDX-License-Identifier: GPL-3.0-or-later
// The particle pass: each emitter's live particles far to near, one instanced draw per emitter.
#include "engine/render/ParticleSystem.h"
#include "engine/render/RendererGl.h"

#include <algorithm>
#include <cmath>

namespace hh {

using namespace gl;

// Particles are drawn in two steps that share ParticleScratch and ParticleRuns. The first sorts
// and culls on the CPU, packing every emitter's instances into one array and noting each emitter's
// slice as a run. The second uploads the whole array once and draws run by run, so it relies on
// the runs and the array coming from the same fill. ParticleCursor marks where the next upload
// goes in the vertex buffer, so successive uploads sit one after another until the space runs out.
void Renderer::Gl::ParticlePass(FrameContext& f) {
    // Each emitter's particles far to near, one instanced draw per emitter; the quads' corners
    // are made by the shader from each particle's centre and axes, with depth test only.
    if (Packet.Emitters.empty())
        return;
    FillParticles(f);
    if (!ParticleRuns.empty())
        DrawParticles(f);
}

void Renderer::Gl::FillParticles(FrameContext& f) {
    const Vec3 camPos = f.CamPos;
    // The inverse view matrix holds the camera's right and up axes in world space in its first two
    // columns; billboards are built from them.
    const Mat4 camWorld = glm::inverse(f.View);
    const Vec3 camRight = glm::normalize(Vec3(camWorld[0]));
    const Vec3 camUp = glm::normalize(Vec3(camWorld[1]));
    Emitters.assign(Packet.Emitters.begin(), Packet.Emitters.end());
    // Blending depends on order, so far emitters come first. The order is by emitter position, and
    // particles of two overlapping emitters are not interleaved.
    std::sort(Emitters.begin(), Emitters.end(), [&](const EmitterItem& a, const EmitterItem& b) {
        return glm::distance(a.Position, camPos) > glm::distance(b.Position, camPos);
    });
    ParticleScratch.clear();
    ParticleRuns.clear();
    for (const EmitterItem& emitter : Emitters) {
        const ParticleSystem* ps = emitter.System;
        Order.clear();
        // A streak passing just before the lens (rain) would be a blurred bar across much of
        // the screen, blended over every pixel it covers: it is left out.
        const float nearest = ps->RenderMode == ParticleRenderMode::Stretched ? 1.5f : 0.0f;
        for (const Particle& part : ps->Particles()) {
            const Vec3 rel = part.Position - camPos;
            if (!Visible(f.Planes, part.Position - Vec3(ps->EndSize),
                         part.Position + Vec3(ps->EndSize)))
                continue;
            const float d2 = glm::dot(rel, rel);
            // Squared distances are compared to spare a square root: for streaks the limit is 1.5
            // * 1.5 = 2.25, and for billboards it is 0, which rejects nothing.
            if (d2 < nearest * nearest)
                continue;
            // The pointer refers into the emitter's own particle vector, so that vector must not
            // change until the loop below has used Order.
            Order.emplace_back(d2, &part);
        }
        if (Order.empty())
            continue;
        std::sort(Order.begin(), Order.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        // First is the array's size before this emitter's instances are added, so the run must be
        // recorded before the loop that appends them.
        ParticleRuns.push_back({ps, ParticleScratch.size(), Order.size()});
        for (const auto& [dist, part] : Order) {
            const float t = std::clamp(part->Age / part->Lifetime, 0.0f, 1.0f);
            const float size = glm::mix(ps->StartSize, ps->EndSize, t) * part->SizeScale;
            const Vec4 colour = glm::mix(ps->StartColor, ps->EndColor, t);
            Vec3 ax, ay;
            if (ps->RenderMode == ParticleRenderMode::Stretched) {
                const Vec3 v = part->Velocity;
                const float speed = glm::length(v);
                // A particle almost at rest has no usable direction, and dividing by its speed
                // would blow up, so it takes the camera's up axis.
                const Vec3 along = speed > 1e-4f ? v / speed : camUp;
                // The cross product with the line of sight turns the streak's flat side to the
                // camera. It shrinks to nothing when the streak points along that line, hence the
                // fallback to camRight.
                Vec3 side = glm::cross(along, part->Position - camPos);
                const float sl = glm::length(side);
                side = sl > 1e-5f ? side / sl : camRight;
                ax = side * size * 0.5f;
                // Rain at speed 18 with a stretch of 0.045 is 0.81 long, stored as a half length
                // of 0.405. The streak is never shorter than it is wide.
                ay = along * std::max(size, speed * ps->StretchLength) * 0.5f;
            } else {
                const float c = std::cos(part->Spin), sn = std::sin(part->Spin);
                ax = (camRight * c + camUp * sn) * size * 0.5f;
                ay = (camUp * c - camRight * sn) * size * 0.5f;
            }
            ParticleScratch.push_back({part->Position, ax, ay, colour});
        }
    }
}

void Renderer::Gl::DrawParticles(FrameContext& f) {
    glBindVertexArray(ParticleVao);
    glBindBuffer(GL_ARRAY_BUFFER, ParticleVbo);
    const size_t count = ParticleScratch.size();
    // With capacity 1000, cursor 900 and 200 new instances, the buffer gets fresh storage of 1000
    // and writing restarts at 0. Draws already issued keep the old storage.
    if (ParticleCursor + count > ParticleCapacity) {
        // Room for twice this camera's share: most frames then fit with a camera to spare.
        ParticleCapacity = std::max(ParticleCapacity, count * 2);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(ParticleCapacity * sizeof(ParticleInstance)), nullptr,
                     GL_STREAM_DRAW);
        ParticleCursor = 0;
    }
    glBufferSubData(
        GL_ARRAY_BUFFER, static_cast<GLintptr>(ParticleCursor * sizeof(ParticleInstance)),
        static_cast<GLsizeiptr>(count * sizeof(ParticleInstance)), ParticleScratch.data());

    glUseProgram(Particles.Id);
    Program& p = Particles;
    SetMat4(p["uViewProj"], f.ViewProj);
    SetVec3(p["uCamPos"], f.CamPos);
    glUniform4f(p["uFog"], static_cast<float>(f.Look.Fog), f.Look.FogStart, f.Look.FogEnd,
                f.Look.FogDensity);
    SetVec3(p["uFogColor"], f.Look.FogColor);
    glEnable(GL_BLEND);
    // Particles are tested against the scene's depth but write none, or a near one could hide
    // others drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    const Vec3 ambient = (f.Look.AmbientSky + f.Look.AmbientGround) * 0.5f;
    for (const ParticleRun& run : ParticleRuns) {
        const ParticleSystem* ps = run.System;
        if (ps->Additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
        // Lit particles take the mean of sky and ground ambient plus 0.6 of the light, capped at
        // 1.2 per channel.
        const Vec3 tint =
            ps->Lit ? glm::min(ambient + f.LightColor * 0.6f, Vec3(1.2f)) : Vec3(1.0f);
        SetVec3(p["uTint"], tint);
        BindTexture(0, ps->Texture
                           ? ps->Texture
                           : (ps->RenderMode == ParticleRenderMode::Billboard ? Puff : nullptr));
        // ES 3.0 draws have no first instance: the attributes start at the run instead.
        const size_t base = (ParticleCursor + run.First) * sizeof(ParticleInstance);
        SetVertexLayout(sizeof(ParticleInstance),
                        {{0, 3, base + offsetof(ParticleInstance, Centre)},
                         {1, 3, base + offsetof(ParticleInstance, AxisX)},
                         {2, 3, base + offsetof(ParticleInstance, AxisY)},
                         {3, 4, base + offsetof(ParticleInstance, Color)}});
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(run.Count));
        f.Stats->Particles += static_cast<int>(run.Count);
        ++f.Stats->DrawCalls;
    }
    // Moving past this upload keeps the next one from overwriting instances the GPU may still be
    // reading.
    ParticleCursor += count;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace hh
