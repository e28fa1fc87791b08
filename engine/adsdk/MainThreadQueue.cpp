// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over queue to the main thread.
#include "engine/adsdk/MainThreadQueue.h"

namespace hh {

void MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // The swap empties the queue under the lock and the work runs after its release; a handler
        // calling Post would otherwise block on the mutex its own thread holds.
        batch.swap(work_);
    }
    for (auto& w : batch)
        w();
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return work_.size();
}

} // namespace hh
