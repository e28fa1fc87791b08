// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's frame: the packet gathered from the scene, then each camera's passes in order
// (shadows, scene, sky, blended, particles), the upscale and the UI. The passes live in their own
// files (ShadowPass, ScenePass, SkyPass, ParticlePass, UiPass), behind RendererGl.h.
#include "engine/render/Renderer.h"

#include "engine/render/RendererGl.h"

#include <algorithm>
#include <string>

namespace hh {

using namespace gl;

bool IsSoftwareRenderer(const char* name) {
    if (!name)
        return false;
    const std::string n(name);
    for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
        if (n.find(cpu) != std::string::npos)
            return true;
    return false;
}

Renderer::Renderer() : gl_(std::make_unique<Gl>()) {}

Renderer::~Renderer() {
    gl_->Release();
}

void Renderer::ReleaseGpu() {
    gl_->Release();
}

bool Renderer::SetQualityLevel(int level) {
    return RenderQuality::SetLevel(level);
}

int Renderer::QualityLevel() const {
    return RenderQuality::Level();
}

const char* RenderPassName(RenderPass pass) {
    static const char* const kNames[kRenderPassCount] = {"gather",  "shadows", "scene",
                                                         "topview", "upscale", "ui"};
    const int i = static_cast<int>(pass);
    return i >= 0 && i < kRenderPassCount ? kNames[i] : "?";
}

void Renderer::SetRenderScale(float scale) {
    renderScale_ = scale > 0.0f ? std::clamp(scale, 0.25f, 1.0f) : 0.0f;
}

namespace {

// A profile's clock (Renderer::SetPassTiming): each part ends when the GPU has done it.
class PassClock {
public:
    PassClock(bool on, RenderStats& stats) : on_(on), stats_(stats) {
        if (on_) {
            glFinish();
            start_ = Now();
        }
    }
    void End(RenderPass pass) {
        if (!on_)
            return;
        glFinish();
        const double t = Now();
        stats_.PassSeconds[static_cast<int>(pass)] += t - start_;
        start_ = t;
    }

private:
    bool on_;
    RenderStats& stats_;
    double start_ = 0.0;
};

// A camera over part of the window (the minimap, a top view, an inset) is timed apart.
bool WholeWindow(const CameraLens& cam) {
    return cam.Viewport.x <= 0.0f && cam.Viewport.y <= 0.0f && cam.Viewport.z >= 1.0f &&
           cam.Viewport.w >= 1.0f;
}

// The shadow maps' fit of a frame, which every camera of the frame draws with.
struct ShadowFitState {
    Mat4 ShadowMat{1.0f}, MovingShadowMat{1.0f};
    Frustum ShadowPlanes{}, MovingPlanes{};
    float ShadowTexel = 0.0f, NormalBias = 0.0f, MovingTexel = 0.0f, MovingBias = 0.0f;
    bool MovingShadows = false;

