// SPDX-License-Identifier: GPL-3.0-or-later
// The steps are per frame, so the orbit speed follows the frame rate; x and the field of view
// carry over between frames, which eases the motion in and out.
#include "frontend/CameraRotationKVZ.h"

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/render/Camera.h"

void CameraRotationKVZ::Update() {
    if (IsCameraStop)
        return;
    const float dt = static_cast<float>(hh::Time::DeltaTime());
    hh::Camera* camera = hh::Camera::Main();
    float zoomTarget = kZoomedOut;
    if (hh::Input::GetMouseButton(0)) {
        const float m = hh::Clamp(hh::Input::GetAxis("Mouse X"), -2.0f, 2.0f);
        x = hh::Lerp(x, m * cameraRotateSpeed, 5.0f * dt);
        if (camera)
            camera->FieldOfView = hh::Clamp(camera->FieldOfView, kZoomedIn, kZoomedOut);
        zoomTarget = kZoomedIn;
    } else {
        x = hh::Lerp(x, cameraRotateSpeed * 0.01f, 5.0f * dt);
    }
    if (camera)
        camera->FieldOfView = hh::Lerp(camera->FieldOfView, zoomTarget, dt);
    // Without a pivot there is nothing to circle; the zoom still eases.
    hh::GameObject* root = vehicleRoot.Get();
    if (!root)
        return;
    hh::Transform& self = GetTransform();
    const hh::Vec3 pivot = root->GetTransform().Position();
    self.RotateAround(pivot, hh::kUp, x);
    self.LookAt(pivot);
}

void CameraRotationKVZ::Describe(hh::StateList& out) const {
    out.push_back({"x", static_cast<double>(x)});
    out.push_back({"IsCameraStop", IsCameraStop});
}
