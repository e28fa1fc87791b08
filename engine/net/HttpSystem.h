// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's HTTP client, polled at the start of every frame, so routines that wait for a
// request see it finish in the frame its transfer completed.
#pragma once

#include "engine/core/Engine.h"
#include "engine/net/Http.h"

namespace hh {

class HttpSystem : public System {
public:
    SystemStage Stage() const override { return SystemStage::Input; }
    explicit HttpSystem(HttpSettings settings = {}) : client_(std::move(settings)) {}

    void FrameStart(double) override { client_.Poll(); }
    HttpClient& Client() { return client_; }

    // The current engine's client, added with default settings when the engine has none yet.
    // The program installs the system up front; adding it on demand is for tests and tools,
    // and must not happen inside another system's callback.
    static HttpClient& Shared();

private:
    HttpClient client_;
};

} // namespace hh
