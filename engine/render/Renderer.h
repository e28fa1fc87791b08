// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer: an engine system that draws every active camera (lowest Depth first) with the
// scene's sky, lights, shadows, terrain, meshes and particles, then the UI draw list on top in
// window pixels. No GL in this header; Render needs a current OpenGL ES 3.0 context (Window).
#pragma once

#include "engine/core/Engine.h"
#include "engine/draw2d/UiDrawList.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace hh {

// The parts of a frame timed apart when the renderer is asked to (SetPassTiming).
enum class RenderPass { Gather, Shadows, Scene, TopView, Upscale, Ui, Count };
inline constexpr int kRenderPassCount = static_cast<int>(RenderPass::Count);
const char* RenderPassName(RenderPass pass); // "gather", "shadows", "scene", "topview", ...

struct RenderStats {
    int Cameras = 0;
    int DrawCalls = 0;
    int Triangles = 0;
    int Particles = 0;
    int ShadowCasters = 0;
    int CulledObjects = 0;
    int MaterialChanges = 0; // surface draws whose material (or program) differed from the last
    int ScenePixels = 0;     // of the 3-D scene's target (below the window's at a render scale)
    float RenderScale = 1.0f;
    // Seconds each part took, when timed (SetPassTiming), else 0. The shadows of every camera
    // count as shadows; a camera over part of the window (a minimap, a top view) as the top
    // view.
    double PassSeconds[kRenderPassCount] = {};
};

// What the renderer has spent making GPU objects since it started, each a count and the wall
// time it took: the part of a level's set-up that happens in its first frames.
struct GpuPrepCost {
    int Programs = 0; // compiled and linked (or loaded from the program cache)
    double ProgramSeconds = 0.0;
    int Textures = 0; // uploaded, including the wait for their pixels to be painted
    double TextureSeconds = 0.0;
    double PaintWaitSeconds = 0.0; // of TextureSeconds, the wait for pixels still unpainted
    int Meshes = 0;                // meshes and terrains uploaded
    double MeshSeconds = 0.0;
};

// Whether a GL_RENDERER string names a renderer that shades on the CPU.
bool IsSoftwareRenderer(const char* name);

class Renderer : public System {
public:
    SystemStage Stage() const override { return SystemStage::Render; }
    Renderer();
    ~Renderer() override; // frees what ReleaseGpu has not freed yet

    // Frees every GL object while the context is current (before the window closes); the next
    // Render sets them up again.
    void ReleaseGpu();

    // A draw list owned by the renderer, for code that has no list of its own to pass to Render
    // (overlays, tests); it is drawn as it stands, so whoever fills it clears it too.
    UiDrawList& UiList() { return ui_; }

    // Draws one frame into the current framebuffer of `width` x `height` pixels: the 3D cameras,
    // then `ui` on top (the UI system's list for this frame), or UiList() when `ui` is null.
    void Render(int width, int height, const UiDrawList* ui = nullptr);
    // A hash of everything the next Render(width, height, ui) would draw: the same key as the
    // frame before means the same picture (within the hash), so a window at rest may keep the
    // picture it shows instead of drawing it again. Gathers the scene for that Render.
    uint64_t SceneKey(int width, int height, const UiDrawList* ui = nullptr);
    uint64_t FramesRendered() const; // Render calls that drew (for the idle loop and its tests)
    // The framebuffer's pixels after Render, RGBA8, top row first.
    std::vector<uint8_t> ReadPixels(int width, int height) const;
    const RenderStats& Stats() const { return stats_; }
    const GpuPrepCost& PrepCost() const;

    // Graphics quality level 0..2 (shadow resolution, render scale, particle caps, shadow
    // distance); another value is refused and the level is kept.
    bool SetQualityLevel(int level);
    int QualityLevel() const;

    // Waits for the GPU after each part of the frame and times it (Stats().PassSeconds): the
    // waits slow the frame, so this is for a profile, never for play.
    void SetPassTiming(bool on) { timePasses_ = on; }
    // Draws the 3-D scene at `scale` of the window (clamped to 0.25..1) whatever the quality
    // chooses; 0 gives the choice back to the quality.
    void SetRenderScale(float scale);

private:
    // Fills the frame's packet from the scene, for Render and SceneKey.
    void Gather(int width, int height, const UiDrawList* ui);
    struct Gl;
    std::unique_ptr<Gl> gl_;
    UiDrawList ui_;
    RenderStats stats_;
    bool timePasses_ = false;
    float renderScale_ = 0.0f;
};

} // namespace hh
