// SPDX-License-Identifier: GPL-3.0-or-later
// Work handed to the main thread: any thread may post, the frame loop drains. The ad networks
// raise every event through one of these, so handlers always run on the main thread.
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hh {

class MainThreadQueue {
public:
    void Post(std::function<void()> work);
    // Runs what was posted before this call, in posting order; work posted while draining waits
    // for the next drain, so a handler that posts cannot keep a frame busy for ever.
    void Drain();
    size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> work_;
};

} // namespace hh
