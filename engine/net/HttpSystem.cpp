// SPDX-License-Identifier: GPL-3.0-or-later
// Engine hook of the HTTP client.
#include "engine/net/HttpSystem.h"

namespace hh {

HttpClient& HttpSystem::Shared() {
    Engine& engine = Engine::Current();
    if (auto* s = engine.GetSystem<HttpSystem>())
        return s->Client();
    return engine.AddSystem<HttpSystem>().Client();
}

} // namespace hh
