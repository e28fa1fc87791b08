// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/render/Light.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace hh {

// Walks the scene's object trees for enabled lights on active objects and hands each to a small
// visitor. One visitor picks the strongest directional light, one gathers the local lights near a
// point and sorts them by distance, and one lists the shining local lights without sorting or
// limit. The walk and the sorting reuse static lists with no lock, so these queries belong on one
// thread.
Vec3 Light::Direction() const {
    return GetTransform().Forward();
}

namespace {
// The walk's lists are kept from call to call: the renderer asks every frame.
template <class F> void ForEachActiveLight(F&& visit) {
    static std::vector<GameObject*> roots;
    static std::vector<Transform*> stack;
    Engine::Current().RootObjects(roots);
    for (GameObject* root : roots) {
        stack.clear();
        stack.push_back(&root->GetTransform());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            // Children are pushed only further down, so an inactive object drops its whole subtree
            // from the walk.
            if (!t->Owner().ActiveInHierarchy())
                continue;
            t->Owner().ForEachComponent<Light>([&](Light* l) {
                if (l->Enabled())
                    visit(l);
            });
            for (Transform* c : t->Children())
                stack.push_back(c);
        }
    }
}
} // namespace

Light* Light::Main() {
    Light* best = nullptr;
    ForEachActiveLight([&](Light* l) {
        // The strict comparison lets the first light found win a tie. Intensity 0 is not excluded,
        // so a dark directional light can still be returned.
        if (l->Type == LightType::Directional && (!best || l->Intensity > best->Intensity))
            best = l;
    });
    return best;
}

std::vector<Light*> Light::LocalLightsNear(Vec3 point, float radius) {
    std::vector<Light*> out;
    LocalLightsNear(point, radius, out);
    return out;
}

void Light::LocalLightsNear(Vec3 point, float radius, std::vector<Light*>& out) {
    static std::vector<std::pair<float, Light*>> found;
    found.clear();
    ForEachActiveLight([&](Light* l) {
        if (l->Type == LightType::Directional || l->Intensity <= 0.0f || l->Range <= 0.0f)
            return;
        const float d = glm::distance(l->GetTransform().Position(), point);
        // The light's sphere has to touch the query's sphere: with range 20 and radius 5, a light
        // 25 away counts and one 26 away does not.
        if (d - l->Range <= radius)
            found.emplace_back(d, l);
    });
    // Insertion sort: stable, in place (stable_sort takes a buffer), and the lists are short.
    for (size_t i = 1; i < found.size(); ++i)
        for (size_t k = i; k > 0 && found[k].first < found[k - 1].first; --k)
            std::swap(found[k], found[k - 1]);
    out.clear();
    // The cut comes after sorting, so the lights dropped are the farthest by centre distance,
    // whatever their range or intensity.
    for (size_t i = 0; i < found.size() && i < static_cast<size_t>(kMaxLocalLights); ++i)
        out.push_back(found[i].second);
}

void Light::AllLocalLights(std::vector<Light*>& out) {
    out.clear();
    ForEachActiveLight([&](Light* l) {
        if (l->Type != LightType::Directional && l->Intensity > 0.0f && l->Range > 0.0f)
            out.push_back(l);
    });
}

void Light::Describe(StateList& out) const {
    out.push_back({"Intensity", static_cast<double>(Intensity)});
    out.push_back({"Shadows", std::string(Shadows == LightShadows::None   ? "None"
                                          : Shadows == LightShadows::Hard ? "Hard"
                                                                          : "Soft")});
}

} // namespace hh
