// SPDX-License-Identifier: GPL-3.0-or-later
// Marking where a level was lost.
#include "gameplay/FailSpotKVZ.h"

#include "gameplay/GameEvents.h"

void FailSpotKVZ::Awake() {
    GameEvents::Listen<LevelEnded>(*this, [this](const LevelEnded& e) {
        // Looked up when the event arrives, so a Marker set after Awake still counts.
        hh::GameObject* marker = Marker.Get();
        if (e.Completed || !e.Where || !marker)
            return;
        // Moved first, so activation finds it already in place.
        marker->GetTransform().SetPosition(*e.Where);
        marker->SetActive(true);
    });
}
