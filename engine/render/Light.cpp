#include "engine/render/Light.h"

#include "engine/core/Engine.h"

namespace hh {

Vec3 Light::Direction() const {
    return GetTransform().Forward();
}

Light* Light::Main() {
    Light* best = nullptr;
    Engine& engine = Engine::Current();
    for (GameObject* root : engine.RootObjects()) {
        std::vector<Transform*> stack{&root->GetTransform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (!t->Owner().ActiveInHierarchy())
                continue;
            for (Light* l : t->Owner().GetComponents<Light>()) {
                if (l->Enabled() && (!best || l->Intensity > best->Intensity))
                    best = l;
            }
            for (Transform* c : t->Children())
                stack.push_back(c);
        }
    }
    return best;
}

void Light::Describe(StateList& out) const {
    out.push_back({"Intensity", static_cast<double>(Intensity)});
    out.push_back({"Shadows", std::string(Shadows == LightShadows::None   ? "None"
                                          : Shadows == LightShadows::Hard ? "Hard"
                                                                          : "Soft")});
}

} // namespace hh
