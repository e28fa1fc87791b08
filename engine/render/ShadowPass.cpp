// SPDX-License-Identifier: GPL-3.0-or-later
// The shadow pass: two depth maps of the sun, one of the settled casters (scenery, terrain) kept
// between frames and one fitted round what moves, each drawn again only when its key (a hash of
// the packet's casters, FrameKeys.h) changes.
#include "engine/render/RendererGl.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace hh {

using namespace gl;

void Renderer::Gl::DrawTerrain(const DrawItem& d, const Frustum& planes, RenderStats& stats,
                               bool countDraws) {
    TerrainGpu& t = UploadTerrain(*d.TerrainRef);
    glBindVertexArray(t.Vao);
    // Runs of neighbouring visible chunks in a row are one range, so one draw.
    GLsizei first = 0, count = 0;
    auto flush = [&] {
        if (count == 0)
            return;
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        stats.Triangles += countDraws ? count / 3 : 0;
        stats.DrawCalls += 1;
        count = 0;
    };
    for (const TerrainChunk& c : t.Chunks) {
        Vec3 lo, hi;
        WorldBounds(d.Model, c.Lo, c.Hi, lo, hi);
        if (!Visible(planes, lo, hi)) {
            flush();
            continue;
        }
        if (count > 0 && first + count != c.First)
            flush();
        if (count == 0)
            first = c.First;
        count += c.Count;
    }
    flush();
}

Renderer::Gl::ShadowFit Renderer::Gl::FitSceneryShadow(FrameContext& f) {
    const QualityProfile& quality = *f.Quality;
    const Mat4 invViewProj = glm::inverse(f.ViewProj);
    // Centre and radius of the slice [near, shadowDistance] of the view frustum.
    const Vec4 farClip = f.Proj * Vec4(0.0f, 0.0f, -f.ShadowDistance, 1.0f);
    const float farNdc = farClip.z / farClip.w;
    Vec3 corners[8];
    int k = 0;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, farNdc}) {
                const Vec4 w = invViewProj * Vec4(x, y, z, 1.0f);
                corners[k++] = Vec3(w) / w.w;
            }
    Vec3 centre(0.0f);
    for (const Vec3& c : corners)
        centre += c / 8.0f;
    float radius = 0.0f;
    for (const Vec3& c : corners)
        radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);
    const Vec3 lightDir = f.LightDir;
    ShadowFit fit;
    fit.Up = std::abs(lightDir.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : kUp;
    const Mat4 rotView = glm::lookAt(Vec3(0.0f), lightDir, fit.Up);
    // The map moves in steps of an eighth of its size (whole texels, so shadows do not shimmer),
    // not with every step of the camera: the kept layer of scenery then stays valid while the
    // rig drives on. It is made larger by a step so that the slice stays inside it.
    radius += std::ceil(radius / 8.0f);
    const float texelWorld = 2.0f * radius / quality.ShadowMapSize;
    const float step = std::max(texelWorld, std::round(radius / 8.0f / texelWorld) * texelWorld);
    Vec3 lc = Vec3(rotView * Vec4(centre, 1.0f));
    lc = glm::floor(lc / step) * step;
    centre = Vec3(glm::inverse(rotView) * Vec4(lc, 1.0f));
    const float back = radius + 150.0f; // casters behind the slice (hills, tall trees)
    fit.LightView = glm::lookAt(centre - lightDir * back, centre, fit.Up);
    const Mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
    fit.Radius = radius;
    f.ShadowMat = lightProj * fit.LightView;
    f.ShadowTexel = 1.0f / quality.ShadowMapSize;
    f.NormalBias = texelWorld * 1.5f;
    f.ShadowPlanes = FrustumPlanes(f.ShadowMat);
    return fit;
}

