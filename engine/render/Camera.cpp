#include "engine/render/Camera.h"

#include "engine/core/Engine.h"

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

void Camera::Describe(StateList& out) const {
    out.push_back({"FieldOfView", static_cast<double>(FieldOfView)});
    out.push_back({"FarClip", static_cast<double>(FarClip)});
}

} // namespace hh
