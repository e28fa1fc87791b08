// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/RenderQuality.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hh {
namespace {

const QualityProfile kProfiles[RenderQuality::kLevels] = {
    // Fast keeps a two-core software renderer at the display's rate: no shadows there, a view
    // that ends (in fog) at 160 m, which leaves out half the scenery's triangles, and meshes
    // lit per vertex.
    {1024, 1, 40.0f, 0.5f, 0.4f, 0.5f, 100.0f, false, 160.0f, true, 640 * 360},
    // Good shades at most what 1920 x 1080 does at 0.6 (1280 x 720 keeps its 0.75): a larger
    // window is upscaled more, but a full-HD one not so much that the picture goes soft.
    {2048, 1, 80.0f, 1.0f, 0.7f, 0.75f, 100.0f, true, 0.0f, false, 1152 * 648},
    // The tent's four filtered compares soften as much as nine plain ones, at under half the
    // cost per pixel.
    {4096, 2, 130.0f, 1.0f, 1.0f, 1.0f, 150.0f},
};
} // namespace

QualityChoice ChooseQuality(const QualityProfile& profile, bool software, int width, int height) {
    QualityChoice c;
    float scale = software ? profile.SoftwareRenderScale : profile.RenderScale;
    const double pixels = static_cast<double>(std::max(width, 1)) * std::max(height, 1);
    if (software && profile.SoftwareScenePixels > 0 &&
        pixels * scale * scale > profile.SoftwareScenePixels)
        scale = static_cast<float>(std::sqrt(profile.SoftwareScenePixels / pixels));
    c.RenderScale = std::clamp(scale, 0.25f, 1.0f);
    c.Shadows = !software || profile.SoftwareShadows;
    c.ViewDistance = software ? std::max(profile.SoftwareViewDistance, 0.0f) : 0.0f;
    c.VertexLighting = software && profile.SoftwareVertexLighting;
    return c;
}

bool RenderQuality::SetLevel(int level) {
    if (level < 0 || level >= kLevels) {
        Log::Warning("no graphics quality level " + std::to_string(level) + "; kept level " +
                     std::to_string(Level()));
        return false;
    }
    // The platform's setting is the one source of truth (the settings menu switches it there).
    Platform::SetQualityLevel(level);
    return true;
}

int RenderQuality::Level() {
    return std::clamp(Platform::QualityLevel(), 0, kLevels - 1);
}

const QualityProfile& RenderQuality::Current() {
    return kProfiles[Level()];
}

const QualityProfile& RenderQuality::ForLevel(int level) {
    return kProfiles[std::clamp(level, 0, kLevels - 1)];
}

} // namespace hh
