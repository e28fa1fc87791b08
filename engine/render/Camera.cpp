#include "engine/render/Camera.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace hh {

Camera* Camera::Main() {
    Camera* best = nullptr;
    for (GameObject* root : Engine::Current().RootObjects()) {
        std::vector<Transform*> stack{&root->GetTransform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject& o = t->Owner();
            if (!o.ActiveInHierarchy())
                continue;
            for (Camera* c : o.GetComponents<Camera>()) {
                if (c->Enabled() && (!best || c->Depth > best->Depth))
                    best = c;
            }
            for (Transform* child : t->Children())
                stack.push_back(child);
        }
    }
    return best;
}

std::vector<Camera*> Camera::AllActive() {
    std::vector<Camera*> out;
    for (GameObject* root : Engine::Current().RootObjects()) {
        std::vector<Transform*> stack{&root->GetTransform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject& o = t->Owner();
            if (!o.ActiveInHierarchy())
                continue;
            for (Camera* c : o.GetComponents<Camera>()) {
                if (c->Enabled())
                    out.push_back(c);
            }
            // Reverse, so children come out in their order.
            for (auto it = t->Children().rbegin(); it != t->Children().rend(); ++it)
                stack.push_back(*it);
        }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    return out;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    const Mat4 world = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    const float nearClip = std::max(NearClip, 1e-4f);
    const float farClip = std::max(FarClip, nearClip * 1.001f);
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