    static ShadowFitState Of(const FrameContext& f) {
        return {f.ShadowMat,  f.MovingShadowMat, f.ShadowPlanes, f.MovingPlanes, f.ShadowTexel,
                f.NormalBias, f.MovingTexel,     f.MovingBias,   f.MovingShadows};
    }
    void Into(FrameContext& f) const {
        f.ShadowMat = ShadowMat;
        f.MovingShadowMat = MovingShadowMat;
        f.ShadowPlanes = ShadowPlanes;
        f.MovingPlanes = MovingPlanes;
        f.ShadowTexel = ShadowTexel;
        f.NormalBias = NormalBias;
        f.MovingTexel = MovingTexel;
        f.MovingBias = MovingBias;
        f.MovingShadows = MovingShadows;
    }
};

} // namespace

// What the whole frame shares: the target, the quality's choice and the sun.
FrameContext Renderer::Gl::BeginFrame(int width, int height, float renderScale,
                                      RenderStats& stats) {
    Gl& g = *this;
    FrameContext f;
    f.Packet = &g.Packet;
    f.Stats = &stats;
    f.Width = width;
    f.Height = height;
    f.Quality = &RenderQuality::Current();
    const SunItem& sun = g.Packet.Sun;
    if (sun.Present) {
        f.LightDir = glm::normalize(sun.Direction);
        f.LightColor = sun.Color * std::max(sun.Intensity, 0.0f);
        f.Shadows = sun.Shadows != LightShadows::None && sun.Intensity > 0.0f;
    }
    const QualityChoice choice = ChooseQuality(*f.Quality, g.Software, width, height);
    f.Shadows = f.Shadows && choice.Shadows;
    f.ViewDistance = choice.ViewDistance;
    f.VertexLit = choice.VertexLighting;
    const float scale = renderScale > 0.0f ? renderScale : choice.RenderScale;
    f.Scaled = scale < 0.999f;
    f.SceneW = f.Scaled ? std::max(1, static_cast<int>(width * scale)) : width;
    f.SceneH = f.Scaled ? std::max(1, static_cast<int>(height * scale)) : height;
    if (f.Scaled)
        g.EnsureSceneTarget(f.SceneW, f.SceneH);
    f.SceneFbo = f.Scaled ? g.SceneFbo : static_cast<GLuint>(g.TargetFbo);
    stats.ScenePixels = f.SceneW * f.SceneH;
    stats.RenderScale = f.Scaled ? scale : 1.0f;
    return f;
}

void Renderer::Gather(int width, int height, const UiDrawList* uiList) {
    Gl& g = *gl_;
    GatherFramePacket(g.Packet, g.Still);
    g.Packet.Width = width;
    g.Packet.Height = height;
    g.Packet.Ui = uiList ? uiList : &ui_;
}

void Renderer::Render(int width, int height, const UiDrawList* uiList) {
    stats_ = RenderStats{};
    if (width <= 0 || height <= 0 || gl_->Failed)
        return;
    Gl& g = *gl_;
    if (!g.Ready)
        g.Init();
    g.WaitForLastFrame();
    PassClock clock(timePasses_, stats_);
    g.Sweep();
    g.SweepTopViews();
    g.ParticleCursor = 0; // the last frame's draws are done with the buffer
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &g.TargetFbo);
    if (!g.Gathered || g.GatheredFrame != Engine::Current().FrameCount())
        Gather(width, height, uiList);
    g.Gathered = false;
    ++g.RenderedFrames;
    FrameContext f = g.BeginFrame(width, height, renderScale_, stats_);
    clock.End(RenderPass::Gather);

    glBindFramebuffer(GL_FRAMEBUFFER, f.SceneFbo);
    glViewport(0, 0, f.SceneW, f.SceneH);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // One fit of the shadow maps a frame, to the view that fills the window: a minimap or an
    // inset reuses it. Fitted to each camera in turn, the maps would differ between them and
    // the kept one would be drawn again twice a frame.
    const CameraItem* shadowCam = nullptr;
    for (const CameraItem& cam : g.Packet.Cameras)
        if (!shadowCam || (WholeWindow(cam) && !WholeWindow(*shadowCam)))
            shadowCam = &cam;
    ShadowFitState shadows;
    if (shadowCam && g.BeginCamera(f, *shadowCam)) {
        g.ShadowPass(f);
        shadows = ShadowFitState::Of(f);
    }
    clock.End(RenderPass::Shadows);
    for (const CameraItem& cam : g.Packet.Cameras) {
        if (!g.BeginCamera(f, cam))
            continue;
        shadows.Into(f);
        f.OverView = !WholeWindow(cam) && shadowCam && WholeWindow(*shadowCam);
        auto passes = [&] {
            g.ClearCamera(f);
            g.OpaquePass(f);
            g.SkyPass(f);
            g.TransparentPass(f);
            g.ParticlePass(f);
        };
        if (!g.TopViewPass(f, passes))
            passes();
        clock.End(WholeWindow(cam) ? RenderPass::Scene : RenderPass::TopView);
    }
    if (f.Scaled) {
        g.UpscalePass(f);
        clock.End(RenderPass::Upscale);
    }
    g.UiPass(f, *g.Packet.Ui);
    clock.End(RenderPass::Ui);
    glBindVertexArray(0);
    glUseProgram(0);
    g.FrameFence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

uint64_t Renderer::SceneKey(int width, int height, const UiDrawList* uiList) {
    Gl& g = *gl_;
    Gather(width, height, uiList);
    g.Gathered = true;
    g.GatheredFrame = Engine::Current().FrameCount();
    return g.Rest.Key(g.Packet);
}

const GpuPrepCost& Renderer::PrepCost() const {
    return gl_->Cost;
}

uint64_t Renderer::FramesRendered() const {
    return gl_->RenderedFrames;
}

std::vector<uint8_t> Renderer::ReadPixels(int width, int height) const {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    if (width <= 0 || height <= 0)
        return rows;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(gl_->TargetFbo));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one.
    std::vector<uint8_t> out(rows.size());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(&rows[static_cast<size_t>(height - 1 - y) * stride], stride,
                    &out[static_cast<size_t>(y) * stride]);
    return out;
}

} // namespace hh
