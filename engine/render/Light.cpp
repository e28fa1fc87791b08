#include "engine/render/Light.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace hh {

Vec3 Light::Direction() const {
    return GetTransform().Forward();
}

namespace {
template <class F> void ForEachActiveLight(F&& visit) {
    for (GameObject* root : Engine::Current().RootObjects()) {
        std::vector<Transform*> stack{&root->GetTransform()};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            if (!t->Owner().ActiveInHierarchy())
                continue;
            for (Light* l : t->Owner().GetComponents<Light>()) {
                if (l->Enabled())
                    visit(l);
            }
            for (Transform* c : t->Children())
                stack.push_back(c);
        }
    }
}
} // namespace

Light* Light::Main() {
    Light* best = nullptr;
    ForEachActiveLight([&](Light* l) {
        if (l->Type == LightType::Directional && (!best || l->Intensity > best->Intensity))
            best = l;
    });
    return best;
}

std::vector<Light*> Light::LocalLightsNear(Vec3 point, float radius) {
    std::vector<std::pair<float, Light*>> found;
    ForEachActiveLight([&](Light* l) {
        if (l->Type == LightType::Directional || l->Intensity <= 0.0f || l->Range <= 0.0f)
            return;
        const float d = glm::distance(l->GetTransform().Position(), point);
        if (d - l->Range <= radius)
            found.emplace_back(d, l);
    });
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Light*> out;
    for (size_t i = 0; i < found.size() && i < static_cast<size_t>(kMaxLocalLights); ++i)
        out.push_back(found[i].second);
    return out;
}

void Light::Describe(StateList& out) const {
    out.push_back({"Intensity", static_cast<double>(Intensity)});
    out.push_back({"Shadows", std::string(Shadows == LightShadows::None   ? "None"
                                          : Shadows == LightShadows::Hard ? "Hard"
                                                                          : "Soft")});
}

} // namespace hh
