// SPDX-License-Identifier: GPL-3.0-or-later
// Queued events: senders post plain structs, listeners are called later, when the owner of the
// queue delivers it (after a physics step, say), so nothing reacts half-way through the work that
// raised the event. An event posted while the queue is being delivered goes out in the same
// delivery, after the ones before it. Listeners belong to an object and fall silent once it is
// destroyed.
#pragma once

#include "engine/core/Ref.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace hh {

class EventQueue {
public:
    // Calls `fn` with every `E` delivered while `owner` lives, in the order listeners were added.
    template <class E> void Listen(const Object& owner, std::function<void(const E&)> fn) {
        listeners_[std::type_index(typeid(E))].push_back(
            {owner.LifeToken(),
             [fn = std::move(fn)](const void* e) { fn(*static_cast<const E*>(e)); }});
    }

    template <class E> void Post(E event) {
        auto shared = std::make_shared<E>(std::move(event));
        pending_.push_back({std::type_index(typeid(E)), std::move(shared)});
    }

    // Hands every pending event to its listeners, in the order posted.
    void Deliver() {
        if (delivering_)
            return; // the delivery under way reaches what was just posted
        delivering_ = true;
        // An index, not an iterator: listeners may post.
        for (size_t i = 0; i < pending_.size(); ++i) {
            const Pending event = pending_[i];
            const auto found = listeners_.find(event.Type);
            if (found == listeners_.end())
                continue;
            // A listener added during delivery hears only later events.
            const size_t count = found->second.size();
            for (size_t l = 0; l < count; ++l) {
                const Listener listener = listeners_[event.Type][l];
                if (listener.Life->Alive)
                    listener.Call(event.Event.get());
            }
        }
        pending_.clear();
        Prune();
        delivering_ = false;
    }

    // Drops what is pending, unheard (a scene being left takes its events with it).
    void Discard() { pending_.clear(); }
    size_t PendingCount() const { return pending_.size(); }

private:
    struct Listener {
        std::shared_ptr<Liveness> Life;
        std::function<void(const void*)> Call;
    };
    struct Pending {
        std::type_index Type;
        std::shared_ptr<const void> Event;
    };

    void Prune() {
        for (auto& [type, list] : listeners_)
            std::erase_if(list, [](const Listener& l) { return !l.Life->Alive; });
    }

    std::unordered_map<std::type_index, std::vector<Listener>> listeners_;
    std::vector<Pending> pending_;
    bool delivering_ = false;
};

} // namespace hh
