// SPDX-License-Identifier: GPL-3.0-or-later
// The scene pass of one camera (the view, and the same for a minimap or top view over part of
// the window): its clear, the opaque surfaces near to far, the blended ones far to near, with
// the surface programs' shared uniforms, lights and shadows.
#include "engine/render/RendererGl.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

namespace hh {

using namespace gl;

namespace {

// The opaque pass's distance band: 0 within 4 m, then bands twice as deep each (12, 28, 60, 124
// m...); the terrain, at the largest distance, last.
int DistanceBand(float distance) {
    if (distance >= std::numeric_limits<float>::max())
        return std::numeric_limits<int>::max();
    return static_cast<int>(std::log2(1.0f + std::max(distance, 0.0f) / 4.0f));
}

} // namespace

bool Renderer::Gl::BeginCamera(FrameContext& f, const CameraItem& cam) {
    const Vec4 vp = glm::clamp(cam.Viewport, Vec4(0.0f), Vec4(1.0f));
    f.Vx = static_cast<int>(std::lround(vp.x * f.SceneW));
    f.Vy = static_cast<int>(std::lround(vp.y * f.SceneH));
    f.Vw = static_cast<int>(std::lround(std::min(vp.z, 1.0f - vp.x) * f.SceneW));
    f.Vh = static_cast<int>(std::lround(std::min(vp.w, 1.0f - vp.y) * f.SceneH));
    if (f.Vw <= 0 || f.Vh <= 0)
        return false;
    ++f.Stats->Cameras;
    f.Cam = &cam;
    f.View = cam.View;
    // An orthographic camera (a map from above) keeps its depth: the limit is for views across
    // the ground.
    const float farLimit = cam.Orthographic ? 0.0f : f.ViewDistance;
    f.Proj = cam.ProjectionMatrix(static_cast<float>(f.Vw) / f.Vh, farLimit);
    f.Far = cam.FarPlane(farLimit);
    f.ViewProj = f.Proj * f.View;
    f.Planes = FrustumPlanes(f.ViewProj);
    f.CamPos = cam.Position;
    f.Look = Packet.Look.Resolve(f.Far);
    if (!cam.ApplyFog || cam.Orthographic)
        f.Look.Fog = FogMode::Off;
    f.ShadowMat = Mat4(1.0f);
    f.ShadowTexel = f.NormalBias = 0.0f;
    f.MovingShadows = false;
    f.ShadowDistance = std::min(f.Quality->ShadowDistance, f.Far);
    // Beyond the shadows, so a coarse chunk never shows its whole self's shadow.
    f.CoarseTerrainDistance = std::max(f.Quality->CoarseTerrainDistance, f.ShadowDistance);
    return true;
}

void Renderer::Gl::ClearCamera(FrameContext& f) {
    glBindFramebuffer(GL_FRAMEBUFFER, f.SceneFbo);
    glViewport(f.Vx, f.Vy, f.Vw, f.Vh);
    glEnable(GL_SCISSOR_TEST);
    glScissor(f.Vx, f.Vy, f.Vw, f.Vh);
    glDepthMask(GL_TRUE);
    if (f.Cam->Clear == CameraClear::SolidColor) {
        const Vec4 bg = f.Cam->BackgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view matrix mirrors Z (our +Z forward becomes GL's -Z), which flips winding.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
}

void Renderer::Gl::BeginSurfaces(FrameContext& f) {
    const SunItem& sun = Packet.Sun;
    f.Taps = sun.Present && sun.Shadows == LightShadows::Hard ? 1 : f.Quality->ShadowFilterTaps;
    Packet.LocalsNear(f.CamPos, f.Far, NearLocals);
    f.LocalCount = std::min(static_cast<int>(NearLocals.size()), Light::kMaxLocalLights);
    for (int i = 0; i < f.LocalCount; ++i) {
        const LocalLightItem& l = Packet.Locals[NearLocals[i]];
        f.LocalPos[i] = Vec4(l.Position, l.Range);
        f.LocalColor[i] = l.Color * l.Intensity;
        const float cosHalf =
            l.Type == LightType::Spot
                ? std::cos(glm::radians(std::clamp(l.SpotAngle, 1.0f, 179.0f) * 0.5f))
                : -2.0f;
        f.LocalDir[i] = Vec4(glm::normalize(l.Direction), cosHalf);
    }
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, f.Shadows ? SceneryShadow.Tex : 0);
    glActiveTexture(GL_TEXTURE5);
    glBindTexture(GL_TEXTURE_2D, f.MovingShadows ? MovingShadow.Tex : 0);
    // Every program sets the shared uniforms again when first used in this pass.
    ++SurfacePass;
    CurrentSurface = nullptr;
    BoundMaterial = nullptr;
}

void Renderer::Gl::SetSharedSurfaceUniforms(FrameContext& f, Program& s) {
    const SunItem& sun = Packet.Sun;
    SetMat4(s["uViewProj"], f.ViewProj);
    SetVec3(s["uLightDir"], f.LightDir);
    SetVec3(s["uLightColor"], f.LightColor);
    SetVec3(s["uAmbSky"], f.Look.AmbientSky);
    SetVec3(s["uAmbGround"], f.Look.AmbientGround);
    SetVec3(s["uCamPos"], f.CamPos);
    glUniform4f(s["uFog"], static_cast<float>(f.Look.Fog), f.Look.FogStart, f.Look.FogEnd,
                f.Look.FogDensity);
    SetVec3(s["uFogColor"], f.Look.FogColor);
    SetMat4(s["uShadowMat"], f.ShadowMat);
    glUniform1f(s["uShadowStrength"],
                sun.Present ? std::clamp(sun.ShadowStrength, 0.0f, 1.0f) : 0.0f);
    glUniform1f(s["uShadowTexel"], f.ShadowTexel);
    glUniform1f(s["uNormalBias"], f.NormalBias);
    glUniform1f(s["uShadowDistance"], std::max(f.ShadowDistance, 1.0f));
    SetMat4(s["uMovingShadowMat"], f.MovingShadowMat);
    glUniform1f(s["uMovingTexel"], f.MovingTexel);
    glUniform1f(s["uMovingBias"], f.MovingBias);
}

Program& Renderer::Gl::UseSurface(FrameContext& f, unsigned key) {
    std::unique_ptr<SurfaceVariant>& v = Surfaces[key % kSurfaceVariants];
    if (!v) {
        CostTimer timer(Cost.Programs, Cost.ProgramSeconds);
        v = std::make_unique<SurfaceVariant>();
        v->Prog.Id = LinkSurface(key);
        glUseProgram(v->Prog.Id);
        // Texture units: 0-3 surface layers, 4 and 5 the shadow maps.
        Program& s = v->Prog;
        glUniform1i(s["uTex0"], 0);
        glUniform1i(s["uTex1"], 1);
        glUniform1i(s["uTex2"], 2);
        glUniform1i(s["uTex3"], 3);
        glUniform1i(s["uShadowMap"], 4);
        glUniform1i(s["uMovingShadowMap"], 5);
        CurrentSurface = nullptr;
    }
    if (CurrentSurface != v.get()) {
        glUseProgram(v->Prog.Id);
        CurrentSurface = v.get();
    }
    if (v->Pass != SurfacePass) {
        SetSharedSurfaceUniforms(f, v->Prog);
        v->Pass = SurfacePass;
        v->LastMaterial = nullptr;
    }
    return v->Prog;
}

unsigned Renderer::Gl::ReceiverFeatures(FrameContext& f, bool receive, Vec3 lo, Vec3 hi) {
    // Only what can reach the box is shaded: a shadow map that cannot cover it, or a local
    // light out of range, would add its taps to every pixel for nothing. The picture is the
    // same as with every feature on.
    unsigned key = 0;
    if (receive && f.Shadows && DistanceToBox(f.CamPos, lo, hi) < f.ShadowDistance &&
        Visible(f.ShadowPlanes, lo, hi)) {
        key |= kShadowsFeature | (static_cast<unsigned>(std::clamp(f.Taps, 1, 3)) << kPcfShift);
        if (f.MovingShadows && Visible(f.MovingPlanes, lo, hi))
            key |= kMovingFeature;
    }
    f.DrawLocalCount = 0;
    for (int i = 0; i < f.LocalCount; ++i)
        if (DistanceToBox(Vec3(f.LocalPos[i]), lo, hi) < f.LocalPos[i].w)
            f.DrawLocal[f.DrawLocalCount++] = i;
    if (f.DrawLocalCount > 0)
        key |= kLocalsFeature;
    return key;
}

void Renderer::Gl::SetLocalLights(FrameContext& f, Program& s) {
    Vec4 pos[Light::kMaxLocalLights], dir[Light::kMaxLocalLights];
    Vec3 colour[Light::kMaxLocalLights];
    for (int i = 0; i < f.DrawLocalCount; ++i) {
        pos[i] = f.LocalPos[f.DrawLocal[i]];
        dir[i] = f.LocalDir[f.DrawLocal[i]];
        colour[i] = f.LocalColor[f.DrawLocal[i]];
    }
    glUniform1i(s["uLocalCount"], f.DrawLocalCount);
    if (f.DrawLocalCount > 0) {
        glUniform4fv(s["uLocalPos"], f.DrawLocalCount, glm::value_ptr(pos[0]));
        glUniform3fv(s["uLocalColor"], f.DrawLocalCount, glm::value_ptr(colour[0]));
        glUniform4fv(s["uLocalDir"], f.DrawLocalCount, glm::value_ptr(dir[0]));
    }
}

void Renderer::Gl::DrawSurface(FrameContext& f, const DrawItem& d) {
    RenderStats& stats = *f.Stats;
    const unsigned fog = (static_cast<unsigned>(f.Look.Fog) & 3u) << kFogShift;
    const glm::mat3 normalMat = glm::mat3(glm::transpose(glm::inverse(d.Model)));
    if (d.TerrainRef) {
        DrawTerrainSurface(f, d, fog, normalMat);
        return;
    }
    static const Material kDefault;
    const Material* m = d.Mat ? d.Mat : &kDefault;
    const bool unlit = m->Unlit;
    const unsigned key = fog | (unlit ? kUnlitFeature
                                      : ReceiverFeatures(f, d.Receive, d.Lo, d.Hi) |
                                            (f.VertexLit ? kVertexLitFeature : 0u));
    Program& s = UseSurface(f, key);
    SetMat4(s["uModel"], d.Model);
    if (!unlit) {
        glUniformMatrix3fv(s["uNormalMat"], 1, GL_FALSE, glm::value_ptr(normalMat));
        if (key & kLocalsFeature)
            SetLocalLights(f, s);
    }
    // Draws of one material follow each other (see OpaquePass): its texture and uniforms are
    // set once for the run. Unit 0 is only ever rebound by another material or the terrain,
    // which forget the last material.
    if (CurrentSurface->LastMaterial != m || BoundMaterial != m) {
        BindTexture(0, m->MainTexture);
        glUniform2f(s["uUvScale"], m->Tiling.x, m->Tiling.y);
        glUniform4f(s["uColor"], m->Color.r, m->Color.g, m->Color.b, m->Color.a);
        SetVec3(s["uEmission"], m->Emission);
        glUniform1f(s["uSmooth"], std::clamp(m->Smoothness, 0.0f, 1.0f));
        CurrentSurface->LastMaterial = m;
        BoundMaterial = m;
        ++stats.MaterialChanges;
    }
    UploadMesh(*d.MeshRef);
    const Mesh& mesh = *d.GetMesh();
    glBindVertexArray(mesh.GpuVao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.GpuIndexCount), GL_UNSIGNED_INT,
                   nullptr);
    stats.Triangles += static_cast<int>(mesh.GpuIndexCount / 3);
    ++stats.DrawCalls;
}

void Renderer::Gl::DrawTerrainSurface(FrameContext& f, const DrawItem& d, unsigned fog,
                                      const glm::mat3& normalMat) {
    const TerrainData& data = *d.Terrain();
    TerrainGpu& t = UploadTerrain(*d.TerrainRef);
    BoundMaterial = nullptr; // the layers take unit 0 from the last material
    Vec4 tileInv(0.0f);
    for (int l = 0; l < TerrainData::kMaxLayers; ++l) {
        const TerrainLayer* layer =
            l < static_cast<int>(data.Layers.size()) ? &data.Layers[l] : nullptr;
        BindTexture(l, layer ? layer->Diffuse : nullptr);
        tileInv[l] = layer && layer->TileSize > 0.0f ? 1.0f / layer->TileSize : 1.0f;
    }
    glBindVertexArray(t.Vao);
    // Each chunk is shaded with what reaches it (its layers, shadows, lights); neighbouring
    // chunks that need the same program are one range, so one draw.
    unsigned current = ~0u;
    GLsizei first = 0, count = 0;
    auto flush = [&] {
        if (count == 0)
            return;
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        f.Stats->Triangles += count / 3;
        ++f.Stats->DrawCalls;
        count = 0;
    };
    for (const TerrainChunk& c : t.Chunks) {
        Vec3 lo, hi;
        WorldBounds(d.Model, c.Lo, c.Hi, lo, hi);
        if (!Visible(f.Planes, lo, hi)) {
            flush();
            continue;
        }
        const unsigned key =
            kTerrainFeature | fog | c.Layers | ReceiverFeatures(f, d.Receive, lo, hi);
        // Far off, where a vertex is a few pixels apart, every other one draws the same ground.
        const bool coarse =
            c.CoarseCount > 0 && DistanceToBox(f.CamPos, lo, hi) > f.CoarseTerrainDistance;
        const GLsizei chunkFirst = coarse ? c.CoarseFirst : c.First;
        const GLsizei chunkCount = coarse ? c.CoarseCount : c.Count;
        // Local lights are set per program use, so a chunk lit by others starts a new run.
        const bool sameLights = !(key & kLocalsFeature);
        if (key != current || !sameLights || first + count != chunkFirst)
            flush();
        if (key != current || !sameLights) {
            Program& s = UseSurface(f, key);
            SetMat4(s["uModel"], d.Model);
            glUniformMatrix3fv(s["uNormalMat"], 1, GL_FALSE, glm::value_ptr(normalMat));
            glUniform4f(s["uTileInv"], tileInv.x, tileInv.y, tileInv.z, tileInv.w);
            glUniform4f(s["uColor"], 1.0f, 1.0f, 1.0f, 1.0f);
            SetVec3(s["uEmission"], Vec3(0.0f));
            glUniform1f(s["uSmooth"], 0.05f);
            if (key & kLocalsFeature)
                SetLocalLights(f, s);
            current = key;
        }
        if (count == 0)
            first = chunkFirst;
        count += chunkCount;
    }
    flush();
}

void Renderer::Gl::OpaquePass(FrameContext& f) {
    // Near to far, so that what is hidden fails the depth test before it is shaded (the cost
    // that dominates a software renderer); the terrain, under everything, last of all.
    Opaque.clear();
    Blended.clear();
    for (DrawItem& d : Packet.Items) {
        if (!Visible(f.Planes, d.Lo, d.Hi)) {
            ++f.Stats->CulledObjects;
            continue;
        }
        if (d.Transparent()) {
            d.Distance = glm::distance((d.Lo + d.Hi) * 0.5f, f.CamPos);
            Blended.push_back(&d);
            continue;
        }
        d.Distance =
            d.TerrainRef ? std::numeric_limits<float>::max() : DistanceToBox(f.CamPos, d.Lo, d.Hi);
        d.Band = DistanceBand(d.Distance);
        Opaque.push_back(&d);
    }
    // Near to far by bands that widen with distance, and by material within a band: what is
    // near still hides what is behind it, and a material's draws follow each other, so its
    // texture and uniforms are set once for the run.
    std::sort(Opaque.begin(), Opaque.end(), [](const DrawItem* a, const DrawItem* b) {
        if (a->Band != b->Band)
            return a->Band < b->Band;
        if (a->Mat != b->Mat)
            return std::less<const Material*>()(a->Mat, b->Mat);
        return a->Distance < b->Distance;
    });
    BeginSurfaces(f);
    for (const DrawItem* d : Opaque)
        DrawSurface(f, *d);
}

void Renderer::Gl::TransparentPass(FrameContext& f) {
    if (Blended.empty())
        return;
    std::sort(Blended.begin(), Blended.end(),
              [](const DrawItem* a, const DrawItem* b) { return a->Distance > b->Distance; });
    BeginSurfaces(f);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem* d : Blended)
        DrawSurface(f, *d);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace hh
