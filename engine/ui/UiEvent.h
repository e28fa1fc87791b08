// SPDX-License-Identifier: GPL-3.0-or-later
// Listener lists for UI events (a button's click, a slider's new value). Scenes bind handlers as
// lambdas, so a handler that takes an int or a string is bound with its argument:
//   button->OnClick.AddListener([menu] { menu->QualitySetting(2); });
#pragma once

#include <functional>
#include <vector>

namespace hh {

template <class... Args> class UiEvent {
public:
    void AddListener(std::function<void(Args...)> listener) {
        if (listener)
            listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    // Listeners run in the order added. A listener may add or remove listeners: this call runs
    // the ones there were when it began.
    void Invoke(Args... args) const {
        const auto snapshot = listeners_;
        for (const auto& l : snapshot)
            l(args...);
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

} // namespace hh
