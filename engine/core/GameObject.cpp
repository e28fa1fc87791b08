// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace hh {

// Passes creation, lookup and destruction on to the engine, and keeps the scene id and the
// effective active flag consistent down the transform tree. SetActive and OnParentChanged both end
// in RefreshActiveInHierarchy, which runs component callbacks only when the effective state
// changes and then descends into the children. Attach registers a new component with the engine,
// which awakens it at once or queues it.
GameObject::GameObject(Engine& engine, std::string name, uint32_t sceneId)
    : Name(std::move(name)), engine_(engine), transform_(*this), sceneId_(sceneId) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    return Engine::Current().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view pathOrName, bool includeInactive) {
    return Engine::Current().Find(pathOrName, includeInactive);
}

void GameObject::Destroy(GameObject* object) {
    if (object)
        object->engine_.QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (component)
        component->Owner().engine_.QueueDestroy(component);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object)
        return;
    GameObject& root = object->transform_.Root().Owner();
    if (&root != object)
        Log::Warning("DontDestroyOnLoad on '" + object->Name + "' keeps its root '" + root.Name +
                     "' alive");
    // The id goes on the whole tree from the root down, because a child shares its parent's scene
    // id (see OnParentChanged).
    root.SetSceneRecursive(Engine::kPersistentScene);
}

bool GameObject::IsPersistent() const {
    return sceneId_ == Engine::kPersistentScene;
}

void GameObject::SetSceneRecursive(uint32_t sceneId) {
    sceneId_ = sceneId;
    for (Transform* c : transform_.Children())
        c->Owner().SetSceneRecursive(sceneId);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    HH_ASSERT(!pendingDestroy_, "AddComponent on an object that is being destroyed");
    Component* c = component.get();
    // Owner and list entry are set before the engine gets the component, so whatever Register or
    // Awaken runs can already reach its object.
    c->owner_ = this;
    components_.push_back(std::move(component));
    engine_.Register(c);
    if (engine_.Constructing() || !activeInHierarchy_)
        engine_.QueueAwake(c);
    else
        engine_.Awaken(c);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() {
    Transform* parent = transform_.Parent();
    // An object moved to the top level has no parent to copy from and keeps the scene id it had.
    if (parent)
        SetSceneRecursive(parent->Owner().sceneId_);
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.Parent();
    const bool now = activeSelf_ && (!parent || parent->Owner().activeInHierarchy_);
    // Stopping here is enough for the subtree too: a child's effective state depends only on its
    // own flag and this one.
    if (now == activeInHierarchy_)
        return;
    // Stored before the recursion below, since each child reads its parent's flag.
    activeInHierarchy_ = now;
    // Snapshots: callbacks may add components or children.
    std::vector<Component*> comps;
    comps.reserve(components_.size());
    for (auto& c : components_)
        comps.push_back(c.get());
    if (now) {
        for (Component* c : comps) {
            // A callback earlier in this loop may have destroyed a later component of the
            // snapshot.
            if (c->destroyed_)
                continue;
            if (!c->awoken_) {
                if (!engine_.Constructing())
                    engine_.Awaken(c);
            } else if (c->enabled_) {
                c->OnEnable();
            }
        }
    } else {
        for (Component* c : comps) {
            if (c->destroyed_ || !c->awoken_)
                continue;
            // Routines stop even on a disabled component; only OnDisable depends on enabled_.
            c->StopAllRoutines();
            if (c->enabled_)
                c->OnDisable();
        }
    }
    const std::vector<Transform*> children = transform_.Children();
    for (Transform* child : children)
        child->Owner().RefreshActiveInHierarchy();
}

} // namespace hh
