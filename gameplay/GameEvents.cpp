// SPDX-License-Identifier: GPL-3.0-or-later
// The running engine's game event queue.
#include "gameplay/GameEvents.h"

GameEvents* GameEvents::Current() {
    hh::Engine* engine = hh::Engine::TryCurrent();
    if (!engine)
        return nullptr;
    if (GameEvents* events = engine->GetSystem<GameEvents>())
        return events;
    return &engine->AddSystem<GameEvents>();
}
