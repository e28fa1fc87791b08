// SPDX-License-Identifier: GPL-3.0-or-later
// A subscribable ad event: handlers take (sender, args), in subscription order. Handlers may
// subscribe or unsubscribe while the event is being raised; the change applies to the next raise.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace hh {

struct AdEventArgs {};

template <class Sender, class Args = AdEventArgs> class AdEvent {
public:
    using Handler = std::function<void(Sender& sender, const Args& args)>;

    int Subscribe(Handler handler) {
        handlers_.push_back({++nextId_, std::move(handler)});
        return nextId_;
    }
    void Unsubscribe(int id) {
        std::erase_if(handlers_, [id](const auto& h) { return h.Id == id; });
    }
    void Clear() { handlers_.clear(); }
    size_t HandlerCount() const { return handlers_.size(); }

    void Raise(Sender& sender, const Args& args) const {
        auto copy = handlers_;
        for (const auto& h : copy)
            h.Call(sender, args);
    }

private:
    struct Entry {
        int Id;
        Handler Call;
    };
    std::vector<Entry> handlers_;
    int nextId_ = 0;
};

} // namespace hh
