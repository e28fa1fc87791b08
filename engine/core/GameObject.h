// SPDX-License-Identifier: GPL-3.0-or-later
// GameObjects: named, tagged, activatable nodes of a scene, each with a transform and components.
// The engine owns them; hold them across frames only through Ref<GameObject>.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class Engine;

class GameObject : public Object {
public:
    std::string Name;
    std::string Tag = "Untagged";

    ~GameObject() override;

    // Creates an object in the scene being built or, outside a build, the active scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // An object by path ("Canvas/PlayPanel") or, without '/', the first by name (depth-first,
    // roots in creation order). Inactive objects only when asked.
    static GameObject* Find(std::string_view pathOrName, bool includeInactive = false);
    // Destruction is deferred to the end of the frame; the object gets no further callbacks.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    // Keeps the object's root alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view tag) const { return Tag == tag; }
    bool IsPendingDestroy() const { return pendingDestroy_; }
    bool IsPersistent() const;
    uint32_t SceneId() const { return sceneId_; }

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    template <class T> T* GetComponent() const {
        for (const auto& c : components_) {
            if (c->destroyed_)
                continue;
            if (T* t = dynamic_cast<T*>(c.get()))
                return t;
        }
        return nullptr;
    }
    // Calls `visit` with each live component of type T, allocating nothing.
    template <class T, class F> void ForEachComponent(F&& visit) const {
        for (const auto& c : components_) {
            if (c->destroyed_)
                continue;
            if (T* t = dynamic_cast<T*>(c.get()))
                visit(t);
        }
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (c->destroyed_)
                continue;
            if (T* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        }
        return out;
    }
    // This object first, then its descendants depth-first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (T* t = GetComponent<T>())
            return t;
        for (Transform* child : transform_.Children()) {
            if (T* t = child->Owner().GetComponentInChildren<T>(includeInactive))
                return t;
        }
        return nullptr;
    }
    template <class T> T* GetComponentInParent() {
        for (Transform* t = &transform_; t; t = t->Parent()) {
            if (T* c = t->Owner().GetComponent<T>())
                return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    GameObject(Engine& engine, std::string name, uint32_t sceneId);

    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshActiveInHierarchy();
    void SetSceneRecursive(uint32_t sceneId);

    Engine& engine_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool dead_ = false; // destroyed; freed at the next compaction
    uint32_t sceneId_ = 0;
};

// Shows or hides an object that may be missing: a scene may leave a field empty, and a handle
// reads empty once its object is destroyed.
inline void SetActive(GameObject* object, bool active) {
    if (object)
        object->SetActive(active);
}
inline void SetActive(const Ref<GameObject>& object, bool active) {
    SetActive(object.Get(), active);
}

} // namespace hh
