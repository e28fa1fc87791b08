// SPDX-License-Identifier: GPL-3.0-or-later
// A camera component: what it sees is set by its object's transform (looking along +Z) and the
// fields below. Every active, enabled camera draws, lowest Depth first; the main camera is the
// active one with the highest Depth.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace hh {

// What a camera draws before its objects: the scene's sky, a plain colour, or nothing (keeps what
// lower cameras drew, clearing only depth: overlays such as a minimap or a rear view).
enum class CameraClear { Sky, SolidColor, DepthOnly };

// What a camera sees apart from where it stands: plain values a frame's record of the camera
// copies (the renderer's passes read that copy, not the component).
struct CameraLens {
    float FieldOfView = 60.0f; // vertical, degrees
    float NearClip = 0.3f;
    float FarClip = 1000.0f;
    int Depth = 0;
    // Part of the window this camera draws to, in 0..1 window units (x, y, width, height).
    Vec4 Viewport{0.0f, 0.0f, 1.0f, 1.0f};
    CameraClear Clear = CameraClear::Sky;
    // Orthographic cameras (minimaps, top views) see OrthographicSize units up from the centre;
    // FieldOfView is then unused.
    bool Orthographic = false;
    float OrthographicSize = 50.0f;
    // Distance fog for what this camera sees. A minimap high above the level would otherwise
    // see only fog; orthographic cameras never fog.
    bool ApplyFog = true;
    Vec4 BackgroundColor{0.19f, 0.30f, 0.47f, 1.0f}; // SolidColor

    // `farLimit` brings the far plane nearer (a quality's view distance); 0 keeps FarClip.
    Mat4 ProjectionMatrix(float aspect, float farLimit = 0.0f) const;
    float FarPlane(float farLimit = 0.0f) const; // the far plane ProjectionMatrix uses
};

class Camera : public Component, public CameraLens {
public:
    // World to view: the camera looks along its forward axis (+Z); in view space, as GL expects,
    // that becomes -Z. Scale of the camera's object is ignored.
    Mat4 ViewMatrix() const;
    // Every active, enabled camera, lowest Depth first (creation order among equals).
    static std::vector<Camera*> AllActive();
    // The same into `out` (cleared first): allocates nothing once `out` has room.
    static void AllActive(std::vector<Camera*>& out);

    // The active, enabled camera with the highest Depth, or nullptr.
    static Camera* Main();
    // Every active, enabled camera of this thread's engine into `out` (cleared first), in no set
    // order: read from the cameras alive, without a walk of the scene, for those that ask every
    // frame and need no order (the nearest camera to a point).
    static void AllActiveUnordered(std::vector<Camera*>& out);

    void Awake() override;
    Camera() = default;
    ~Camera() override;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    void Describe(StateList& out) const override;
};

} // namespace hh
