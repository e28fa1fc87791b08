// SPDX-License-Identifier: GPL-3.0-or-later
// Weak handles. Every engine object carries a shared liveness token; a Ref reads empty once its
// target has been destroyed, so cross-frame references can never dangle.
#pragma once

#include "engine/core/Assert.h"

#include <memory>
#include <type_traits>

namespace hh {

struct Liveness {
    bool Alive = true;
};

// Base of GameObject and Component: the liveness token that Refs share.
class Object {
public:
    Object() : life_(std::make_shared<Liveness>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->Alive = false; }

    const std::shared_ptr<Liveness>& LifeToken() const { return life_; }

private:
    std::shared_ptr<Liveness> life_;
};

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target), life_(target ? target->LifeToken() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr once it is destroyed (or was never set).
    T* Get() const { return life_ && life_->Alive ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    // Dereferencing an empty handle is a programmer mistake (an unset scene reference).
    T* operator->() const {
        T* p = Get();
        HH_ASSERT(p != nullptr, "dereferenced an empty Ref: the target was never set or is "
                                "destroyed; test the handle (or Get()) before using it");
        return p;
    }
    T& operator*() const { return *operator->(); }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Liveness> life_;
};

} // namespace hh
