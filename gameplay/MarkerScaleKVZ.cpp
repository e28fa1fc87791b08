// SPDX-License-Identifier: GPL-3.0-or-later
// Scaling a marker with its distance from the nearest camera.
#include "gameplay/MarkerScaleKVZ.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <limits>
#include <vector>

// Takes the distance to the closest active camera and sets it as a uniform local scale, so with
// the default fields a marker 28 m away is drawn at twice its size.
void MarkerScaleKVZ::LateUpdate() {
    const hh::Vec3 at = GetTransform().Position();
    float nearest = std::numeric_limits<float>::max();
    static thread_local std::vector<hh::Camera*> cameras; // kept: asked every frame
    hh::Camera::AllActiveUnordered(cameras);
    for (const hh::Camera* camera : cameras)
        nearest = std::min(nearest, glm::length(camera->GetTransform().Position() - at));
    // The start value survives only when no camera is active, and the scale then stays as it was.
    if (nearest == std::numeric_limits<float>::max())
        return;
    const float scale =
        std::clamp(nearest / std::max(ReferenceDistance, 0.01f), MinScale, MaxScale);
    GetTransform().SetLocalScale(hh::Vec3(scale));
}
