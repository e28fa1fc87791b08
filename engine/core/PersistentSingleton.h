// SPDX-License-Identifier: GPL-3.0-or-later
// The base of a manager that lives once per run: the first instance to come to life registers
// itself and is kept across scene loads; a later copy (a reloaded first scene builds its managers
// again) destroys itself in its creation callback, before it does anything else, so it never
// touches the state, sources or subscriptions of the one that is live.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>

namespace hh {

template <class T> class PersistentSingleton : public Component {
public:
    // The registered manager; empty once it is destroyed.
    static T* Registered() { return instance_.Get(); }

    // The registered manager or, when none is, the first one found in the loaded scenes, which
    // is then registered and kept across loads. Null with no engine or no manager at all.
    static T* RegisteredOrFound(bool includeInactive = false) {
        if (T* live = Registered())
            return live;
        Engine* engine = Engine::TryCurrent();
        T* found = engine ? engine->FindObjectOfType<T>(includeInactive) : nullptr;
        if (found)
            Register(*found);
        return found;
    }

    // The registered manager or, when none is, a new one (unconfigured) on an object `name`.
    static T* RegisteredOrCreated(const std::string& name) {
        if (T* live = Registered())
            return live;
        // The new component's creation callback registers it.
        return GameObject::Create(name)->template AddComponent<T>();
    }

    // Registers the first; a later copy is destroyed at once and goes no further.
    void Awake() final {
        if (T* live = Registered(); live && live != this) {
            GameObject::Destroy(&Owner());
            return;
        }
        Register(static_cast<T&>(*this));
        registered_ = true;
        AwakeRegistered();
    }

protected:
    // The creation callback of the manager that registered (never of a later copy).
    virtual void AwakeRegistered() {}
    // True once this one came to life as the registered manager; a copy's teardown must leave
    // alone what only the registered one set up.
    bool IsRegistered() const { return registered_; }

private:
    static void Register(T& manager) {
        instance_ = &manager;
        GameObject::DontDestroyOnLoad(&manager.Owner());
    }

    static inline Ref<T> instance_;
    bool registered_ = false;
};

} // namespace hh
