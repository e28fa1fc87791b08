// SPDX-License-Identifier: GPL-3.0-or-later
// Graphics quality levels 0 (fast), 1 (good) and 2 (beautiful): what each level spends on the
// costliest parts of a frame. The level in force is the platform's (hh::Platform).
#pragma once

namespace hh {

struct QualityProfile {
    int ShadowMapSize = 2048; // texels per side
    // Shadow filter: 1 one filtered compare, 2 four of them half a texel out (a tent over
    // 3 x 3 texels), 3 nine compares a texel apart.
    int ShadowFilterTaps = 2;
    float ShadowDistance = 80.0f; // shadows fade out at this distance from the camera
    float RenderScale = 1.0f;     // 3D scene resolution relative to the window
    float ParticleScale = 1.0f;   // multiplies every emitter's particle cap
    // The render scale on a renderer without a GPU (llvmpipe and its kind), where every pixel
    // is shaded on the CPU: the scale that keeps the level's frame rate.
    float SoftwareRenderScale = 1.0f;
    // Terrain further than this (and than the shadows reach) is drawn at every other vertex.
    float CoarseTerrainDistance = 100.0f;
    // On a software renderer: whether the sun casts shadows, and how far a camera sees at most
    // (0: as far as its own far plane). The fog closes in before that distance, so what is cut
    // fades out rather than pops.
    bool SoftwareShadows = true;
    float SoftwareViewDistance = 0.0f;
    // On a software renderer: meshes lit per vertex, without a highlight, as the ground is.
    bool SoftwareVertexLighting = false;
    // On a software renderer: the most pixels the 3D scene is drawn at (0: no limit), so that a
    // larger window costs no more shading than the size the level was made to run at; the
    // render scale comes down to keep under it.
    int SoftwareScenePixels = 0;
};

// What a level spends on a renderer that shades on the CPU (`software`) or on a GPU.
struct QualityChoice {
    float RenderScale = 1.0f;
    bool Shadows = true;
    float ViewDistance = 0.0f; // 0: the camera's own far plane
    bool VertexLighting = false;
};
// For a window of width x height pixels.
QualityChoice ChooseQuality(const QualityProfile& profile, bool software, int width, int height);

class RenderQuality {
public:
    static constexpr int kLevels = 3;
    // Switches to `level` (0..2); any other value is refused and the level stays as it was.
    static bool SetLevel(int level);
    static int Level();
    static const QualityProfile& Current();
    static const QualityProfile& ForLevel(int level); // clamped to 0..2
};

} // namespace hh
