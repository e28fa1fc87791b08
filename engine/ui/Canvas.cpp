// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/ui/Canvas.h"

#include "engine/ui/UiSystem.h"

#include <cmath>

namespace hh {

// Derives one scale for both axes from the screen and reference sizes, then divides the screen by
// it to get the canvas's extent. The screen size is asked of the current UI system on each call,
// so a resize needs no notice here.
float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f)
        return 1.0f;
    // Blending the logarithms keeps the scale symmetric: doubling the width and halving the
    // height at match 0.5 leaves it at 1.
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // At match 0.5 a 3840x1080 screen on a 1920x1080 reference gives logarithms 1 and 0, so the
    // scale is 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * Clamp(match, 0.0f, 1.0f));
}

float Canvas::ScaleFactor() const {
    const UiSystem* ui = UiSystem::TryCurrent();
    const Vec2 screen = ui ? ui->ScreenSize() : ReferenceResolution;
    return ScaleFor(screen, ReferenceResolution, MatchWidthOrHeight);
}

Vec2 Canvas::Size() const {
    const UiSystem* ui = UiSystem::TryCurrent();
    const Vec2 screen = ui ? ui->ScreenSize() : ReferenceResolution;
    return screen / ScaleFactor();
}

void Canvas::OnEnable() {
    if (UiSystem* ui = UiSystem::TryCurrent())
        ui->Register(this);
}

void Canvas::Describe(StateList& out) const {
    out.push_back({"SortOrder", SortOrder});
    out.push_back({"ScaleFactor", static_cast<double>(ScaleFactor())});
}

} // namespace hh
