// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace hh {

namespace {

// Every enabled camera on an active object, depth first, children in their order or the reverse.
// The walk's lists are kept from call to call: the renderer asks every frame.
template <class F> void ForEachActiveCamera(bool childrenInOrder, F&& visit) {
    static std::vector<GameObject*> roots;
    static std::vector<Transform*> stack;
    Engine::Current().RootObjects(roots);
    for (GameObject* root : roots) {
        stack.clear();
        stack.push_back(&root->GetTransform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject& o = t->Owner();
            if (!o.ActiveInHierarchy())
                continue;
            o.ForEachComponent<Camera>([&](Camera* cam) {
                if (cam->Enabled())
                    visit(cam);
            });
            // Pushed in reverse, they come out in their order.
            const auto& children = t->Children();
            if (childrenInOrder)
                stack.insert(stack.end(), children.rbegin(), children.rend());
            else
                stack.insert(stack.end(), children.begin(), children.end());
        }
    }
}

// The cameras alive on this thread: each engine and its objects live on one thread.
thread_local std::vector<Camera*> t_cameras;

} // namespace

// A camera counts once it has come to life (its object active once): one that never has is
// on an inactive object, so not among the active ones anyway.
void Camera::Awake() {
    if (std::find(t_cameras.begin(), t_cameras.end(), this) == t_cameras.end())
        t_cameras.push_back(this);
}

Camera::~Camera() {
    std::erase(t_cameras, this);
}

void Camera::AllActiveUnordered(std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : t_cameras)
        if (c->Enabled() && c->Owner().ActiveInHierarchy() && !c->Owner().IsPendingDestroy())
            out.push_back(c);
}

Camera* Camera::Main() {
    Camera* best = nullptr;
    ForEachActiveCamera(false, [&](Camera* c) {
        if (!best || c->Depth > best->Depth)
            best = c;
    });
    return best;
}

std::vector<Camera*> Camera::AllActive() {
    std::vector<Camera*> out;
    AllActive(out);
    return out;
}

void Camera::AllActive(std::vector<Camera*>& out) {
    out.clear();
    ForEachActiveCamera(true, [&](Camera* c) { out.push_back(c); });
    // Insertion sort: stable, in place, and the list is a handful of cameras.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t k = i; k > 0 && out[k]->Depth < out[k - 1]->Depth; --k)
            std::swap(out[k], out[k - 1]);
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const Mat4 world = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

float CameraLens::FarPlane(float farLimit) const {
    const float nearClip = std::max(NearClip, 1e-4f);
    const float farClip = farLimit > 0.0f ? std::min(FarClip, farLimit) : FarClip;
    return std::max(farClip, nearClip * 1.001f);
}

Mat4 CameraLens::ProjectionMatrix(float aspect, float farLimit) const {
    const float nearClip = std::max(NearClip, 1e-4f);
    const float farClip = FarPlane(farLimit);
    const float a = aspect > 0.0f ? aspect : 1.0f;
    if (Orthographic) {
        const float h = std::max(OrthographicSize, 1e-3f);
        return glm::ortho(-h * a, h * a, -h, h, nearClip, farClip);
    }
    const float fov = std::clamp(FieldOfView, 1.0f, 179.0f);
    return glm::perspective(glm::radians(fov), aspect > 0.0f ? aspect : 1.0f, nearClip, farClip);
}

void Camera::Describe(StateList& out) const {
    out.push_back({"FieldOfView", static_cast<double>(FieldOfView)});
    out.push_back({"FarClip", static_cast<double>(FarClip)});
}

} // namespace hh