void Renderer::Gl::DrawCasters(FrameContext& f, bool settled, const Mat4& viewProj,
                               const Frustum& planes) {
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(Depth.Id);
    SetMat4(Depth["uViewProj"], viewProj);
    for (const DrawItem& d : Packet.Items) {
        if (!d.Cast || d.Settled != settled || !Visible(planes, d.Lo, d.Hi))
            continue;
        SetMat4(Depth["uModel"], d.Model);
        if (d.TerrainRef) {
            DrawTerrain(d, planes, *f.Stats, false);
        } else {
            UploadMesh(*d.MeshRef);
            const Mesh& m = *d.GetMesh();
            glBindVertexArray(m.GpuVao);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m.GpuIndexCount), GL_UNSIGNED_INT,
                           nullptr);
            ++f.Stats->DrawCalls;
        }
        ++f.Stats->ShadowCasters;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::Gl::ShadowPass(FrameContext& f) {
    if (!f.Shadows)
        return;
    if (SceneryShadow.Ensure(f.Quality->ShadowMapSize))
        SceneryKey = 0;
    const ShadowFit fit = FitSceneryShadow(f);
    // Each map is redrawn only when what it holds would change: the light's matrix, or a
    // caster's place, mesh or shadow flag. A menu, a paused level or a rig at rest reuse both.
    auto hash = [&] {
        return HashCasters(Packet, f.ShadowPlanes, fit.LightView, f.ShadowMat, SceneryShadow.Size);
    };
    CasterKeys keys = hash();
    // The kept layer is drawn again anyway: what has come to rest joins it now, for free.
    if (keys.MaySettle && keys.Settled.Value != SceneryKey) {
        for (DrawItem& d : Packet.Items)
            if (d.MaySettle) {
                d.Settled = true;
                d.MaySettle = false;
                d.Still->Kept = true;
            }
        keys = hash();
    }
    if (keys.Settled.Value != SceneryKey) {
        SceneryKey = keys.Settled.Value;
        glBindFramebuffer(GL_FRAMEBUFFER, SceneryShadow.Fbo);
        glViewport(0, 0, SceneryShadow.Size, SceneryShadow.Size);
        DrawCasters(f, true, f.ShadowMat, f.ShadowPlanes);
    }
    MovingShadowPass(f, fit, keys);
}

void Renderer::Gl::MovingShadowPass(FrameContext& f, const ShadowFit& fit, CasterKeys& keys) {
    const Vec3 lo = keys.MovingLo, hi = keys.MovingHi;
    if (lo.x > hi.x)
        return; // nothing moves in the light's view
    // The small map: the moving casters' extent across the light (kept inside the scenery
    // map's), from just before them to far behind, where their shadows may land.
    // Its edges on a grid of a quarter metre, so that a caster trembling on the spot does not
    // move the map (and redraw it) with every frame.
    const float margin = 0.5f, radius = fit.Radius;
    auto snapDown = [](float v) { return std::floor(v * 4.0f) / 4.0f; };
    auto snapUp = [](float v) { return std::ceil(v * 4.0f) / 4.0f; };
    const float x0 = std::max(snapDown(lo.x - margin), -radius),
                x1 = std::min(snapUp(hi.x + margin), radius);
    const float y0 = std::max(snapDown(lo.y - margin), -radius),
                y1 = std::min(snapUp(hi.y + margin), radius);
    if (x0 >= x1 || y0 >= y1)
        return;
    const float half = std::max(x1 - x0, y1 - y0) * 0.5f;
    const Vec2 mid((x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
    // lookAt looks down -Z: nearer the light is larger z.
    const float zNear = -snapUp(hi.z + margin), zFar = -snapDown(lo.z) + 2.0f * radius + 150.0f;
    const int movingSize = std::max(256, f.Quality->ShadowMapSize / 4);
    if (MovingShadow.Ensure(movingSize))
        MovingKey = 0;
    const Mat4 movingProj =
        glm::ortho(mid.x - half, mid.x + half, mid.y - half, mid.y + half, zNear, zFar);
    f.MovingShadows = true;
    f.MovingShadowMat = movingProj * fit.LightView;
    f.MovingPlanes = FrustumPlanes(f.MovingShadowMat);
    f.MovingTexel = 1.0f / movingSize;
    f.MovingBias = 2.0f * half / movingSize * 1.5f;
    keys.Moving.Add(f.MovingShadowMat);
    if (keys.Moving.Value == MovingKey)
        return;
    MovingKey = keys.Moving.Value;
    glBindFramebuffer(GL_FRAMEBUFFER, MovingShadow.Fbo);
    glViewport(0, 0, movingSize, movingSize);
    DrawCasters(f, false, f.MovingShadowMat, f.MovingPlanes);
}

} // namespace hh
